#pragma once
// Types its label's text out: after startPause, one more character becomes visible every
// charInterval. Hidden characters stay in place (they sit inside a fully transparent
// colour tag), so the text does not move while it appears.

#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"

class TextAnimation : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "TextAnimation";
    bool playOnStart = false;
    float startPause = 0;
    float charInterval = 0.05f;
    std::string text;
    rig::Ref<rig::Text> textComponent;

    void Start() override;
    void StartAnimation();
    // The label's text at step i: the first i characters visible.
    static std::string Step(const std::string& text, size_t i);
    void OnCloned(const rig::CloneMap& map) override { map.Remap(textComponent); }

    template <class V>
    void Fields(V& v) {
        v("playOnStart", playOnStart);
        v("startPause", startPause);
        v("charInterval", charInterval);
    }

private:
    rig::Routine Play();
};
