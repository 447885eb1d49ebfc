#pragma once
// The coin exchange ("ExchangingPanel"): bitcoin sold for dollars at the window's rate
// (`BTCToUSD`, dollars per bitcoin; independent of the prices' remote rate). The player types an
// amount or changes it with the quick-amount buttons ("+0,01", "X2", "MAX", "0"); the dollar
// field shows the value of the amount (clamped to the balance) as it changes.
//
// Numbers are written and read with '.' as the separator; a typed ',' counts as '.'. On the
// exchange the dollars credited are computed again from the amount and the rate (never read
// back from the dollar field, which the player could edit), through the record's checked
// exchange. An amount that is not a number, not above zero or above the balance is refused with
// "Insufficient funds" / "You don't have enough money to exchange" and changes nothing; the
// window then stays open. A successful exchange saves, empties the field and closes.

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

namespace Caseworks::Shops {

class ExchangingController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "ExchangingController";
    static constexpr const char* kRefusedHeader = "Insufficient funds";
    static constexpr const char* kRefusedText = "You don't have enough money to exchange";

    rig::Ref<rig::InputField> BTCToUSD_BTC;
    rig::Ref<rig::InputField> BTCToUSD_USD;
    rig::Ref<rig::Text> USDToBTC_BTC_PlaceHolder;
    rig::Ref<rig::Button> BTCToUSD_ExchangeButton;
    rig::Ref<rig::Text> USDBalance;
    rig::Ref<rig::Text> BTCBalance;
    rig::Ref<rig::Text> ExchangeRate_BTCToUSD;
    float USDToBTC = 0.0001f;
    float BTCToUSD = 10000;
    rig::Ref<rig::GameObject> AdditionOptions;

    template <class V>
    void Fields(V& v) {
        v("BTCToUSD_BTC", BTCToUSD_BTC);
        v("BTCToUSD_USD", BTCToUSD_USD);
        v("USDToBTC_BTC_PlaceHolder", USDToBTC_BTC_PlaceHolder);
        v("BTCToUSD_ExchangeButton", BTCToUSD_ExchangeButton);
        v("USDBalance", USDBalance);
        v("BTCBalance", BTCBalance);
        v("ExchangeRate_BTCToUSD", ExchangeRate_BTCToUSD);
        v("USDToBTC", USDToBTC);
        v("BTCToUSD", BTCToUSD);
        v("AdditionOptions", AdditionOptions);
    }

    void Start() override;
    void SetPlaceHolders();
    void DisplayBalance();
    void DisplayExchangeRate();
    void OnValueChanged();
    void OnEndEdit();
    // The amount field's text with ',' read as '.' and a leading '.' given its "0".
    std::string CheckStringForFloat() const;
    // A quick-amount button with this label pressed.
    void AddOption(const std::string& label);
    // True when the exchange was made.
    bool ExchangeBTCToUSD();
    void SaveData();
    void Close();

    // The amount a text stands for (after CheckStringForFloat's normalising): a finite decimal
    // number, or nothing.
    static std::optional<double> ReadAmount(const std::string& text);

private:
    double Balance() const;
};

struct ExchangingComponents {
    static void Register();
};

}  // namespace Caseworks::Shops
