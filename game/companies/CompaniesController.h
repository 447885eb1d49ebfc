#pragma once
// CompaniesController: the loaded companies tree shared by every company screen until the next
// world-map start, the membership writes (join, buy, leave, kick, roles), the live investment
// maps and the investments of the local player within the day's caps.
//
// Every write is checked again by the server's rules (server/rules.json): a member joins only
// as himself and once, a buyer only an ownerless company, a moderator removes members and
// moderators, the owner anyone but himself, and only the owner sets roles. A write the server
// refuses or that fails on the way ends its flow with `false` and leaves the local tree as it
// was; a join or buy whose second write fails takes its first one back.
//
// Completions and notices run on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/companies/Companies.h"
#include "services/CloudDatabase.h"

namespace Caseworks::User {
class User;
}

namespace Caseworks::Companies {

using Done = std::function<void(bool)>;

// The per-device daily caps of investments, counted per trusted network date; the key's date
// is written in one fixed form ("MM/dd/yyyy") whatever the device's language.
class CompanyInvestmentHandler {
public:
    // The trusted network time (TrustedClock's); tests put a clock of their own here.
    static std::function<rig::DateTime()>& NetworkTime();
    static constexpr int reputationLimit = 10000;
    static constexpr int gemsLimit = 10;
    static std::string DateKey(rig::DateTime networkTime);
    static std::string ReputationKey();
    static std::string GemKey();
    static bool CanReputationInvest(int value);
    static void ReputationInvest(int value);
    static bool CanGemInvest(int value);
    static void GemInvest(int value);
};

enum class InvestKind { Reputation, Gem };

// How an investment ended: None when it was written and paid; otherwise the message the
// player sees (a translation key of Languages.json).
struct InvestOutcome {
    bool ok = false;
    std::string message;
};

// Who may do what in the members menu.
struct MemberRights {
    bool open = false, kick = false, promote = false, demote = false;
};

class CompaniesController {
public:
    static constexpr int CompanySlots = 300;
    static inline std::optional<CompaniesSystem> localCompaniesSystem;

    // The tree's root nodes.
    static rig::DatabaseReference Handler();
    static std::string OwnHash();

    // Reads "CompaniesHandler" whole into localCompaniesSystem; false when the read failed or
    // the node did not parse (the tree held before stays).
    static void Load(rig::DateTime now, Done done);
    // The version gate: "" when the tree's version is the app's, else the message to show.
    static std::string VersionGateMessage();

    // ---- membership (the shop menu's entry points and the members panel)
    static void JoinToCompany(const std::string& company, Done done);
    static void BuyCompany(const std::string& company, Done done);
    // The local player leaves his company (refused for its owner).
    static void LeaveFromCompany(Done done);
    static void AddParticipant(const std::string& company, const MiniUser& card,
                               CompanyParticipantRole role, Done done);
    // Removes a member and his investment; false at once for a hash that is no member.
    static void KickParticipant(const std::string& company, const std::string& hash, Done done);
    // Promotes (Moder) or demotes (Participant) a member who is still one.
    static void SetRole(const std::string& company, const std::string& hash,
                        CompanyParticipantRole role, Done done);
    static MemberRights RightsOver(const Company& company, const std::string& ownHash,
                                   const std::string& target);
    // The members whose name holds `search` (case aside): owners, then moderators, then the
    // others, each group in map order.
    static std::vector<CompanyParticipant> ListMembers(const Company& company,
                                                       const std::string& search);

    // ---- investments
    using InvestAction = std::shared_ptr<std::function<void()>>;
    static InvestAction OnInvestValueChange(std::function<void()> callback);
    static void RemoveInvestAction(const InvestAction& action);
    static void SetInvestsEvents();
    static void InvestChangedEvent(const rig::DataSnapshot& snapshot, const std::string& company);
    // Reads every company's investments; `done` runs once after the last read has ended,
    // whether each succeeded or not.
    static void UpdateInvests(std::function<void()> done);
    // Invests 250 reputation (250 points) or one company gem (1000 points) in the local
    // player's company: the caps and the balance are checked, the new total written, and only
    // a written investment is paid and counted.
    static void Invest(InvestKind kind, std::function<void(InvestOutcome)> done);
    static bool InvestBusy() { return investBusy_; }

    // ---- a settled battle
    // Pays the local player's share of a result not yet viewed on this device and marks it
    // viewed; the amount paid (0 when none).
    static float SettleViewedResult(const CompanyBattleResults& result);

    // Forgets the tree, the listeners and the callbacks (a new run; tests).
    static void Reset();

private:
    static inline std::vector<InvestAction> investActions_;
    static inline std::vector<std::pair<rig::DatabaseReference, rig::DatabaseListener>>
        investListeners_;
    static inline bool investBusy_ = false;
};

}  // namespace Caseworks::Companies
