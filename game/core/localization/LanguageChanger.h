#pragma once
// The language panel, a sub-panel of the settings panel: one item per offered language,
// named in that language; pressing one switches the language at once. The item of the
// active language is shown selected and cannot be pressed again.

#include <functional>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

// One item of the list.
class LanguageButton : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "LanguageButton";
    rig::Color DefaultColor = rig::Color::white();
    rig::Color ActiveColor = rig::Color::white();
    rig::Ref<rig::Button> button;
    rig::Ref<rig::Text> text;

    // true: not interactable, label in ActiveColor; false: interactable, DefaultColor.
    void SetButtonStatus(bool value);

    template <class V>
    void Fields(V& v) {
        v("DefaultColor", DefaultColor);
        v("ActiveColor", ActiveColor);
        v("button", button);
        v("text", text);
    }
};

class LanguageChanger : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "LanguageChanger";
    // One item: a button with a LanguageButton and a child "Text" with a label.
    rig::Ref<rig::GameObject> ItemPrefab;
    // The items' parent; its children are exactly the items, in list order.
    rig::Ref<rig::GameObject> Content;
    // Run after every change made on the panel; a hook, as the orders panel that sets it
    // sits above core.
    static inline std::function<void()> OnLanguageChange;

    void Start() override;
    // Marks the item at `index` selected and every other one not.
    void SetSellected(int index);
    // Switches to the language at NextIndex (entry 0 when beyond the list).
    void Change(int NextIndex);

    template <class V>
    void Fields(V& v) {
        v("ItemPrefab", ItemPrefab);
        v("Content", Content);
    }

private:
    // Back to the start for each test (ProcessState).
    static inline const bool kReset =
        rig::ProcessState::OnReset("LanguageChanger", [] { OnLanguageChange = nullptr; });
};
