#pragma once
// What the computer figures read of the local player record, and the one change they make
// to it. The player record sits above this library, so it installs these when it loads;
// until then the figures count a Mining skill of 0 and a shop level of 0, and a mining
// payout that has nowhere to go is refused with an error line rather than dropped silently.
// Main thread only.

#include <functional>

namespace Caseworks::Data {

struct LocalPlayerHooks {
    // Skills.GetSkillAmount(Mining): steps over maximum steps, 0 to 1.
    static inline std::function<float()> miningSkillAmount;
    // ownShop.parameters.shopLevel.
    static inline std::function<int()> ownShopLevel;
    // Adds bitcoin to the balance through the balance setter (which keeps 5 decimals).
    static inline std::function<void(float amount)> addBTC;

    static float MiningSkillAmount() { return miningSkillAmount ? miningSkillAmount() : 0.0f; }
    static int OwnShopLevel() { return ownShopLevel ? ownShopLevel() : 0; }
    // Clears every hook (tests, a fresh run).
    static void Reset() {
        miningSkillAmount = nullptr;
        ownShopLevel = nullptr;
        addBTC = nullptr;
    }
};

}  // namespace Caseworks::Data
