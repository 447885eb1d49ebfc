#pragma once
// CompanyChat: a company's chat, one node per message under "CompaniesDialogsSystem/{company}",
// keyed by a number from 100. The screen listens to the node while it is open; a message is
// shown when the listener reports it, the sender's own included.
//
// A new message takes the largest key known plus one, claimed by a transaction on that key, so
// two members who send at once never overwrite each other (the later one takes the next key).
// A failed send keeps the text for another try. After each send the oldest messages go while
// the chat holds more than its limit.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/MiniUser.h"
#include "services/CloudDatabase.h"

namespace Caseworks::Companies {

class CompanyDialogMessage {
public:
    int32_t i = 0;
    std::string message;
    MiniUser user;

    CompanyDialogMessage() = default;
    CompanyDialogMessage(int32_t index, std::string text, MiniUser sender)
        : i(index), message(std::move(text)), user(std::move(sender)) {}

    template <class V>
    void Fields(V& v) {
        v("i", i);
        v("message", message);
        v("user", user);
    }
};

// How one shown message looks, from the ones before it.
struct ChatRow {
    CompanyDialogMessage message;
    bool own = false;
    bool spacerBefore = false;  // the sender changed
    bool showName = false;      // another member's first message of a run
    bool showAvatar = false;    // another member's last message of a run (so far)
};

class CompanyChat {
public:
    explicit CompanyChat(std::string company, int messagesLimit = 50);
    ~CompanyChat();

    // Attaches the listeners; `changed` runs after each message reported or removed.
    void Open(std::function<void()> changed);
    void Close();

    // Sends `text` from the local player; false at once for an empty text. `done` tells
    // whether the message was stored.
    bool Send(const std::string& text, std::function<void(bool)> done);

    // The next key: 100 for an empty chat, else the largest known plus one.
    int NextKey() const;
    const std::map<int, CompanyDialogMessage>& activeMessages() const { return active_; }
    // The messages shown, in the order they arrived, with their looks.
    const std::vector<ChatRow>& Rows() const { return rows_; }
    static void AppendRow(std::vector<ChatRow>& rows, const CompanyDialogMessage& m,
                          const std::string& ownHash);

private:
    void Claim(std::shared_ptr<CompanyDialogMessage> m, int attempts,
               std::function<void(bool)> done);
    void Trim(int sent);

    std::string company_;
    int limit_;
    rig::DatabaseReference node_;
    rig::DatabaseListener added_, removed_;
    std::map<int, CompanyDialogMessage> active_;
    std::vector<ChatRow> rows_;
    std::function<void()> changed_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Caseworks::Companies
