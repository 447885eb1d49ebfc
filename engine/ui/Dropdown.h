#pragma once
// A drop-down list of text options. A click opens the list ("Dropdown List", one
// button per option, below the control); a click on an option selects it and closes
// the list. Setting the value from code raises onValueChanged when it changes.

#include <string>
#include <vector>

#include "engine/ui/Selectable.h"

namespace rig {

struct OptionData {
    std::string text;
    const Sprite* image = nullptr;
    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("image", image);
    }
};

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    static constexpr const char* kTypeName = "Dropdown";
    Ref<Text> captionText;
    Ref<Image> captionImage;
    std::vector<OptionData> options;
    float itemHeight = 40.0f;
    UIEvent<int> onValueChanged;

    int value() const { return value_; }
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& items);
    void RefreshShownValue();
    void Show();
    void Hide();
    bool expanded() const { return list_.get() != nullptr; }

    void Start() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnCloned(const CloneMap&) override { list_.reset(); }
    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("captionText", captionText);
        v("captionImage", captionImage);
        v("options", options);
        v("value", value_);
        v("itemHeight", itemHeight);
        v("onValueChanged", onValueChanged);
    }

private:
    void Set(int v, bool notify);
    int value_ = 0;
    Ref<GameObject> list_;
};

}  // namespace rig
