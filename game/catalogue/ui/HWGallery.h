#pragma once
// The parts gallery: a screen that lists the catalogue's entries of one kind in the
// overview panel, so that the detail card of any part can be opened and looked at. Its
// buttons call ShowKind with a record type name ("PCCase" ... "OSProgram"); each tile is
// named after its part's short name. Loads the shipped catalogue when none is loaded.

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

class HWGallery : public rig::MonoBehaviour {
public:
    std::string firstKind = "PCCase";

    void Start() override;
    void ShowKind(std::string kind);

    template <class V>
    void Fields(V& v) {
        v("firstKind", firstKind);
    }

private:
    rig::Ref<rig::GameObject> panel_;
};
