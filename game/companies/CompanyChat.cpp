/*
 * Keeps one company's chat in step with its database node and posts the local player's messages
 * there. Open attaches two listeners that fill active_, the live messages by key, and rows_, the
 * list as drawn. Send takes a key from active_, Claim writes the message by transaction and moves
 * on when the key is taken, and a stored message leads to Trim. Sending needs an earlier Open,
 * which sets node_. Callbacks hold a copy of alive_ and stop once the object is gone.
 */
#include "game/companies/CompanyChat.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "game/companies/CompaniesController.h"
#include "game/core/json/JSON.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "services/CloudTree.h"

namespace Caseworks::Companies {

CompanyChat::CompanyChat(std::string company, int messagesLimit)
    : company_(std::move(company)), limit_(messagesLimit) {}

CompanyChat::~CompanyChat() {
    Close();
    *alive_ = false;
}

void CompanyChat::Open(std::function<void()> changed) {
    // Comes before node_ is reassigned: Close detaches the old listeners through the old node_, so
    // opening twice does not leave two sets reporting.
    Close();
    changed_ = std::move(changed);
    active_.clear();
    rows_.clear();
    node_ = rig::CloudDatabase::DefaultInstance()
                ->GetReference("CompaniesDialogsSystem")
                .Child(company_);
    auto alive = alive_;
    added_ = rig::MakeListener([this, alive](const rig::DatabaseEvent& e) {
        if (!*alive || !e.error.empty() || !e.snapshot.Exists()) return;
        auto m = JSON::TryFrom<CompanyDialogMessage>(e.snapshot.GetRawJsonValue());
        if (!m) return;
        active_[m->i] = *m;
        AppendRow(rows_, *m, CompaniesController::OwnHash());
        if (changed_) changed_();
    });
    removed_ = rig::MakeListener([this, alive](const rig::DatabaseEvent& e) {
        if (!*alive || !e.error.empty()) return;
        auto m = JSON::TryFrom<CompanyDialogMessage>(e.snapshot.GetRawJsonValue());
        // Just the map forgets the message; rows_ keeps it on show until the next Open.
        if (m) active_.erase(m->i);
        if (changed_) changed_();
    });
    node_.AddListener(rig::ListenerKind::ChildAdded, added_);
    node_.AddListener(rig::ListenerKind::ChildRemoved, removed_);
}

void CompanyChat::Close() {
    if (added_) node_.RemoveListener(rig::ListenerKind::ChildAdded, added_);
    if (removed_) node_.RemoveListener(rig::ListenerKind::ChildRemoved, removed_);
    added_.reset();
    removed_.reset();
}

int CompanyChat::NextKey() const {
    // The map is sorted, so rbegin holds the largest key: 100, 101 and 104 give 105, and the gap
    // stays unused.
    return active_.empty() ? 100 : active_.rbegin()->first + 1;
}

void CompanyChat::AppendRow(std::vector<ChatRow>& rows, const CompanyDialogMessage& m,
                            const std::string& ownHash) {
    ChatRow row;
    row.message = m;
    row.own = m.user.userHash == ownHash;
    const bool sameSender = !rows.empty() && rows.back().message.user.userHash == m.user.userHash;
    row.spacerBefore = !rows.empty() && !sameSender;
    if (!row.own) {
        row.showName = !sameSender;
        row.showAvatar = true;
        // The avatar moves down the run: of two messages by the same other member, the first keeps
        // the name and loses its avatar, the second has the avatar without the name.
        if (sameSender) rows.back().showAvatar = false;
    }
    rows.push_back(std::move(row));
}

bool CompanyChat::Send(const std::string& text, std::function<void(bool)> done) {
    if (text.empty()) return false;
    auto user = Caseworks::User::DataBaseController::localUser();
    if (!user) return false;
    auto m = std::make_shared<CompanyDialogMessage>(NextKey(), text, user->ToMiniUser());
    Claim(m, 0, std::move(done));
    return true;
}

void CompanyChat::Claim(std::shared_ptr<CompanyDialogMessage> m, int attempts,
                        std::function<void(bool)> done) {
    auto alive = alive_;
    node_.Child(std::to_string(m->i))
        .RunTransaction(
            [m](std::optional<nlohmann::json>& value) {
                if (value) return false;  // the key is taken
                value = nlohmann::json::parse(JSON::To(*m));
                return true;
            },
            [this, alive, m, attempts, done](const rig::DatabaseResult& r) {
                if (!*alive) return;
                // Success without a commit means the key was taken. With 105 refused and 106
                // already reported, the next try is max(106, 107) = 107; the max also moves the
                // key on when the listener has not caught up. The 21st refusal ends the tries and
                // done gets false.
                if (r.success && !r.committed && attempts < 20) {
                    m->i = std::max(m->i + 1, NextKey());
                    Claim(m, attempts + 1, done);
                    return;
                }
                const bool ok = r.success && r.committed;
                if (ok) Trim(m->i);
                if (done) done(ok);
            });
}

void CompanyChat::Trim(int sent) {
    // The message just sent may not be reported yet; it counts all the same.
    const size_t known = active_.size() + (active_.count(sent) ? 0 : 1);
    // With a limit of 50, 50 known messages plus the unreported one make 51, so the lowest key
    // goes, one at most per send. The empty check protects begin() below.
    if (known <= static_cast<size_t>(limit_) || active_.empty()) return;
    rig::Debug::Log(fmt::format("{}Active messages > messagelimit", known));
    const int oldest = active_.begin()->first;
    rig::Debug::Log(fmt::format("DELETING: {}", oldest));
    auto alive = alive_;
    node_.Child(std::to_string(oldest)).RemoveValueAsync([this, alive, oldest](const auto&) {
        if (*alive) active_.erase(oldest);
    });
}

}  // namespace Caseworks::Companies
