#pragma once
// Dialog: one conversation (a private dialog of two friends, or the world chat), its messages
// keyed "m" followed by each message's order. Orders are handed out from 0 upward (the
// sender takes the highest order plus one) and the oldest messages are removed, so a dialog
// has gaps at its low end. Message: one entry, a text or a trade offer or answer, built by
// its sender, whose card it carries.
// This folder may include game/pcmodel.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/MiniUser.h"
#include "game/user/records/social/Trade.h"

namespace Caseworks::Data {

enum class DialogMessageType { Text = 0, Gift = 1, Trade = 2, Sale = 3 };

class Message {
public:
    int32_t order = 0;
    MiniUser sender;
    DialogMessageType messageType = DialogMessageType::Text;
    std::optional<std::string> messageText;
    std::shared_ptr<Trade> trade;

    Message() = default;
    explicit Message(MiniUser from) : sender(std::move(from)) {}
    Message(MiniUser from, std::string text)
        : sender(std::move(from)),
          messageType(DialogMessageType::Text),
          messageText(std::move(text)) {}
    Message(MiniUser from, std::shared_ptr<Trade> t)
        : sender(std::move(from)), messageType(DialogMessageType::Trade), trade(std::move(t)) {}

    Message& SetOrder(int32_t value) {
        order = value;
        return *this;
    }
    // "m" and the order: the message's key in its dialog.
    std::string Key() const { return KeyOf(order); }
    static std::string KeyOf(int32_t order) { return "m" + std::to_string(order); }
    // The order a key names ("m12" -> 12); none for a key of another form.
    static std::optional<int32_t> OrderOfKey(const std::string& key);

    // A copy in the form the field-wise JSON writes: an absent text as "" and an absent
    // trade as a new trade (status Waiting, empty lists).
    Message Filled() const;

    // A pending offer: a trade message whose trade waits for its answer.
    bool IsPendingTrade() const {
        return messageType == DialogMessageType::Trade && trade &&
               trade->status == TradeStatus::Waiting;
    }

    template <class V>
    void Fields(V& v) {
        v("order", order);
        v("sender", sender);
        v("messageType", messageType);
        v("messageText", messageText);
        v("trade", trade);
    }
};

class Dialog {
public:
    std::map<std::string, Message> messages;

    Dialog() = default;
    explicit Dialog(std::map<std::string, Message> m) : messages(std::move(m)) {}

    template <class V>
    void Fields(V& v) {
        v("messages", messages);
    }

    // Puts the message under its key; false (and no change) when the key is taken.
    bool AddMessage(const Message& message);
    bool RemoveMessage(const std::string& key) { return messages.erase(key) > 0; }
    // The smallest and largest order among the messages; -1 for an empty dialog.
    int32_t GetMinimalOrder() const;
    int32_t GetMaximalOrder() const;
    // The messages in ascending order of their keys' numbers ("m9" before "m10"); a message
    // stored under a key that is not "m" and a number is left out.
    std::vector<Message> GetMessagesList() const;
    // The first and the last of that list; only for a dialog with messages.
    Message GetFirstMessage() const;
    Message GetLastMesssage() const;
    int Count() const { return static_cast<int>(messages.size()); }
};

}  // namespace Caseworks::Data
