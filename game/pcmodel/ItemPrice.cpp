/*
 * Converts a price's dollar worth into coin amounts at rates from the remote configuration, and
 * derives the price's hash and display text.
 */
#include "game/pcmodel/ItemPrice.h"

#include <cstdint>
#include <functional>

#include <fmt/format.h>

#include "services/RemoteConfigService.h"

namespace Caseworks::Data {

namespace {

float InCoins(float usd, const char* key) {
    // The rate is a whole number of dollars per coin: $100 at a rate of 50000 gives 0.002.
    const long long rate = rig::RemoteConfigService::Current().GetValue(key).LongValue();
    if (rate <= 0) return 0;
    return usd / static_cast<float>(rate);
}

}  // namespace

float ItemPrice::BTCEquivalent() const {
    return InCoins(usdEquivalent, "btc_to_usd");
}

float ItemPrice::ETHEquivalent() const {
    return InCoins(usdEquivalent, "eth_to_usd");
}

float ItemPrice::DGCEquivalent() const {
    return InCoins(usdEquivalent, "dgc_to_usd");
}

int ItemPrice::GetHashCode() const {
    const auto text =
        currency.empty() ? 0u : static_cast<uint32_t>(std::hash<std::string>{}(currency));
    // Added as unsigned, where wrapping is defined, and only then made signed.
    return static_cast<int>(static_cast<int32_t>(text + 1884646566u));
}

std::string ItemPrice::ToString() const {
    return fmt::format("Price: {} {}\nUSD Equivalent: ${}", price, currency, usdEquivalent);
}

}  // namespace Caseworks::Data
