/*
 * Keeps a player's experience and level, three currency balances and skill steps. The level is not
 * stored but computed from exp, so AddEXP notes it before the change and CheckLevelUp compares
 * afterwards, paying the reward into the local record. One helper cuts money to a fixed number of
 * decimals, and withdrawals refuse more than the balance. Skill steps are bounded by the table in
 * maxStepsCount.
 */
#include "game/user/UserLevel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "game/user/DataBaseController.h"
#include "services/RemoteConfigService.h"

namespace Caseworks::User {

namespace {

// Answers true for a negative, infinite or NaN amount; zero passes.
bool Refused(const char* what, float amount) {
    if (std::isfinite(amount) && amount >= 0) return false;
    rig::Debug::LogWarning(std::string("[Currency] ") + what + " refused an amount of " +
                           std::to_string(amount));
    return true;
}

// Cuts a balance down to 1/scale. Single precision holds 0.01 - 0.002 as 0.0079999997,
// so the cut forgives one step of the float's own resolution at `magnitude` (the largest
// number the value came from) rather than taking a unit of the last decimal from the player.
float Floor(double value, float scale, float magnitude) {
    // For example, 0.29f is held as 0.28999999, so a bare cut to cents gives 0.28; adding its step
    // of about 0.00000003 first gives 0.29.
    const float m = std::abs(magnitude);
    const double resolution = static_cast<double>(std::nextafter(m, INFINITY)) - m;
    return static_cast<float>(std::floor((value + resolution) * scale) / scale);
}

}  // namespace

const std::map<int32_t, UserLevel::LvlReward>& UserLevel::rewardsForLvl() {
    static const std::map<int32_t, LvlReward> table = [] {
        std::map<int32_t, LvlReward> t{{1, {100, 200, 0.03f}}, {2, {150, 300, 0.05f}},
                                       {3, {200, 400, 0.07f}}, {4, {250, 500, 0.09f}},
                                       {5, {300, 600, 0.11f}}, {6, {350, 700, 0.13f}},
                                       {7, {400, 800, 0.15f}}, {8, {500, 900, 0.2f}},
                                       {9, {800, 1600, 0.4f}}, {10, {1800, 4000, 1}}};
        for (int level = 12; level <= 22; ++level) t[level] = LvlReward(1800, 4000, 1);
        return t;
    }();
    return table;
}

// Levels 1, 2, 3 and 4 start at 0, 500, 1500 and 3000.
int64_t UserLevel::LevelStart(int32_t level) {
    return 250LL * level * (level - 1);
}

// Solves LevelStart for the level: exp 500 gives root 3 and level 2; exp 1499 gives a root just
// under 5 and still level 2.
int32_t UserLevel::Level() const {
    const float root = std::sqrt(static_cast<float>(exp) * 8.0f / 500.0f + 1.0f);
    return static_cast<int32_t>(root + 1.0f) / 2;
}

int64_t UserLevel::CurrentLevelExp() const {
    return exp - LevelStart(Level());
}

// Goes through AddEXP, so listeners and level-up rewards run too; a lower level gives a negative
// amount.
void UserLevel::SetLevel(int32_t level) {
    AddEXP(LevelStart(level) - exp);
}

// The remote-configuration key of the level cap.
constexpr const char* kMaxLvlKey = "maxLvl";

void UserLevel::AddEXP(int64_t amount) {
    const int32_t oldLevel = Level();
    const rig::ConfigValue cap = rig::RemoteConfigService::Current().GetValue(kMaxLvlKey);
    const long long maxLvl = cap.exists() ? cap.LongValue() : kDefaultMaxLvl;
    if (oldLevel < maxLvl) {
        exp = std::max<int64_t>(0, exp + amount);
    } else {
        // From the cap on, exp stops one short of the next level: at level 10 that is 27499, as
        // level 11 starts at 27500.
        const float top = static_cast<float>(250LL * oldLevel * (oldLevel + 1) - 1);
        exp = static_cast<int64_t>(std::clamp(static_cast<float>(exp + amount), 0.0f, top));
    }
    // Listeners get the amount asked for, even if the limits above let less through, and run
    // before a reward is paid.
    OnExpChange.Invoke(amount);
    CheckLevelUp(oldLevel);
}

void UserLevel::CheckLevelUp(int32_t oldLevel) {
    const int32_t newLevel = Level();
    if (oldLevel >= newLevel) return;
    const auto& table = rewardsForLvl();
    // Pays for the level reached alone: a jump from 1 to 3 gives the row of level 3, not that of
    // level 2.
    auto it = table.find(newLevel);
    const LvlReward reward = it == table.end() ? LvlReward() : it->second;
    if (auto user = DataBaseController::localUser()) {
        if (user->currency) {
            user->currency->SetUSD(user->currency->USD() + reward.RewardUSD());
            user->currency->SetBTC(user->currency->BTC() + reward.RewardBTC());
        }
        if (user->stats) user->stats->reputation += reward.RewardRep();
        // Level 2 allows 5 orders; from level 9 the limit stays at 12.
        if (user->orders) user->orders->concurrentOrdersLimit = std::clamp(newLevel + 3, 3, 12);
    }
    OnLevelUp.Invoke(oldLevel, newLevel);
}

bool Currency::SetUSD(float value) {
    // Refused is certain to answer true here, so this logs and returns false.
    if (!std::isfinite(value)) return !Refused("USD", value);
    usd = Floor(value, 100.0f, value);
    return true;
}

bool Currency::SetBTC(float value) {
    if (!std::isfinite(value)) return !Refused("BTC", value);
    btc = Floor(value, 100000.0f, value);
    return true;
}

bool Currency::SetQBTC(float value) {
    if (!std::isfinite(value)) return !Refused("QBTC", value);
    qbtc = Floor(value, 1000.0f, value);
    if (onQBTCChange) onQBTCChange();
    return true;
}

bool Currency::WithdrawUSD(float amount) {
    if (Refused("WithdrawUSD", amount) || amount > usd) return false;
    // The step is taken at the larger operand, where the rounding error comes from: 5 - 4.9f is
    // 0.0999999, and the step at 5, about 0.0000005, lifts it back to 0.10.
    usd = Floor(static_cast<double>(usd) - amount, 100.0f, std::max(usd, amount));
    return true;
}

bool Currency::WithdrawBTC(float amount) {
    if (Refused("WithdrawBTC", amount) || amount > btc) return false;
    btc = Floor(static_cast<double>(btc) - amount, 100000.0f, std::max(btc, amount));
    return true;
}

bool Currency::WithdrawQBTC(float amount, bool callback) {
    if (Refused("WithdrawQBTC", amount) || amount > qbtc) return false;
    qbtc -= Floor(amount, 1000.0f, amount);
    if (callback && onQBTCChange) onQBTCChange();
    return true;
}

const std::map<SkillType, int32_t>& Skills::maxStepsCount() {
    static const std::map<SkillType, int32_t> table{{SkillType::Spreading, 20},
                                                    {SkillType::SoftwareInstalling, 20},
                                                    {SkillType::Overclocking, 20},
                                                    {SkillType::Mining, 20},
                                                    {SkillType::Building, 1}};
    return table;
}

int32_t Skills::MaxStep(SkillType type) {
    auto it = maxStepsCount().find(type);
    return it == maxStepsCount().end() ? 0 : it->second;
}

int32_t Skills::GetStep(SkillType type) const {
    auto it = skillsDictionary.find(type);
    return it == skillsDictionary.end() ? 0 : it->second;
}

void Skills::UpdgradeSkill(SkillType type) {
    // A type missing from the table has a maximum of 0, so it is held at 0.
    skillsDictionary[type] = std::clamp(GetStep(type) + 1, 0, MaxStep(type));
}

void Skills::SetSkillStep(SkillType type, int32_t value) {
    // The lowest step that can be set is 1; the inner max keeps the upper bound from falling below
    // it, which clamp does not allow.
    skillsDictionary[type] = std::clamp(value, 1, std::max(1, MaxStep(type)));
}

void Skills::CompleteAllSkills() {
    for (const auto& [type, max] : maxStepsCount()) SetSkillStep(type, max);
}

bool Skills::IsMaximumSkill(SkillType type) const {
    return GetStep(type) == MaxStep(type);
}

float Skills::GetSkillAmount(SkillType type) const {
    const int32_t max = MaxStep(type);
    // 5 of 20 steps gives 0.25; a type without a maximum gives 0 instead of a division by zero.
    return max == 0 ? 0.0f : static_cast<float>(GetStep(type)) / static_cast<float>(max);
}

bool Skills::SkillsCompleted() const {
    for (const auto& [type, max] : maxStepsCount())
        if (GetStep(type) != max) return false;
    return true;
}

}  // namespace Caseworks::User
