#pragma once
// The player's progress and wealth: experience and level (UserLevel, with the reward of each
// level), the balances in dollars, bitcoin and quantum bitcoin (Currency), reputation and
// company gems (Statistics) and the skill steps (Skills). Nothing here saves the record: the
// caller saves after a change.
//
// Amounts are checked: a balance operation given a negative, NaN or infinite amount refuses
// it (returns false, changes nothing, logs a warning), and experience never falls below 0.
// This folder may include game/core and the record libraries of the other subsystems.

#include <cstdint>
#include <functional>
#include <map>

#include "engine/Event.h"
#include "engine/serial/EnumNames.h"

namespace Caseworks::User {

class UserLevel {
public:
    class LvlReward {
    public:
        LvlReward() = default;
        LvlReward(int32_t rep, float usd, float btc)
            : rewardRep(rep), rewardUSD(usd), rewardBTC(btc) {}
        int32_t RewardRep() const { return rewardRep; }
        float RewardUSD() const { return rewardUSD; }
        float RewardBTC() const { return rewardBTC; }

    private:
        int32_t rewardRep = 0;
        float rewardUSD = 0;
        float rewardBTC = 0;
    };

    static constexpr int64_t firstStep = 0;
    static constexpr int64_t step = 500;
    // The level cap while the remote configuration has no "maxLvl".
    static constexpr long long kDefaultMaxLvl = 20;
    static const std::map<int32_t, LvlReward>& rewardsForLvl();

    int64_t EXP() const { return exp; }
    int32_t Level() const;
    // Lands experience on the first point of `level` through AddEXP.
    void SetLevel(int32_t level);
    int64_t ExpToNextLevel() const { return step * Level(); }
    int64_t CurrentLevelExp() const;
    // The first experience point of a level: 250 x L x (L - 1).
    static int64_t LevelStart(int32_t level);

    // Adds experience (below the "maxLvl" cap freely, at the cap inside the current level),
    // never below 0; then pays a level-up to the local record.
    void AddEXP(int64_t amount);

    // Raised with the amount asked, and with (oldLevel, newLevel). Not stored or copied.
    rig::Event<int64_t> OnExpChange;
    rig::Event<int32_t, int32_t> OnLevelUp;

    template <class V>
    void Fields(V& v) {
        v("exp", exp);
    }

private:
    void CheckLevelUp(int32_t oldLevel);
    int64_t exp = 0;
};

class Currency {
public:
    float usd = 500;
    float btc = 0;
    float qbtc = 0;
    std::function<void()> onQBTCChange;

    float USD() const { return usd; }
    float BTC() const { return btc; }
    float QBTC() const { return qbtc; }
    // Store the value rounded down to 2, 5 and 3 decimals; a NaN or infinite value is refused.
    bool SetUSD(float value);
    bool SetBTC(float value);
    bool SetQBTC(float value);

    // False, changing nothing, when the amount is negative, not finite or above the balance.
    bool WithdrawUSD(float amount);
    bool WithdrawBTC(float amount);
    bool WithdrawQBTC(float amount, bool callback = true);

    template <class V>
    void Fields(V& v) {
        v("usd", usd);
        v("btc", btc);
        v("qbtc", qbtc);
    }
};

class Statistics {
public:
    UserLevel usrLvl;
    int32_t reputation = 100;
    float companyGems = 0;

    template <class V>
    void Fields(V& v) {
        v("usrLvl", usrLvl);
        v("reputation", reputation);
        v("companyGems", companyGems);
    }
};

enum class SkillType : int { Spreading, SoftwareInstalling, Overclocking, Mining, Building };
RIG_ENUM_NAMES(SkillType, Spreading, SoftwareInstalling, Overclocking, Mining, Building)

class Skills {
public:
    std::map<SkillType, int32_t> skillsDictionary{{SkillType::Spreading, 1},
                                                  {SkillType::SoftwareInstalling, 1},
                                                  {SkillType::Overclocking, 1},
                                                  {SkillType::Mining, 1},
                                                  {SkillType::Building, 0}};

    static const std::map<SkillType, int32_t>& maxStepsCount();
    static int32_t MaxStep(SkillType type);

    int32_t GetStep(SkillType type) const;
    void UpdgradeSkill(SkillType type);
    void SetSkillStep(SkillType type, int32_t step);
    void CompleteAllSkills();
    bool IsMaximumSkill(SkillType type) const;
    float GetSkillAmount(SkillType type) const;
    bool SkillsCompleted() const;

    template <class V>
    void Fields(V& v) {
        v("skillsDictionary", skillsDictionary);
    }
};

}  // namespace Caseworks::User
