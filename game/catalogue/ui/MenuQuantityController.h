#pragma once
// The purchase quantity control on the detail card's child "Quantity" (shown in Purchase
// mode only): a quantity from 1 to 99 typed into its field or stepped with Increment and
// Decrement, and the buy button's label showing the start price times the quantity.
// Purchase callbacks read Instance->Quantity.

#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"

class MenuQuantityController : public rig::MonoBehaviour {
public:
    static inline rig::Ref<MenuQuantityController> Instance;

    rig::Ref<rig::InputField> inputField;
    rig::Ref<rig::Text> PriceText;
    int Quantity = 1;
    float StartPrice = 0;
    std::function<void(int)> onQuantityChange;

    void Awake() override;
    // Reads the start price from the label the opener wrote (after it, so in Start).
    void Start() override;
    void Increment();
    void Decrement();
    // Text typed into the field: a whole number, else 1, clamped to 1..99.
    void OnTextChanged(const std::string& text);
    void Show();

    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(inputField);
        map.Remap(PriceText);
    }
    template <class V>
    void Fields(V& v) {
        v("inputField", inputField);
        v("PriceText", PriceText);
    }

private:
    bool showing_ = false;
};
