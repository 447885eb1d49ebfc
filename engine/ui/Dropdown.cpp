/*
 * Keeps a selected index into the options, mirrors it in the caption, and builds the open list
 * from scratch each time it is shown. Value changes from code and from a clicked row both end in
 * Set, which clamps, refreshes the caption and then notifies. The handle to the list object
 * doubles as the open or closed state, so Show and Hide must keep it current.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/ui/Canvas.h"

namespace rig {

void Dropdown::Set(int v, bool notify) {
    int n = static_cast<int>(options.size());
    // With three options, 7 becomes 2 and -1 becomes 0. An empty list gives 0, since clamp needs
    // an upper bound no lower than the first.
    v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    if (v == value_) {
        RefreshShownValue();
        return;
    }
    value_ = v;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int v) {
    Set(v, true);
}
void Dropdown::SetValueWithoutNotify(int v) {
    Set(v, false);
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& items) {
    options.insert(options.end(), items.begin(), items.end());
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // The index can point past the options, as 0 does when there are none; the caption then goes
    // blank and its image is disabled.
    const OptionData* o =
        value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[value_] : nullptr;
    if (Text* t = captionText.get()) t->SetText(o ? o->text : "");
    if (Image* i = captionImage.get()) {
        i->sprite = o ? o->image : nullptr;
        i->SetEnabled(i->sprite != nullptr);
    }
}

void Dropdown::Start() {
    RefreshShownValue();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (expanded())
        Hide();
    else
        Show();
}

void Dropdown::Show() {
    if (expanded() || !IsInteractable()) return;
    GameObject* list = GameObject::Create<RectTransform>("Dropdown List", transform());
    auto* lr = static_cast<RectTransform*>(list->transform());
    float h = itemHeight * static_cast<float>(options.size());
    // Both anchors sit on the control's bottom edge and the pivot is the list's top, so the list
    // hangs below at the control's full width.
    lr->SetAnchorMin({0, 0});
    lr->SetAnchorMax({1, 0});
    lr->SetPivot({0.5f, 1});
    lr->SetAnchoredPosition({0, 0});
    lr->SetSizeDelta({0, h});
    // The open list is drawn and hit above everything else on the screen, so the controls
    // it covers (the next rows of a form) do not take its taps.
    auto* over = list->AddComponent<Canvas>();
    over->overrideSorting = true;
    over->sortingOrder = 30000;
    list->AddComponent<Image>();
    list_ = Ref<GameObject>(list);
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item = GameObject::Create<RectTransform>(
            "Item " + std::to_string(i) + ": " + options[i].text, lr);
        auto* ir = static_cast<RectTransform*>(item->transform());
        ir->SetAnchorMin({0, 1});
        ir->SetAnchorMax({1, 1});
        ir->SetPivot({0.5f, 1});
        // Rows stack downward from the list's top: at a height of 40, row 2 sits at -80.
        ir->SetAnchoredPosition({0, -itemHeight * float(i)});
        ir->SetSizeDelta({0, itemHeight});
        item->AddComponent<Image>();
        auto* b = item->AddComponent<Button>();
        GameObject* label = GameObject::Create<RectTransform>("Item Label", ir);
        auto* labelRect = static_cast<RectTransform*>(label->transform());
        labelRect->SetAnchorMin({0, 0});
        labelRect->SetAnchorMax({1, 1});
        labelRect->SetSizeDelta({0, 0});
        auto* t = label->AddComponent<Text>();
        // Keeps the label out of ray casts, so a tap lands on the row's own image.
        t->raycastTarget = false;
        t->SetText(options[i].text);
        int index = static_cast<int>(i);
        // Holds a handle instead of a bare this, as the dropdown may be gone by the time of the
        // click. Hiding first means onValueChanged listeners already find the list closed.
        b->onClick.AddListener([r = Ref<Dropdown>(this), index] {
            if (Dropdown* d = r.get()) {
                d->Hide();
                d->SetValue(index);
            }
        });
    }
}

void Dropdown::Hide() {
    if (GameObject* l = list_.get()) Object::Destroy(l);
    // Clears the handle at once, so expanded() is false without depending on when the destruction
    // takes effect.
    list_.reset();
}

}  // namespace rig
