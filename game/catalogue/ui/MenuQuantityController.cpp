/*
 * Keeps a purchase quantity in step with its text field and price label. Typing and the step
 * buttons both end in Show, which writes the field, tells the listener and recomputes the price
 * from StartPrice, read once in Start.
 */
#include "game/catalogue/ui/MenuQuantityController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "game/catalogue/NumberFormat.h"

namespace {
constexpr int kMin = 1, kMax = 99;

// A whole number with nothing around it but blanks; nothing otherwise.
std::optional<long> WholeNumber(const std::string& text) {
    size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // from_chars accepts a minus sign but no plus, so a plus is skipped by hand.
    if (*first == '+') ++first;
    long n = 0;
    auto [p, ec] = std::from_chars(first, last, n);
    // A number too big for long still counts as a number: it goes to the limit on its side, not to
    // the fallback of 1.
    if (ec == std::errc::result_out_of_range) return (*first == '-') ? kMin : kMax;
    // Rejects text without digits and text with something left over, such as "12a" or "1 2".
    if (p == first || p != last || ec != std::errc()) return std::nullopt;
    return n;
}
}  // namespace

void MenuQuantityController::Awake() {
    Instance = this;
    if (rig::InputField* f = inputField.get())
        f->onValueChanged.AddListener([this](std::string t) { OnTextChanged(t); });
}

void MenuQuantityController::Start() {
    Quantity = 1;
    StartPrice = 0;
    if (rig::Text* t = PriceText.get()) {
        // Must run before the first Show, which overwrites this label. The first character is
        // taken as the currency sign: "$12.50" gives 12.5, and quantity 3 then shows "$37.50". A
        // label that does not parse gives 0.
        const std::string& label = t->text();
        std::string rest = label.empty() ? std::string() : label.substr(1);
        StartPrice = Caseworks::Data::ParseFloat(rest).value_or(0.0f);
    }
    Show();
}

void MenuQuantityController::Increment() {
    Quantity = std::clamp(Quantity + 1, kMin, kMax);
    Show();
}

void MenuQuantityController::Decrement() {
    Quantity = std::clamp(Quantity - 1, kMin, kMax);
    Show();
}

void MenuQuantityController::OnTextChanged(const std::string& text) {
    if (showing_) return;  // our own write into the field
    // An emptied field counts as 1, and Show writes that back into it.
    long n = WholeNumber(text).value_or(1);
    Quantity = static_cast<int>(std::clamp<long>(n, kMin, kMax));
    Show();
}

void MenuQuantityController::Show() {
    // Stops OnTextChanged from calling Show again if writing the field raises its change event.
    showing_ = true;
    if (rig::InputField* f = inputField.get()) f->SetText(std::to_string(Quantity));
    showing_ = false;
    if (onQuantityChange) onQuantityChange(Quantity);
    if (rig::Text* t = PriceText.get())
        t->SetText("$" + Caseworks::Data::FormatFixed(StartPrice * float(Quantity), 2));
}
