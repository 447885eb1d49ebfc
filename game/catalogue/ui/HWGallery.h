#pragma once
// The parts gallery: a screen that lists the catalogue's entries of one kind in the
// overview panel, so that the detail card of any part can be opened and looked at. Its
// buttons call ShowKind with a record type name ("PCCase" ... "OSProgram"); each tile is
// named after its part's short name. Loads the shipped catalogue when none is loaded.
// OpenFilters opens the filter panel for the kind shown; Apply lists the entries the
// filter accepts.

#include <string>

#include <memory>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/catalogue/HWFilter.h"

class HWGallery : public rig::MonoBehaviour {
public:
    std::string firstKind = "PCCase";
    rig::Ref<rig::GameObject> filtersPanel;  // the filter panel's template

    void Start() override;
    void ShowKind(std::string kind);
    void OpenFilters();

    template <class V>
    void Fields(V& v) {
        v("firstKind", firstKind);
        v("filtersPanel", filtersPanel);
    }

private:
    void Show();
    rig::Ref<rig::GameObject> panel_;
    rig::Ref<rig::GameObject> filters_;
    std::string kind_;
    std::shared_ptr<Caseworks::Data::HWFilter> filter_;
};
