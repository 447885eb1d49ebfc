/*
 * Keeps friend requests, dialogs and friend trades in the cloud database and reports each outcome
 * through a callback. Own lists are changed in the shared user record and then written whole,
 * while another player's lists are changed by transactions. Text messages and trade offers both go
 * through WriteMessage, which claims a free key; answers to offers go through Answer, which can
 * carry two inventories in the same update. The caller's Dialog is shared by the reading, watching
 * and sending code, so it tells what is already known. Callbacks that touch this object or a
 * dialog first check a shared alive flag, because they can arrive after their owner is gone.
 */
#include "game/social/FriendsNetwork.h"

#include "engine/Log.h"
#include "game/core/json/JSON.h"
#include "game/user/UserOperations.h"
#include "services/CloudTrade.h"

namespace Caseworks::Social {
namespace {

using rig::DatabaseResult;
using rig::DataSnapshot;
using Ops = Caseworks::User::UserOperations;
using json = nlohmann::json;

// Counts the first attempt too: WriteMessage gives up when the sixteenth key in a row turns out to
// be taken.
constexpr int kMaxKeyTries = 16;

// A node's value as a field-wise record; none when it does not read as one.
template <class T>
std::optional<T> ReadFieldWise(const DataSnapshot& s) {
    // A missing node is an empty record, while an unreadable one gives none. Callers rely on the
    // difference: they start a new list from the first and leave the second untouched.
    if (!s.Exists()) return T{};
    std::string error;
    auto value = JSON::TryUFrom<T>(s.GetRawJsonValue(), &error);
    if (!value) rig::Debug::LogWarning("[Friends] a node that is not a record: " + error);
    return value;
}

// A transaction's stored value as a field-wise record (a missing node: a new one).
template <class T>
std::optional<T> ReadStored(const std::optional<json>& stored) {
    // Inside a transaction, none has to lead to `return false`, so that a record that cannot be
    // read is not replaced by a nearly empty one.
    return ReadFieldWise<T>(DataSnapshot("", stored));
}

template <class T>
json FieldWise(const T& record) {
    // Goes through text because UTo yields a string, while transactions and updates take a json
    // value.
    return json::parse(JSON::UTo(record));
}

}  // namespace

MiniUser WorldChatCard() {
    return MiniUser("GlobalChat", "Global Chat", 9);
}

MiniUser UnknownCard() {
    return MiniUser("UNKNOWN", "UNKNOWN", -1);
}

FriendsNetwork::FriendsNetwork(rig::DatabaseReference root, std::shared_ptr<User::User> user)
    : root_(std::move(root)), user_(std::move(user)) {}

// The flag is cleared before the listeners are removed, so a callback that is still under way sees
// it and returns before it uses `this`. The callbacks hold the flag by shared pointer, which keeps
// it readable after the object is destroyed.
FriendsNetwork::~FriendsNetwork() {
    *alive_ = false;
    Unwatch();
}

// Built anew from the user at each call. This card is what other players' lists store, and
// comparing with it is how the own entry is found there again.
MiniUser FriendsNetwork::OwnCard() const {
    return user_->ToMiniUser();
}

rig::DatabaseReference FriendsNetwork::Product() const {
    return root_.Child("Rigsmith");
}

rig::DatabaseReference FriendsNetwork::UserNode(const std::string& hash) const {
    return Product().Child("Users").Child(hash);
}

// Messages(7) is Dialogs/7/messages below Product(). Answer spells the same path out as a string,
// so the two must change together.
rig::DatabaseReference FriendsNetwork::Messages(int dialogId) const {
    return Product().Child("Dialogs").Child(std::to_string(dialogId)).Child("messages");
}

// An empty result means the name can be used; any other text is the reason against it. The name
// becomes a key under UserNames, so it has to pass the database's key check before a path is built
// from it.
std::string FriendsNetwork::CheckUserName(const std::string& typed) {
    if (typed.empty()) return "no name";
    return rig::CloudDatabase::CheckKey(typed);
}

// ---- requests

void FriendsNetwork::SendFriendRequest(const std::string& typed,
                                       std::function<void(RequestResult)> done) {
    // `done` can run before this method returns, as it does here and for a name that fails the
    // check.
    if (typed.empty() || typed == user_->userName) return done(RequestResult::Ignored);
    if (auto why = CheckUserName(typed); !why.empty()) {
        rig::Debug::Log("[Friends] not a user name to look up: " + why);
        return done(RequestResult::NotFound);
    }
    auto alive = alive_;
    Product().Child("UserNames").Child(typed).GetValueAsync([=, this](const DatabaseResult& r) {
        if (!*alive) return;
        if (!r.success) return done(RequestResult::Failed);
        if (!r.snapshot.Exists()) return done(RequestResult::NotFound);
        auto card = ReadFieldWise<MiniUser>(r.snapshot);
        // The card must carry the very name it was looked up by, and a hash, since the hash forms
        // the path of the target's node.
        if (!card || card->userHash.empty() || card->userName != typed)
            return done(RequestResult::NotFound);
        // Compares accounts by hash, which also catches the own account when it is found under a
        // name other than the current one.
        if (card->userHash == user_->userHash) return done(RequestResult::Ignored);
        if (Friends::FindCard(user_->friends->outputFriends, *card))
            return done(RequestResult::AlreadySent);
        // AddSentRequest changes the user record before anything is stored, so the whole former
        // list is kept to put back if the own write fails.
        const Friends before = *user_->friends;
        if (!Ops::AddSentRequest(*user_, *card)) return done(RequestResult::Failed);
        const MiniUser target = *card;
        // The own side is written first and the target's node is touched only after that
        // succeeded. A failure here therefore leaves nothing to undo at the target.
        WriteOwnFriends(*user_->friends, [=, this](bool ok) {
            if (!*alive) return;
            if (!ok) {
                Ops::SetFriends(*user_, before);
                return done(RequestResult::Failed);
            }
            const MiniUser own = OwnCard();
            UserNode(target.userHash)
                .Child("friends")
                .RunTransaction(
                    [own](std::optional<json>& value) {
                        // A target without a friends node gets a new record holding just this
                        // request. An unreadable node aborts the transaction, which then counts as
                        // not committed and takes the undo path below.
                        auto friends = ReadStored<Friends>(value);
                        if (!friends) return false;
                        friends->inputFriends.push_back(own);
                        value = FieldWise(*friends);
                        return true;
                    },
                    [=, this](const DatabaseResult& t) {
                        if (!*alive) return;
                        if (t.success && t.committed) return done(RequestResult::Sent);
                        // The target never heard of it: the sent request goes again.
                        Friends undo = *user_->friends;
                        // The undo starts from the list as it stands now, not from `before`, so
                        // changes that arrived during the transaction stay. Only the card of this
                        // request is taken out.
                        std::erase(undo.outputFriends, target);
                        Ops::SetFriends(*user_, undo);
                        WriteOwnFriends(undo, [](bool) {});
                        done(RequestResult::Failed);
                    });
        });
    });
}

// Replaces the whole node with the given list. `done` is called without a look at the alive flag,
// so callers check it themselves, and it must be callable: a caller with no interest passes an
// empty lambda.
void FriendsNetwork::WriteOwnFriends(const Friends& friends, std::function<void(bool)> done) {
    UserNode(user_->userHash)
        .Child("friends")
        .SetRawJsonValueAsync(JSON::UTo(friends),
                              [done](const DatabaseResult& r) { done(r.success); });
}

// Changes the requester's node first and the own lists only in Accepted, after that transaction
// has committed. If it fails, the request is still among the own received ones and can be accepted
// again.
void FriendsNetwork::AcceptFriendRequest(const MiniUser& card,
                                         std::function<void(AcceptResult)> done) {
    if (!Friends::FindCard(user_->friends->inputFriends, card))
        return done(AcceptResult::NoRequest);
    const MiniUser own = OwnCard();
    auto alive = alive_;
    UserNode(card.userHash)
        .Child("friends")
        .RunTransaction(
            [own](std::optional<json>& value) {
                auto friends = ReadStored<Friends>(value);
                if (!friends) return false;
                // Moves the own card from the requester's sent requests to their friends within
                // one transaction, so no stored state has it in neither list.
                std::erase(friends->outputFriends, own);
                friends->friends.push_back(own);
                value = FieldWise(*friends);
                return true;
            },
            [=, this](const DatabaseResult& t) {
                if (!*alive) return;
                if (!t.success || !t.committed) return done(AcceptResult::Failed);
                Accepted(card, done);
            });
}

// The second half of accepting: updates the own lists, then makes sure that both players refer to
// a common dialog. By now the requester already counts this player as a friend, so later failures
// do not take the friendship back.
void FriendsNetwork::Accepted(const MiniUser& card, std::function<void(AcceptResult)> done) {
    auto alive = alive_;
    Friends mine = *user_->friends;
    std::erase(mine.inputFriends, card);
    // The friends listener may have brought the card in already, so it is added only when absent.
    if (!Friends::FindCard(mine.friends, card)) mine.friends.push_back(card);
    Ops::SetFriends(*user_, mine);
    WriteOwnFriends(mine, [=, this](bool ok) {
        if (!*alive) return;
        // Only logged: the other side is already stored and the user record already changed, so
        // the work on the dialog goes on.
        if (!ok) rig::Debug::LogWarning("[Friends] the own friends node was not written");
        // A reference kept from before is used again, and no new dialog id is taken.
        if (user_->dialogReferences->HasReferenceByUserName(card.userName))
            return done(AcceptResult::Accepted);
        // Carries the number out of the transaction into its completion; -1 means none was taken.
        auto taken = std::make_shared<long long>(-1);
        Product().Child("Dialogs").Child("freeId").RunTransaction(
            [taken](std::optional<json>& value) {
                // Without an integer counter there is no number to hand out, so the transaction
                // aborts rather than start a count of its own.
                if (!value || !value->is_number_integer()) return false;
                *taken = value->get<long long>();
                // Hands out the stored number and leaves the next one: with freeId at 41, this
                // dialog becomes 41 and the node holds 42. Doing both in a transaction keeps two
                // accepting players from getting the same id.
                value = json(*taken + 1);
                return true;
            },
            [=, this](const DatabaseResult& t) {
                if (!*alive) return;
                // Dialog ids are int everywhere else, so a larger number is refused before the
                // cast below could change it.
                if (!t.success || !t.committed || *taken < 0 || *taken > INT32_MAX) {
                    rig::Debug::LogWarning("[Friends] no dialog id could be handed out");
                    return done(AcceptResult::NoDialog);
                }
                const int id = static_cast<int>(*taken);
                // Each side files the same id under the other's name: here the friend's name with
                // the id, in `theirs` the own name with it.
                Ops::AddDialogReference(*user_, DialogReference(card.userName, id));
                UserNode(user_->userHash)
                    .Child("dialogReferences")
                    .SetRawJsonValueAsync(JSON::UTo(*user_->dialogReferences));
                const DialogReference theirs(user_->userName, id);
                UserNode(card.userHash)
                    .Child("dialogReferences")
                    .RunTransaction(
                        [theirs](std::optional<json>& value) {
                            // The friend's references are read and extended inside the
                            // transaction, since that player may be adding another one at the same
                            // time.
                            auto refs = ReadStored<DialogReferences>(value);
                            if (!refs) return false;
                            refs->AddNewReference(theirs);
                            value = FieldWise(*refs);
                            return true;
                        },
                        [=](const DatabaseResult& r) {
                            // NoDialog here means that the friend's reference is not stored; the
                            // own one has been added by then.
                            if (!*alive) return;
                            done(r.success && r.committed ? AcceptResult::Accepted
                                                          : AcceptResult::NoDialog);
                        });
            });
    });
}

// ---- own nodes

void FriendsNetwork::Watch(std::function<void()> onFriends, std::function<void()> onReferences) {
    // Drops listeners from an earlier call, whose pointers would otherwise be overwritten below
    // and could no longer be removed.
    Unwatch();
    auto alive = alive_;
    friendsListener_ = rig::MakeListener([=, this](const rig::DatabaseEvent& e) {
        if (!*alive || !e.error.empty()) return;
        auto friends = ReadFieldWise<Friends>(e.snapshot);
        // The event's list replaces the one in the user record. The callback runs only if the node
        // could be read and SetFriends returned true, so it finds the new list in place.
        if (!friends || !Ops::SetFriends(*user_, std::move(*friends))) return;
        if (onFriends) onFriends();
    });
    referencesListener_ = rig::MakeListener([=, this](const rig::DatabaseEvent& e) {
        if (!*alive || !e.error.empty()) return;
        auto refs = ReadFieldWise<DialogReferences>(e.snapshot);
        if (!refs || !Ops::SetDialogReferences(*user_, std::move(*refs))) return;
        if (onReferences) onReferences();
    });
    UserNode(user_->userHash).Child("friends").AddValueListener(friendsListener_);
    UserNode(user_->userHash).Child("dialogReferences").AddValueListener(referencesListener_);
}

// Builds the paths from the user's hash again, so the hash must still be the one Watch used.
// Resetting the pointers makes a second call do nothing.
void FriendsNetwork::Unwatch() {
    if (friendsListener_)
        UserNode(user_->userHash).Child("friends").RemoveValueListener(friendsListener_);
    if (referencesListener_)
        UserNode(user_->userHash)
            .Child("dialogReferences")
            .RemoveValueListener(referencesListener_);
    friendsListener_.reset();
    referencesListener_.reset();
}

// ---- dialogs

std::optional<int> FriendsNetwork::DialogIdFor(const std::string& userName) const {
    // None stands for "no dialog", both for an unknown name and for a negative id. Callers must
    // handle it instead of turning it into some id; 0 is passed on as a valid one.
    if (!user_->dialogReferences || !user_->dialogReferences->HasReferenceByUserName(userName))
        return std::nullopt;
    const int id = user_->dialogReferences->GetReferenceByUserName(userName);
    if (id < 0) return std::nullopt;
    return id;
}

// Reads the dialog's node, the parent of its messages. A failed read or an unreadable node gives
// none, while a node that does not exist gives an empty dialog, so a new conversation is not taken
// for an error.
void FriendsNetwork::ReadDialog(int dialogId, std::function<void(std::optional<Dialog>)> done) {
    auto alive = alive_;
    Messages(dialogId).Parent().GetValueAsync([=](const DatabaseResult& r) {
        if (!*alive) return;
        if (!r.success) return done(std::nullopt);
        if (!r.snapshot.Exists()) return done(Dialog());
        done(JSON::TryFrom<Dialog>(r.snapshot.GetRawJsonValue()));
    });
}

FriendsNetwork::DialogWatch::~DialogWatch() {
    Stop();
}

void FriendsNetwork::DialogWatch::Stop() {
    // The flag pointer also marks a running watch. It is null before WatchDialog fills it and
    // after the first Stop, so stopping twice, or stopping and then destroying, removes the
    // listener once.
    if (!alive_) return;
    *alive_ = false;
    node_.RemoveListener(rig::ListenerKind::ChildAdded, listener_);
    alive_.reset();
}

// The watch lasts as long as the returned object and has its own alive flag, apart from the
// network's. `known` is shared with the caller: messages already in it are skipped and new ones
// are added to it.
std::unique_ptr<FriendsNetwork::DialogWatch> FriendsNetwork::WatchDialog(
    int dialogId, std::shared_ptr<Dialog> known, std::function<void(const Message&)> onMessage) {
    auto watch = std::unique_ptr<DialogWatch>(new DialogWatch());
    watch->alive_ = std::make_shared<bool>(true);
    watch->node_ = Messages(dialogId);
    auto alive = watch->alive_;
    const MiniUser own = OwnCard();
    watch->listener_ = rig::MakeListener([=](const rig::DatabaseEvent& e) {
        if (!*alive || !e.error.empty() || !e.snapshot.Exists()) return;
        const std::string key = e.snapshot.Key();
        if (known->messages.count(key)) return;  // shown already
        std::string error;
        auto message = JSON::TryUFrom<Message>(e.snapshot.GetRawJsonValue(), &error);
        // Dialogs find messages by Key(), so a message stored under a different key is rejected;
        // it could not be matched with its node later.
        if (!message || message->Key() != key) {
            rig::Debug::LogWarning("[Friends] a message that does not read: " + key + " " + error);
            return;
        }
        if (message->sender == own) return;  // the send draws its own
        // Added before the callback, so the callback sees a dialog that already contains the
        // message.
        known->AddMessage(*message);
        onMessage(*message);
    });
    // Attached last, when the flag, the node and the listener are all set, because events may
    // begin at once.
    watch->node_.AddListener(rig::ListenerKind::ChildAdded, watch->listener_);
    return watch;
}

// Returns false without calling `done` when the text is empty or too long. Otherwise the result
// comes through `done`: the message as it was stored, whose order may be higher than first chosen,
// or none.
bool FriendsNetwork::SendText(int dialogId, const std::shared_ptr<Dialog>& dialog,
                              const std::string& text, int storageCount,
                              std::function<void(std::optional<Message>)> done) {
    // The limit is in bytes, not characters: in UTF-8 an "é" counts as two.
    if (text.empty() || text.size() > kMaxMessageBytes) return false;
    Message message(OwnCard(), text);
    message.SetOrder(dialog->GetMaximalOrder() + 1);
    // Taken before the write, so the new message does not count towards the limit. With a limit of
    // 50, a send at 50 messages removes nothing, and a send at 51 also removes the oldest.
    const bool over = dialog->Count() > storageCount;
    WriteMessage(dialogId, dialog, message, std::move(done));
    if (over) ClearObsoleteMessages(dialogId, dialog, storageCount);
    return true;
}

// Stores the message under its key only if that key is free, and moves on to a higher order when
// another sender was faster. The dialog gets the message only after the commit.
void FriendsNetwork::WriteMessage(int dialogId, const std::shared_ptr<Dialog>& dialog,
                                  Message message,
                                  std::function<void(std::optional<Message>)> done) {
    auto alive = alive_;
    auto tries = std::make_shared<int>(0);
    // The function lives behind a shared pointer that it also captures, so that a completion can
    // start the next attempt. That makes it own itself, which is why the final outcomes set it to
    // null.
    auto attempt = std::make_shared<std::function<void(Message)>>();
    *attempt = [=, this](Message m) {
        const json body = FieldWise(m.Filled());
        Messages(dialogId).Child(m.Key()).RunTransaction(
            [body](std::optional<json>& value) {
                // Aborting leaves the other sender's message as it is. The completion then sees
                // success without a commit, which is how it tells a taken key from a failed write.
                if (value) return false;  // another sender holds the key
                value = body;
                return true;
            },
            [=](const DatabaseResult& r) {
                if (!*alive) return;
                if (r.success && r.committed) {
                    dialog->AddMessage(m);
                    done(m);
                    *attempt = nullptr;
                    return;
                }
                if (r.success && ++*tries < kMaxKeyTries) {
                    // Someone was first: take the next key after what is stored now.
                    if (auto theirs = JSON::TryUFrom<Message>(r.snapshot.GetRawJsonValue());
                        theirs && theirs->Key() == m.Key() && !dialog->messages.count(m.Key()))
                        dialog->AddMessage(*theirs);
                    Message next = m;
                    // Takes the higher of the dialog's maximum and the order just tried, so the
                    // order rises even if the other message could not be read. If 8 was taken and
                    // the dialog knows nothing above 8, the next attempt uses 9.
                    next.SetOrder(std::max(dialog->GetMaximalOrder(), m.order) + 1);
                    (*attempt)(next);
                    return;
                }
                // Reached after a database error and also when the attempts are used up.
                rig::Debug::LogWarning("[Friends] a message was not stored: " + r.error);
                done(std::nullopt);
                *attempt = nullptr;
            });
    };
    (*attempt)(std::move(message));
}

// Removes at most one message per call, the dialog's first.
void FriendsNetwork::ClearObsoleteMessages(int dialogId, const std::shared_ptr<Dialog>& dialog,
                                           int storageCount) {
    rig::Debug::Log("[Dialogs Debug] Messages count: " + std::to_string(dialog->Count()));
    if (dialog->Count() <= storageCount) return;
    const std::string key = dialog->GetFirstMessage().Key();
    auto alive = alive_;
    Messages(dialogId).Child(key).RemoveValueAsync([=](const DatabaseResult& r) {
        // The local copy goes only after the cloud's. After a failed removal both stay, and a
        // later send tries again.
        if (!*alive || !r.success) return;
        rig::Debug::Log("[Dialogs Debug] Message [ " + key + " ] deleted");
        dialog->RemoveMessage(key);
    });
}

// ---- friend trades

void FriendsNetwork::SeedCloudInventory() {
    // Puts the user's inventory into the cloud only where no node exists yet. An existing node
    // wins, since accepted trades change the cloud inventory directly.
    if (!user_->inventory) return;
    const json first = FieldWise(*user_->inventory);
    UserNode(user_->userHash)
        .Child("Inventory")
        .RunTransaction([first](std::optional<json>& value) {
            if (value) return false;
            value = first;
            return true;
        });
}

// Gives none both for a failed read and for a player without a cloud inventory; the caller cannot
// tell them apart.
void FriendsNetwork::ReadInventory(const std::string& hash,
                                   std::function<void(std::optional<json>)> done) {
    auto alive = alive_;
    UserNode(hash).Child("Inventory").GetValueAsync([=](const DatabaseResult& r) {
        if (!*alive) return;
        if (!r.success || !r.snapshot.Exists()) return done(std::nullopt);
        done(r.snapshot.Value());
    });
}

// Only the last message can be a pending offer. Once any other message follows it, this returns
// none.
std::optional<Message> FriendsNetwork::PendingOffer(const Dialog& dialog) {
    if (dialog.Count() == 0) return std::nullopt;
    Message last = dialog.GetLastMesssage();
    if (!last.IsPendingTrade()) return std::nullopt;
    return last;
}

void FriendsNetwork::SendTradeOffer(int dialogId, const std::shared_ptr<Dialog>& dialog,
                                    const Caseworks::Data::Trade& trade, int storageCount,
                                    std::function<void(OfferResult)> done) {
    // One offer at a time per dialog, whichever player made it.
    if (PendingOffer(*dialog)) return done(OfferResult::Pending);
    // Only an offer with nothing on either side is refused; one item against none is allowed.
    if (trade.inItems.ItemsCount() + trade.outItems.ItemsCount() == 0)
        return done(OfferResult::Empty);
    // The status is set on a copy, so the caller's trade stays as it was.
    auto offer = std::make_shared<Caseworks::Data::Trade>(trade);
    offer->status = Caseworks::Data::TradeStatus::Waiting;
    Message message(OwnCard(), offer);
    message.SetOrder(dialog->GetMaximalOrder() + 1);
    const bool over = dialog->Count() > storageCount;
    WriteMessage(dialogId, dialog, message, [done](std::optional<Message> sent) {
        done(sent ? OfferResult::Sent : OfferResult::Failed);
    });
    if (over) ClearObsoleteMessages(dialogId, dialog, storageCount);
}

// Replaces the offer with a message that carries the status. `extra` holds further paths, relative
// to Product(), that are to be stored in the same update.
void FriendsNetwork::Answer(int dialogId, const std::shared_ptr<Dialog>& dialog,
                            const Message& offer, Caseworks::Data::TradeStatus status,
                            std::map<std::string, json> extra, std::function<void(bool)> done) {
    Message answer(OwnCard());
    // Placed after everything known, the offer included: an offer with order 12 at the end of the
    // dialog is answered with 13.
    answer.SetOrder(std::max(dialog->GetMaximalOrder(), offer.order) + 1);
    answer.messageType = Caseworks::Data::DialogMessageType::Trade;
    answer.trade = std::make_shared<Caseworks::Data::Trade>(status);
    const std::string messages = "Dialogs/" + std::to_string(dialogId) + "/messages/";
    // A null value in an update deletes the node, so the offer vanishes in the same step in which
    // the answer appears.
    extra[messages + offer.Key()] = nullptr;
    extra[messages + answer.Key()] = json::parse(JSON::To(answer));
    auto alive = alive_;
    Product().UpdateChildrenAsync(extra, [=](const DatabaseResult& r) {
        if (!*alive) return;
        if (r.success) {
            // The dialog changes only after the update succeeded; on failure the offer stays
            // pending there and can be answered again.
            dialog->RemoveMessage(offer.Key());
            dialog->AddMessage(answer);
        } else {
            rig::Debug::LogWarning("[Friends] the trade's answer was not stored: " + r.error);
        }
        done(r.success);
    });
}

// Does not ask who made the offer, so it serves the receiver who refuses as well as the sender who
// withdraws.
void FriendsNetwork::DeclineTrade(int dialogId, const std::shared_ptr<Dialog>& dialog,
                                  std::function<void(TradeResult)> done) {
    auto offer = PendingOffer(*dialog);
    if (!offer) return done(TradeResult::Gone);
    auto alive = alive_;
    const Message pending = *offer;
    Messages(dialogId).Child(pending.Key()).GetValueAsync([=, this](const DatabaseResult& r) {
        if (!*alive) return;
        if (!r.success) return done(TradeResult::Failed);
        auto stored = JSON::TryUFrom<Message>(r.snapshot.GetRawJsonValue());
        // The other player may have answered meanwhile. The stored message decides, and a local
        // offer that is no longer pending in the cloud is dropped.
        if (!r.snapshot.Exists() || !stored || !stored->IsPendingTrade()) {
            dialog->RemoveMessage(pending.Key());
            return done(TradeResult::Gone);
        }
        Answer(dialogId, dialog, pending, Caseworks::Data::TradeStatus::Declined, {},
               [done](bool ok) { done(ok ? TradeResult::Declined : TradeResult::Failed); });
    });
}

// Checks the offer against its stored form, reads both inventories from the cloud, settles the
// trade on those copies and writes the result together with the answer. Each read starts only
// after the one before it succeeded.
void FriendsNetwork::AcceptTrade(int dialogId, const std::shared_ptr<Dialog>& dialog,
                                 const MiniUser& partner, std::function<void(TradeResult)> done) {
    auto offer = PendingOffer(*dialog);
    // Only the partner's offer can be accepted, not the own one, and the partner's hash is needed
    // for the inventory path.
    if (!offer || !(offer->sender == partner) || partner.userHash.empty())
        return done(TradeResult::Gone);
    auto alive = alive_;
    const Message pending = *offer;
    const std::string own = user_->userHash;
    Messages(dialogId).Child(pending.Key()).GetValueAsync([=, this](const DatabaseResult& r) {
        if (!*alive) return;
        if (!r.success) return done(TradeResult::Failed);
        auto stored = JSON::TryUFrom<Message>(r.snapshot.GetRawJsonValue());
        // Beyond still being pending, the stored offer must come from the same partner and have
        // the same content as the local one. Comparing the serialized trades keeps the player from
        // accepting items other than those in the local dialog.
        if (!r.snapshot.Exists() || !stored || !stored->IsPendingTrade() ||
            !(stored->sender == partner) ||
            JSON::UTo(*stored->trade) != JSON::UTo(*pending.trade)) {
            dialog->RemoveMessage(pending.Key());
            return done(TradeResult::Gone);
        }
        UserNode(partner.userHash)
            .Child("Inventory")
            .GetValueAsync([=, this](const DatabaseResult& p) {
                if (!*alive) return;
                // A missing inventory ends the attempt as Failed, with the offer left pending.
                if (!p.success || !p.snapshot.Exists()) return done(TradeResult::Failed);
                UserNode(own).Child("Inventory").GetValueAsync([=, this](const DatabaseResult& o) {
                    if (!*alive) return;
                    if (!o.success || !o.snapshot.Exists()) return done(TradeResult::Failed);
                    // Working copies, with the player who made the offer first, in the order
                    // SettleTrade expects them.
                    json offerer = *p.snapshot.Value(), accepter = *o.snapshot.Value();
                    const json trade = FieldWise(*pending.trade);
                    // When the trade cannot be settled, neither copy is written. The offer is
                    // answered as declined, and the caller learns the reason through NotHeld.
                    if (!rig::SettleTrade(offerer, accepter, trade)) {
                        rig::Debug::Log(
                            "[Friends] the offer names a part no longer held; declined");
                        Answer(dialogId, dialog, pending, Caseworks::Data::TradeStatus::Declined,
                               {}, [done](bool ok) {
                                   done(ok ? TradeResult::NotHeld : TradeResult::Failed);
                               });
                        return;
                    }
                    // Both inventories travel in the same update as the answer, so the items do
                    // not change hands without the offer being closed.
                    std::map<std::string, json> swap = {
                        {"Users/" + partner.userHash + "/Inventory", offerer},
                        {"Users/" + own + "/Inventory", accepter}};
                    Answer(dialogId, dialog, pending, Caseworks::Data::TradeStatus::Accepted,
                           std::move(swap), [done](bool ok) {
                               done(ok ? TradeResult::Accepted : TradeResult::Failed);
                           });
                });
            });
    });
}

}  // namespace Caseworks::Social
