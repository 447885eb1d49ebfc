/*
 * Keeps a local copy of the companies tree in step with the cloud node and makes the player's
 * changes to it. Load has to succeed first, since the other operations refuse or do nothing
 * without the tree. A change is written to the cloud and enters the local copy only once the write
 * is confirmed, after which the caller's callback runs. Investments also count against daily caps
 * held in the device's preferences, and listeners on each company's investments pass on changes
 * made by others.
 */
#include "game/companies/CompaniesController.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "game/core/json/JSON.h"
#include "game/core/time/TrustedClock.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::Companies {

using Caseworks::User::DataBaseController;
using Caseworks::User::UserOperations;
using Role = CompanyParticipantRole;

namespace {

std::shared_ptr<rig::CloudDatabase> Db() {
    return rig::CloudDatabase::DefaultInstance();
}

// Callbacks look the company up again through this function instead of keeping a pointer, since
// Load or Reset may have replaced the tree while their request was running. It gives null when
// there is no tree.
Company* Find(const std::string& company) {
    auto& tree = CompaniesController::localCompaniesSystem;
    return tree ? tree->GetCompany(company) : nullptr;
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes of non-ASCII names can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int Counter(const std::string& key) {
    return rig::PlayerPrefs::GetInt(key, 0);
}

}  // namespace

// ---- daily caps

std::function<rig::DateTime()>& CompanyInvestmentHandler::NetworkTime() {
    // Returned by reference, so assigning to it replaces the clock for the cap keys and for the
    // date check in Invest together.
    static std::function<rig::DateTime()> time = [] { return TrustedClock::GetNetworkDateTime(); };
    return time;
}

std::string CompanyInvestmentHandler::DateKey(rig::DateTime networkTime) {
    // The day is part of the preference key, so the counters need no reset: a new day means a new
    // key, which reads as 0.
    return networkTime.ToString("MM/dd/yyyy");
}

std::string CompanyInvestmentHandler::ReputationKey() {
    return "CompanyReputationInvestLimit_" + DateKey(NetworkTime()());
}

std::string CompanyInvestmentHandler::GemKey() {
    return "CompanyGemInvestLimit_" + DateKey(NetworkTime()());
}

bool CompanyInvestmentHandler::CanReputationInvest(int value) {
    // Reaching the limit exactly is allowed. If the limit were 1000 with 750 already counted, 250
    // more would pass and 251 would not.
    return reputationLimit >= value + Counter(ReputationKey());
}

void CompanyInvestmentHandler::ReputationInvest(int value) {
    // The key is taken once, so that the read and the write concern the same day even when
    // midnight falls between them.
    const std::string key = ReputationKey();
    rig::PlayerPrefs::SetInt(key, Counter(key) + value);
}

bool CompanyInvestmentHandler::CanGemInvest(int value) {
    return gemsLimit >= value + Counter(GemKey());
}

void CompanyInvestmentHandler::GemInvest(int value) {
    const std::string key = GemKey();
    rig::PlayerPrefs::SetInt(key, Counter(key) + value);
}

// ---- the tree

rig::DatabaseReference CompaniesController::Handler() {
    return Db()->GetReference("CompaniesHandler");
}

std::string CompaniesController::OwnHash() {
    auto user = DataBaseController::localUser();
    // The user record's hash has priority; the separately held one serves while there is no record
    // or its hash is empty.
    if (user && !user->userHash.empty()) return user->userHash;
    return DataBaseController::userHash;
}

void CompaniesController::Load(rig::DateTime now, Done done) {
    Handler().GetValueAsync([now, done](const rig::DatabaseResult& r) {
        if (!r.success) {
            rig::Debug::LogWarning("The companies could not be read: " + r.error);
            if (done) done(false);
            return;
        }
        // A node that does not exist is passed on as "null", which Parse turns into a fresh
        // system, so an empty database is not an error.
        auto tree = CompaniesSystem::Parse(
            r.snapshot.Exists() ? r.snapshot.GetRawJsonValue() : std::string("null"), now);
        if (!tree) {
            rig::Debug::LogError("The companies node is not a readable tree");
            if (done) done(false);
            return;
        }
        // The old tree is replaced only here, after a successful parse, so a failed read leaves it
        // usable. Pointers to companies of the old tree are invalid from now on.
        localCompaniesSystem = std::move(*tree);
        if (done) done(true);
    });
}

std::string CompaniesController::VersionGateMessage() {
    if (!localCompaniesSystem) return "";
    // Any difference in the text closes the gate, a newer app included. An empty return means that
    // there is nothing to show, either because the versions match or because the tree is not
    // loaded.
    if (localCompaniesSystem->actualVersion == CompaniesSystem::AppVersion()) return "";
    return "Please update to the latest version in Google Play! [" +
           localCompaniesSystem->actualVersion + "]";
}

// ---- membership

void CompaniesController::JoinToCompany(const std::string& company, Done done) {
    if (!localCompaniesSystem || localCompaniesSystem->IsParticipant(OwnHash()) || !Find(company)) {
        if (done) done(false);
        return;
    }
    auto user = DataBaseController::localUser();
    if (!user) {
        if (done) done(false);
        return;
    }
    AddParticipant(company, user->ToMiniUser(), Role::Participant, std::move(done));
}

void CompaniesController::BuyCompany(const std::string& company, Done done) {
    // Find copes with a missing tree, so it can run before the checks; the null test must stay
    // ahead of HasOwner.
    const Company* c = Find(company);
    if (!localCompaniesSystem || localCompaniesSystem->IsParticipant(OwnHash()) || !c ||
        c->HasOwner()) {
        if (done) done(false);
        return;
    }
    auto user = DataBaseController::localUser();
    if (!user) {
        if (done) done(false);
        return;
    }
    AddParticipant(company, user->ToMiniUser(), Role::Owner, std::move(done));
}

void CompaniesController::AddParticipant(const std::string& company, const MiniUser& card,
                                         CompanyParticipantRole role, Done done) {
    // Joining takes two writes, first the membership and then a zero investment. The local tree
    // gets the member only after both have succeeded.
    CompanyParticipant member(card, company, role);
    auto base = Handler().Child("companies").Child(company);
    auto memberRef = base.Child("participants").Child(card.userHash);
    auto investRef = base.Child("invests").Child(card.userHash);
    // Everything is captured by value, because the callbacks run after this function has returned.
    memberRef.SetRawJsonValueAsync(JSON::To(member), [=](const rig::DatabaseResult& first) {
        if (!first.success) {
            rig::Debug::LogWarning("Joining " + company + " failed: " + first.error);
            if (done) done(false);
            return;
        }
        investRef.SetValueAsync(0, [=](const rig::DatabaseResult& second) {
            if (!second.success) {
                rig::Debug::LogWarning("Joining " + company + " failed: " + second.error);
                // The membership goes again, so that nothing is left half made.
                memberRef.RemoveValueAsync([done](const rig::DatabaseResult&) {
                    // The caller hears of a failure whether or not the removal worked.
                    if (done) done(false);
                });
                return;
            }
            // No local investment entry is added; a missing one reads as 0 both in the rating and
            // in Invest.
            if (Company* c = Find(company)) c->participants[card.userHash] = member;
            if (done) done(true);
        });
    });
}

void CompaniesController::KickParticipant(const std::string& company, const std::string& hash,
                                          Done done) {
    Company* c = Find(company);
    if (!c || !c->Find(hash)) {
        if (done) done(false);
        return;
    }
    auto base = Handler().Child("companies").Child(company);
    base.Child("participants").Child(hash).RemoveValueAsync([=](const rig::DatabaseResult& first) {
        if (!first.success) {
            rig::Debug::LogWarning("Removing " + hash + " from " + company +
                                   " failed: " + first.error);
            if (done) done(false);
            return;
        }
        // The membership is gone whatever becomes of the investment's removal.
        if (Company* now = Find(company)) now->participants.erase(hash);
        base.Child("invests").Child(hash).RemoveValueAsync([=](const rig::DatabaseResult& second) {
            if (!second.success)
                rig::Debug::LogWarning("The investment of " + hash + " stays: " + second.error);
            if (Company* now = Find(company)) now->invests.erase(hash);
            // Success here means that the member is out. A cloud investment that could not be
            // removed returns to `invests` with the next read and counts in the company's sum.
            if (done) done(true);
        });
    });
}

void CompaniesController::LeaveFromCompany(Done done) {
    Company* c = localCompaniesSystem ? localCompaniesSystem->GetUserCompany(OwnHash()) : nullptr;
    if (!c) {
        rig::Debug::Log("YOU HAVE NOT COMPANY BABY");
        if (done) done(false);
        return;
    }
    const CompanyParticipant* own = c->Find(OwnHash());
    // An owner cannot leave, so leaving never turns an owned company into one that BuyCompany
    // would offer.
    if (own && own->role == Role::Owner) {
        if (done) done(false);
        return;
    }
    // Copied, because the callback runs later, when `c` may no longer be valid.
    const std::string name = c->name;
    KickParticipant(name, OwnHash(), [name, done](bool ok) {
        if (ok) rig::Debug::Log("LEAVED FROM COMPANY: " + name);
        if (done) done(ok);
    });
}

void CompaniesController::SetRole(const std::string& company, const std::string& hash,
                                  CompanyParticipantRole role, Done done) {
    Company* c = Find(company);
    // Ownership cannot be given away here; it is gained through BuyCompany.
    if (!c || !c->Find(hash) || role == Role::Owner) {
        if (done) done(false);
        return;
    }
    Handler()
        .Child("companies")
        .Child(company)
        .Child("participants")
        .Child(hash)
        .Child("role")
        .SetValueAsync(static_cast<int>(role), [=](const rig::DatabaseResult& r) {
            if (!r.success) {
                rig::Debug::LogWarning("The role of " + hash + " stays: " + r.error);
                if (done) done(false);
                return;
            }
            if (Company* now = Find(company))
                if (CompanyParticipant* p = now->Find(hash)) p->SetRole(role);
            if (done) done(true);
        });
}

MemberRights CompaniesController::RightsOver(const Company& company, const std::string& ownHash,
                                             const std::string& target) {
    MemberRights rights;
    const CompanyParticipant* own = company.Find(ownHash);
    const CompanyParticipant* other = company.Find(target);
    // Plain members have no rights over anyone, nobody has rights over themselves, and an owner
    // cannot be touched. These cases return the rights as constructed.
    if (!own || !other || own->role == Role::Participant || ownHash == target ||
        other->role == Role::Owner)
        return rights;
    rights.open = true;
    rights.kick = true;
    // Only an owner changes roles, and exactly one direction is offered: demote for a moder,
    // promote for a participant. A moder gets `open` and `kick` alone.
    if (own->role == Role::Owner) {
        rights.demote = other->role == Role::Moder;
        rights.promote = !rights.demote;
    }
    return rights;
}

std::vector<CompanyParticipant> CompaniesController::ListMembers(const Company& company,
                                                                 const std::string& search) {
    const std::string needle = Lower(search);
    std::vector<CompanyParticipant> out;
    // One pass for each role puts the owner first, then the moders, then the participants, with
    // map order inside each group. An empty search matches every name, because an empty needle is
    // found at position 0.
    for (Role group : {Role::Owner, Role::Moder, Role::Participant})
        for (auto& [hash, p] : company.participants)
            if (p.role == group && Lower(p.user.userName).find(needle) != std::string::npos)
                out.push_back(p);
    return out;
}

// ---- investments

CompaniesController::InvestAction CompaniesController::OnInvestValueChange(
    std::function<void()> callback) {
    // The shared pointer gives each registration an identity, which a std::function lacks since
    // two of them cannot be compared. The caller keeps it to unregister through
    // RemoveInvestAction.
    auto action = std::make_shared<std::function<void()>>(std::move(callback));
    investActions_.push_back(action);
    return action;
}

void CompaniesController::RemoveInvestAction(const InvestAction& action) {
    investActions_.erase(std::remove(investActions_.begin(), investActions_.end(), action),
                         investActions_.end());
}

void CompaniesController::SetInvestsEvents() {
    // Load must have finished before this call. Each call adds one listener per company, so call
    // it once between Resets.
    if (!localCompaniesSystem) return;
    for (auto& [name, company] : localCompaniesSystem->companies) {
        auto ref = Handler().Child("companies").Child(name).Child("invests");
        // A copy, because the listener outlives this loop and possibly the tree that holds the
        // name.
        const std::string company_name = name;
        auto listener = rig::MakeListener([company_name](const rig::DatabaseEvent& e) {
            // An event with an error leaves the last known figures in place.
            if (!e.error.empty()) return;
            InvestChangedEvent(e.snapshot, company_name);
        });
        ref.AddValueListener(listener);
        // The reference is kept with its listener because Reset needs both to detach it.
        investListeners_.emplace_back(ref, listener);
    }
}

namespace {
OrderedMap<float> ReadInvests(const rig::DataSnapshot& s) {
    // No node means that nobody has invested, so the result is an empty map.
    if (!s.Exists()) return {};
    return JSON::From<OrderedMap<float>>(s.GetRawJsonValue());
}
}  // namespace

void CompaniesController::InvestChangedEvent(const rig::DataSnapshot& snapshot,
                                             const std::string& company) {
    // The whole map is replaced, so entries deleted in the cloud disappear here as well.
    if (Company* c = Find(company)) c->invests = ReadInvests(snapshot);
    // A copy: a callback may take itself (or another) out of the list.
    auto actions = investActions_;
    // Each action is looked up again in the live list, so one that was removed by an earlier
    // callback of this round no longer runs. The copied pointers keep an action alive even if it
    // removes itself while running.
    for (auto& a : actions)
        if (a && *a &&
            std::find(investActions_.begin(), investActions_.end(), a) != investActions_.end())
            (*a)();
}

void CompaniesController::UpdateInvests(std::function<void()> done) {
    if (!localCompaniesSystem || localCompaniesSystem->companies.empty()) {
        if (done) done();
        return;
    }
    // Counts the answers still due and is set in full before the first request, so that quick
    // answers cannot bring it to 0 early. With 17 companies `done` runs on the 17th answer.
    auto left = std::make_shared<size_t>(localCompaniesSystem->companies.size());
    for (auto& [name, company] : localCompaniesSystem->companies) {
        const std::string company_name = name;
        Handler()
            .Child("companies")
            .Child(name)
            .Child("invests")
            .GetValueAsync([company_name, left, done](const rig::DatabaseResult& r) {
                // A failed read keeps that company's old figures but still counts as an answer,
                // otherwise `done` would never run.
                if (r.success) {
                    if (r.snapshot.Exists())
                        rig::Debug::Log("Updated invest in company: " + company_name);
                    if (Company* c = Find(company_name)) c->invests = ReadInvests(r.snapshot);
                }
                if (--*left == 0 && done) done();
            });
    }
}

void CompaniesController::Invest(InvestKind kind, std::function<void(InvestOutcome)> done) {
    auto finish = [done](bool ok, std::string message) {
        if (done) done({ok, std::move(message)});
    };
    auto user = DataBaseController::localUser();
    Company* company =
        localCompaniesSystem ? localCompaniesSystem->GetUserCompany(OwnHash()) : nullptr;
    if (!user || !company) return finish(false, "companyInvestNoCompany");
    // One investment at a time: the new total is computed from the local figure, so a second one
    // started before the answer would begin from the old total and overwrite the first.
    if (investBusy_) return finish(false, "companyInvestBusy");
    // The day's caps count by the trusted date; without it nothing is invested.
    if (CompanyInvestmentHandler::NetworkTime()() == rig::DateTime())
        return finish(false, "companyInvestNoTime");
    const bool gem = kind == InvestKind::Gem;
    // The two kinds are counted in different units: a gem investment uses 1 of its cap and a
    // reputation investment uses 250 of its own.
    if (gem ? !CompanyInvestmentHandler::CanGemInvest(1)
            : !CompanyInvestmentHandler::CanReputationInvest(250))
        return finish(false, gem ? "companyGemLimit" : "companyReputationLimit");
    const bool enough = gem ? UserOperations::CanChangeCompanyGems(*user, -1).ok()
                            : user->stats && user->stats->reputation >= 250;
    if (!enough) return finish(false, gem ? "companyNotEnoughGems" : "companyNotEnoughReputation");

    const std::string name = company->name, hash = OwnHash();
    auto it = company->invests.find(hash);
    // The write sets a full total and not an increment. A player at 500 who invests a gem writes
    // 1500; one who invests reputation writes 750.
    const float total = (it == company->invests.end() ? 0.0f : it->second) + (gem ? 1000 : 250);
    investBusy_ = true;
    Handler()
        .Child("companies")
        .Child(name)
        .Child("invests")
        .Child(hash)
        .SetValueAsync(static_cast<double>(total), [=](const rig::DatabaseResult& r) {
            // Cleared before `done` is called, so that the callback may start the next investment.
            investBusy_ = false;
            if (!r.success) {
                rig::Debug::LogWarning("The investment was not written: " + r.error);
                return finish(false, "companyInvestFailed");
            }
            // Written: now it is paid and counted.
            auto player = DataBaseController::localUser();
            // The user is fetched again, because the record may have been replaced or dropped
            // during the write.
            if (player) {
                if (gem) {
                    UserOperations::ChangeCompanyGems(*player, -1);
                    CompanyInvestmentHandler::GemInvest(1);
                } else {
                    UserOperations::ChangeReputation(*player, -250);
                    CompanyInvestmentHandler::ReputationInvest(250);
                }
                DataBaseController::SaveLocalUser();
            }
            // Assigning the total instead of adding to it keeps the figure right when the listener
            // has already delivered the same change.
            if (Company* c = Find(name)) c->invests[hash] = total;
            finish(true, "");
        });
}

float CompaniesController::SettleViewedResult(const CompanyBattleResults& result) {
    // The viewed mark guards against a second payment on this device, and a result without a
    // battle id is ignored.
    if (result.battleId.empty() || result.IsViewed()) return 0;
    float paid = 0;
    auto user = DataBaseController::localUser();
    const Company* own =
        localCompaniesSystem ? localCompaniesSystem->GetUserCompany(OwnHash()) : nullptr;
    const float share = result.GetPlayerReward(OwnHash());
    // The share is paid only while the player is still in the winning company, and 0 is returned
    // in all other cases.
    if (user && own && own->name == result.GetWinnerCompany() && share != 0) {
        // `paid` is set only when Earn accepts the amount, so the return value tells what was
        // really credited.
        if (UserOperations::Earn(*user, Caseworks::User::Coin::BTC, share)) {
            paid = share;
            DataBaseController::SaveLocalUser();
            DataBaseController::FlushSave();
        }
    }
    // The mark is also set when nothing was paid, so each result is settled once, whatever its
    // outcome.
    result.View();
    return paid;
}

void CompaniesController::Reset() {
    // The listeners are detached before the list is cleared, since the list holds the references
    // needed for it.
    for (auto& [ref, listener] : investListeners_) ref.RemoveValueListener(listener);
    investListeners_.clear();
    investActions_.clear();
    // Requests still under way find no company when they answer and so leave the local data alone.
    localCompaniesSystem.reset();
    investBusy_ = false;
}

}  // namespace Caseworks::Companies
