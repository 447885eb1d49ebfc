/*
 * Sells bitcoin from the local user's record for dollars at the rate the window holds. Start
 * connects the amount field and the quick-amount buttons. Typing leads to OnValueChanged, which
 * previews the dollars, and leaving the field leads to OnEndEdit, which writes the amount back
 * within the balance. ExchangeBTCToUSD reads the amount field again and, once the user operations
 * accept the amount, goes on through SaveData to Close.
 */
#include "game/shops/Exchanging.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Transform.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "game/catalogue/NumberFormat.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/RayCastController.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"

namespace Caseworks::Shops {

using User::Coin;
using User::UserOperations;

namespace {

std::string Fixed(double value, int decimals) {
    return Data::FormatFixed(static_cast<float>(value), decimals);
}

// The dollars an amount earns, as the exchange credits them.
std::string DollarText(double amount, float rate) {
    // The amount comes back in whole cents, split below by integer arithmetic: 12345 gives
    // "123.45" and 5 gives "0.05". A negative result is shown as "0.00".
    const int64_t cents = UserOperations::ExchangeUnits(Coin::BTC, amount, Coin::USD, rate);
    char buf[48];
    const long long c = cents < 0 ? 0 : static_cast<long long>(cents);
    std::snprintf(buf, sizeof buf, "%lld.%02lld", c / 100, c % 100);
    return buf;
}

}  // namespace

// Checks the form by hand before strtod sees the text, because strtod alone would also take "1e5",
// "inf" or a number followed by other characters. "-2.5" and ".5" are read; "1.2.3" and "1,5" give
// nothing, so a comma must be replaced first.
std::optional<double> ExchangingController::ReadAmount(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // A leading sign, digits with at most one '.', nothing else.
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digits) return std::nullopt;
    const double value = std::strtod(text.c_str(), nullptr);
    // A very long run of digits passes the form check but overflows to infinity.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Without a user the balance is 0, so amounts clamped to it become 0. It must not be negative,
// since std::clamp needs its lower bound, 0 here, not to exceed the upper.
double ExchangingController::Balance() const {
    auto user = User::DataBaseController::localUser();
    return user ? UserOperations::Balance(*user, Coin::BTC) : 0.0;
}

void ExchangingController::Start() {
    RayCastController::DisableRayCasts();
    if (BTCToUSD_ExchangeButton) BTCToUSD_ExchangeButton->SetInteractable(false);
    SetPlaceHolders();
    DisplayBalance();
    DisplayExchangeRate();
    // The listeners hold a Ref and test it at each call, so an event that comes after the window
    // is gone does nothing.
    rig::Ref<ExchangingController> self(this);
    if (BTCToUSD_BTC) {
        BTCToUSD_BTC->onValueChanged.AddListener([self](const std::string&) {
            if (auto* c = self.get()) c->OnValueChanged();
        });
        BTCToUSD_BTC->onEndEdit.AddListener([self](const std::string&) {
            if (auto* c = self.get()) c->OnEndEdit();
        });
    }
    if (AdditionOptions)
        for (rig::Transform* child : AdditionOptions->transform()->Children()) {
            auto* button = child->gameObject()->GetComponent<rig::Button>();
            rig::Transform* labelT = child->Find("Text");
            auto* label = labelT ? labelT->gameObject()->GetComponent<rig::Text>() : nullptr;
            if (!button || !label) continue;
            rig::Ref<rig::Text> labelRef(label);
            button->onClick.AddListener([self, labelRef] {
                if (auto* c = self.get(); c && labelRef) c->AddOption(labelRef->text());
            });
        }
}

void ExchangingController::SetPlaceHolders() {
    if (USDToBTC_BTC_PlaceHolder) USDToBTC_BTC_PlaceHolder->SetText(Fixed(USDToBTC, 5));
}

void ExchangingController::DisplayBalance() {
    auto user = User::DataBaseController::localUser();
    if (!user) return;
    if (USDBalance) USDBalance->SetText(Fixed(UserOperations::Balance(*user, Coin::USD), 2));
    if (BTCBalance) BTCBalance->SetText(Fixed(UserOperations::Balance(*user, Coin::BTC), 5));
}

void ExchangingController::DisplayExchangeRate() {
    if (ExchangeRate_BTCToUSD)
        ExchangeRate_BTCToUSD->SetText(std::to_string(static_cast<long long>(BTCToUSD)));
}

std::string ExchangingController::CheckStringForFloat() const {
    std::string text = BTCToUSD_BTC ? BTCToUSD_BTC->text() : "";
    std::replace(text.begin(), text.end(), ',', '.');
    if (!text.empty() && text[0] == '.') text.insert(0, "0");
    return text;
}

void ExchangingController::OnValueChanged() {
    if (!BTCToUSD_BTC) return;
    if (BTCToUSD_BTC->text().empty()) {
        if (BTCToUSD_USD) BTCToUSD_USD->SetTextWithoutNotify("");
        if (BTCToUSD_ExchangeButton) BTCToUSD_ExchangeButton->SetInteractable(false);
        return;
    }
    const std::string normal = CheckStringForFloat();
    // Written back without a notification, since this method is itself the change listener and
    // would be entered again.
    if (normal != BTCToUSD_BTC->text()) BTCToUSD_BTC->SetTextWithoutNotify(normal);
    // The clamp serves the preview alone and leaves the typed text as it is: with 0.5 owned and a
    // rate of 10000, a typed 2 previews "5000.00". Text that is no number counts as 0.
    const double amount = std::clamp(ReadAmount(normal).value_or(0.0), 0.0, Balance());
    if (BTCToUSD_USD) BTCToUSD_USD->SetTextWithoutNotify(DollarText(amount, BTCToUSD));
    if (BTCToUSD_ExchangeButton) BTCToUSD_ExchangeButton->SetInteractable(true);
}

void ExchangingController::OnEndEdit() {
    if (!BTCToUSD_BTC) return;
    if (BTCToUSD_BTC->text().empty()) {
        if (BTCToUSD_USD) BTCToUSD_USD->SetTextWithoutNotify("");
        if (BTCToUSD_ExchangeButton) BTCToUSD_ExchangeButton->SetInteractable(false);
        return;
    }
    const double amount =
        std::clamp(ReadAmount(CheckStringForFloat()).value_or(0.0), 0.0, Balance());
    // Here the field itself takes the clamped amount: with 0.25 owned, a typed 3 becomes 0.25,
    // written with five decimals.
    BTCToUSD_BTC->SetText(Fixed(amount, 5));
    if (BTCToUSD_ExchangeButton) BTCToUSD_ExchangeButton->SetInteractable(true);
}

// Changes the amount now in the field, an unreadable one counting as 0. From 0.02, "+0,01" gives
// 0.03 and "X2" gives 0.04, while "MAX" and "0" replace the value. The clamp comes last, so
// doubling 0.4 with 0.5 owned gives 0.5.
void ExchangingController::AddOption(const std::string& label) {
    if (!BTCToUSD_BTC) return;
    double value = ReadAmount(CheckStringForFloat()).value_or(0.0);
    if (label.find('+') != std::string::npos && label.size() > 1) {
        std::string step = label.substr(1);
        std::replace(step.begin(), step.end(), ',', '.');
        value += ReadAmount(step).value_or(0.0);
    }
    if (label.find("X2") != std::string::npos) value *= 2;
    if (label.find("MAX") != std::string::npos) value = Balance();
    if (label == "0") value = 0;
    BTCToUSD_BTC->SetText(Fixed(std::clamp(value, 0.0, Balance()), 5));
}

bool ExchangingController::ExchangeBTCToUSD() {
    auto user = User::DataBaseController::localUser();
    const std::optional<double> amount =
        BTCToUSD_BTC ? ReadAmount(CheckStringForFloat()) : std::nullopt;
    // The amount goes in as typed, without a clamp. A missing user, an unreadable text and a
    // refusal by Exchange all end in the same popup, with the window left open.
    if (user && amount &&
        UserOperations::Exchange(*user, Coin::BTC, *amount, Coin::USD, BTCToUSD)) {
        SaveData();
        return true;
    }
    PopupDialog::ShowWithHeader(kRefusedHeader, kRefusedText);
    return false;
}

void ExchangingController::SaveData() {
    User::DataBaseController::SaveLocalUser();
    DisplayBalance();
    if (BTCToUSD_BTC) BTCToUSD_BTC->SetText("");
    Close();
}

void ExchangingController::Close() {
    RayCastController::EnableRayCasts();
    // Once the hide animation starts, the object must stay alive for it to play; it is destroyed
    // here only when no animation starts.
    if (auto* a = GetComponent<rig::Animation>(); a && a->Play("ExchangingPanelHide")) return;
    rig::Object::Destroy(gameObject());
}

void ExchangingComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<ExchangingController>();
    // These two are reachable by name; the field and quick-amount handlers are connected in Start
    // instead.
    Methods::Register<ExchangingController>("Close", &ExchangingController::Close);
    Methods::Register<ExchangingController>("ExchangeBTCToUSD",
                                            &ExchangingController::ExchangeBTCToUSD);
}

}  // namespace Caseworks::Shops
