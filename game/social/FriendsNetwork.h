#pragma once
// FriendsNetwork: one player's side of the friends feature in the cloud tree under
// "Rigsmith": finding a player by exact user name, friend requests and their accept (which
// hands out the pair's dialog id), the value listeners that keep the player record's friends
// and dialog references in step with the player's own nodes, and the dialogs: reading one,
// hearing its new messages, sending texts and keeping each dialog to its storage limit.
// The screens (FriendsController) draw what it reports; it changes the player record only
// through UserOperations.
//
// Where two clients meet on one node it writes through transactions, so that neither loses
// the other's change: the target's and the requester's friends and references, the next
// dialog id, and a message's key (a message is written only under a key nobody holds yet;
// the next free key is tried when another sender was first). Every completion reports
// whether it worked; nothing is shown as sent that was not stored.
//
// A friend without a dialog reference has no dialog: DialogIdFor answers none, and nothing
// of theirs goes to the world chat (id -1), which is opened only as the world chat.
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/user/User.h"
#include "game/user/records/social/Dialog.h"
#include "services/CloudDatabase.h"

namespace Caseworks::Social {

using Caseworks::Data::Dialog;
using Caseworks::Data::Message;

// The world chat's dialog id and card.
inline constexpr int kWorldChatId = -1;
MiniUser WorldChatCard();
// The card of a user name that is not among the player's friends.
MiniUser UnknownCard();

class FriendsNetwork {
public:
    // Texts longer than this many bytes are refused (the server refuses them too).
    static constexpr size_t kMaxMessageBytes = 500;
    static constexpr int kDefaultStorageCount = 5;

    // `root`: the cloud tree's root; `user`: the player record whose nodes these are.
    FriendsNetwork(rig::DatabaseReference root, std::shared_ptr<User::User> user);
    ~FriendsNetwork();
    FriendsNetwork(const FriendsNetwork&) = delete;
    FriendsNetwork& operator=(const FriendsNetwork&) = delete;

    const std::shared_ptr<User::User>& user() const { return user_; }
    MiniUser OwnCard() const;

    rig::DatabaseReference Product() const;  // "Rigsmith"
    rig::DatabaseReference UserNode(const std::string& hash) const;
    rig::DatabaseReference Messages(int dialogId) const;

    // ---- requests
    enum class RequestResult {
        Ignored,      // nothing typed, or the player's own name: nothing was read
        NotFound,     // no player has that name (or it cannot be a name at all)
        AlreadySent,  // the player asked that player before
        Sent,
        Failed,  // a read or a write did not go through; nothing is reported as sent
    };
    void SendFriendRequest(const std::string& typed, std::function<void(RequestResult)> done);

    enum class AcceptResult {
        NoRequest,  // the card (name and hash) is not among the received requests
        Accepted,   // friends on both sides, with their dialog
        NoDialog,   // friends on both sides, but no dialog id could be handed out
        Failed,     // the requester's node could not be changed: nothing was accepted
    };
    void AcceptFriendRequest(const MiniUser& card, std::function<void(AcceptResult)> done);

    // ---- the player's own nodes, listened while a screen wants them: each value replaces
    // the record's copy (a missing node gives a new record), then the callback runs.
    void Watch(std::function<void()> onFriends, std::function<void()> onReferences);
    void Unwatch();

    // ---- dialogs
    // The dialog id of a friend's dialog; none when the player has no reference for that name.
    std::optional<int> DialogIdFor(const std::string& userName) const;
    // Reads a dialog whole: an empty dialog when the node is missing; none when the read
    // failed or the node is not a dialog.
    void ReadDialog(int dialogId, std::function<void(std::optional<Dialog>)> done);

    // The new messages of one dialog while it is open: `onMessage` gets each message that
    // arrives after the attach, by another player, once per key. Stop (or destruction) ends it
    // for good, also for notices already on their way.
    class DialogWatch {
    public:
        ~DialogWatch();
        void Stop();

    private:
        friend class FriendsNetwork;
        rig::DatabaseReference node_;
        rig::DatabaseListener listener_;
        std::shared_ptr<bool> alive_;
    };
    // `known` are the keys already shown (the dialog as read); they are not reported again.
    std::unique_ptr<DialogWatch> WatchDialog(int dialogId, std::shared_ptr<Dialog> known,
                                             std::function<void(const Message&)> onMessage);

    // Sends a text into the dialog whose copy is `dialog`: refused (false, nothing written)
    // when empty or longer than kMaxMessageBytes. On success the message is in the copy,
    // under the key it was stored with, and `done` gets it; on failure `done` gets none.
    // Then the oldest message goes when the copy held more than `storageCount` before.
    bool SendText(int dialogId, const std::shared_ptr<Dialog>& dialog, const std::string& text,
                  int storageCount, std::function<void(std::optional<Message>)> done);
    // Writes a message (already built, its order set) under the first free key from its
    // order on; the same contract as SendText.
    void WriteMessage(int dialogId, const std::shared_ptr<Dialog>& dialog, Message message,
                      std::function<void(std::optional<Message>)> done);
    // Removes the dialog's lowest message when the copy holds more than `storageCount`
    // messages; the copy loses exactly the key removed, once the removal went through.
    void ClearObsoleteMessages(int dialogId, const std::shared_ptr<Dialog>& dialog,
                               int storageCount);

    // ---- friend trades (offers are dialog messages; only the cloud inventories change)
    // The dialog's pending offer: its last message when that is a trade waiting for an answer.
    static std::optional<Message> PendingOffer(const Dialog& dialog);
    enum class OfferResult { Sent, Pending, Empty, Failed };
    // Sends an offer into the dialog: refused while an offer is pending there or when it names
    // no part; the message is stored under a key nobody holds.
    void SendTradeOffer(int dialogId, const std::shared_ptr<Dialog>& dialog,
                        const Caseworks::Data::Trade& trade, int storageCount,
                        std::function<void(OfferResult)> done);
    enum class TradeResult {
        Accepted,  // both inventories swapped, the offer answered, in one update
        NotHeld,   // a part of the offer is no longer held: declined instead, nothing moved
        Declined,  // declined or withdrawn
        Gone,      // the offer is no longer pending (withdrawn or answered meanwhile)
        Failed,    // a read or the update failed: nothing changed
    };
    // Settles the partner's pending offer of the copy: reads the offer again (it must still be
    // pending, unchanged) and both inventories, and writes the swapped inventories, the offer's
    // removal and the Accepted answer as one update.
    void AcceptTrade(int dialogId, const std::shared_ptr<Dialog>& dialog, const MiniUser& partner,
                     std::function<void(TradeResult)> done);
    // Declines the partner's pending offer, or withdraws the player's own: the offer's removal
    // and the Declined answer in one update.
    void DeclineTrade(int dialogId, const std::shared_ptr<Dialog>& dialog,
                      std::function<void(TradeResult)> done);

    // Puts the player record's inventory as the player's cloud inventory when the player has
    // none there yet (the first value a friend trade starts from).
    void SeedCloudInventory();
    // Reads a player's cloud inventory as stored (none when missing or the read failed).
    void ReadInventory(const std::string& hash,
                       std::function<void(std::optional<nlohmann::json>)> done);

    // Why a typed user name cannot be looked up ("" when it can).
    static std::string CheckUserName(const std::string& typed);

private:
    void Accepted(const MiniUser& card, std::function<void(AcceptResult)> done);
    void WriteOwnFriends(const Friends& friends, std::function<void(bool)> done);
    // The offer's removal and the answer with `status`, plus `extra` (relative to "Rigsmith"),
    // as one update.
    void Answer(int dialogId, const std::shared_ptr<Dialog>& dialog, const Message& offer,
                Caseworks::Data::TradeStatus status, std::map<std::string, nlohmann::json> extra,
                std::function<void(bool)> done);

    rig::DatabaseReference root_;
    std::shared_ptr<User::User> user_;
    rig::DatabaseListener friendsListener_, referencesListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Caseworks::Social
