/*
 * Runs the code trade window over one web socket, from connecting to applying a settled trade to
 * the player record. Each incoming message goes by its method name to a handler that switches
 * frames and binds buttons; the button routines send the next message and usually show the loading
 * frame until an answer comes. The offer being composed, the one sent and the one received are
 * kept apart, and waiting_ decides which of the last two a success settles. Parts change hands
 * only in ApplyTradeResult, after the server's result, never when an offer is sent or accepted.
 */
#include "game/social/TradingSystem.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/catalogue/ui/FlexHWButton.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/RayCastController.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"
#include "services/Settings.h"

using Caseworks::Data::Inventory;
using Caseworks::User::UserOperations;
using Json = rig::serial::Json;

namespace {

rig::Sprite* Avatar(int32_t avatarId) {
    return rig::Resources::Load<rig::Sprite>("Sprites/Avatars/" + std::to_string(avatarId));
}

}  // namespace

// Any scheme setting other than the exact text wss becomes ws; an empty host means this machine,
// and the port falls back to 8081.
std::string TradingSystem::Endpoint() {
    std::string scheme = rig::Settings::Get("TradingServerScheme");
    if (scheme != "wss") scheme = "ws";
    std::string host = rig::Settings::Get("TradingServerHost");
    if (host.empty()) host = "127.0.0.1";
    const long long port = rig::Settings::GetInt("TradingServerPort", 8081);
    return scheme + "://" + host + ":" + std::to_string(port) + "/KVLTrading";
}

// A player assigned to this window goes before the local user. The result can be null, so callers
// test it.
std::shared_ptr<Caseworks::User::User> TradingSystem::Player() const {
    return player ? player : Caseworks::User::DataBaseController::localUser();
}

void TradingSystem::OnCloned(const rig::CloneMap& map) {
    rig::RefRemapper remap(map);
    Fields(remap);
}

void TradingSystem::Start() {
    // Taps on the scene stay off while the window lives; OnDestroy turns them on again.
    RayCastController::DisableRayCasts();
    sentTrade_.reset();
    receivedTrade_.reset();
    ShowFrame(LoadingFrame.get());
    // The callbacks hold a Ref and test it at each call, because a socket event may arrive after
    // the window is gone.
    auto self = rig::Ref<TradingSystem>(this);
    WS = std::make_shared<SmartWebSocket>(Endpoint());
    // The handlers are attached before Connect, so that no early event is missed.
    WS->OnOpen([self] {
          if (auto* t = self.get()) t->OnSocketOpen();
      })
        .OnMessage([self](const std::string& text) {
            if (auto* t = self.get()) t->OnSocketMessage(text);
        })
        .OnError([self](const std::exception&) {
            if (auto* t = self.get()) t->OnSocketError();
        })
        .OnClosed([self](const std::string&) {
            if (auto* t = self.get()) t->OnSocketClosed();
        })
        .Connect();
}

void TradingSystem::OnDestroy() {
    // However the window goes, the connection goes with it and taps come back.
    if (closed_) return;
    // Close calls this directly and then destroys the object, which can bring it here again; the
    // flag lets the release run once.
    closed_ = true;
    RayCastController::EnableRayCasts();
    if (WS) {
        // Events are removed before disconnecting, so that this disconnect does not come back
        // through OnSocketClosed and start another Close.
        WS->RemoveEvents();
        WS->Disconnect();
    }
}

// Hides all three frames before showing one, so two are never up together. The notices and the
// incoming offer panel are not frames and keep their state.
void TradingSystem::ShowFrame(rig::GameObject* frame) {
    for (auto* f : {LoadingFrame.get(), MainFrame.get(), TradingFrame.get()}) SetShown(f, false);
    SetShown(frame, true);
}

void TradingSystem::Close() {
    OnDestroy();
    rig::Object::Destroy(gameObject());
}

// Sent when the socket opens and again after a settlement attempt, so the server works from the
// current inventory. A player without an inventory sends an empty one.
void TradingSystem::InitializeTrader() {
    auto user = Player();
    if (!WS || !user) return;
    auto inventory = user->GetInventory();
    WS->SendMessage(
        TradingProtocol::Initialize(user->ToMiniUser(), inventory ? *inventory : Inventory{}));
}

void TradingSystem::OnSocketOpen() {
    // From here on a closed connection closes the window; before it, OnSocketClosed leaves the
    // window up.
    opened_ = true;
    InitializeTrader();
}

void TradingSystem::OnSocketMessage(const std::string& text) {
    auto message = TradingProtocol::Read(text);
    if (!message) {
        rig::Debug::LogWarning("The trading server sent what is not a message");
        return;
    }
    // Names are compared exactly, and incoming ones start with a capital unlike those sent. An
    // unknown method is ignored.
    if (message->method == "Initialize")
        OnInitialize(message->response);
    else if (message->method == "GetTrader")
        OnGetTrader(message->response);
    else if (message->method == "SendTradeOffer")
        OnSendTradeOffer(message->response);
    else if (message->method == "TradeResult")
        OnTradeResult(message->response);
}

void TradingSystem::OnInitialize(const Json& response) {
    auto code = TradingProtocol::ReadInt(response);
    if (!code) return;
    // The label is also where the code is stored: OwnCode reads it back to name the player's side
    // of a trade.
    if (UserCode) UserCode->SetText(std::to_string(*code));
    ShowFrame(MainFrame.get());
    Bind(StartButton.get(), &TradingSystem::RequestTrader);
}

void TradingSystem::OnGetTrader(const Json& response) {
    auto inventoryValue = TradingProtocol::ReadMember(response, "inventory");
    auto partnerInventory =
        inventoryValue ? TradingProtocol::ReadInventory(*inventoryValue) : nullptr;
    // Without a readable partner inventory the current frame stays as it is.
    if (!partnerInventory) return;
    ShowFrame(TradingFrame.get());
    auto cardValue = TradingProtocol::ReadMember(response, "user");
    auto partner = cardValue ? TradingProtocol::ReadCard(*cardValue) : std::nullopt;
    if (!partner) return;
    SetShown(ConfirmButtons.get(), false);
    if (SendTrade) SetShown(SendTrade->gameObject(), true);
    auto user = Player();
    // A fresh offer for each partner, so that parts picked for an earlier one do not carry over.
    activeTradeOffer_ = std::make_shared<TradeOffer>(user ? user->ToMiniUser() : MiniUser{});
    ClearCards();
    ShowHeaders(*partner);

    auto self = rig::Ref<TradingSystem>(this);
    // Makes one selectable card per part. This lambda's references are used only during this call,
    // but the handlers given to Init outlive it and so copy self, part and own.
    auto cards = [&](const Inventory& bag, rig::GameObject* content, bool own) {
        if (!content || !selectFlexPrefab) return;
        Caseworks::Data::ForEachTradableList(bag, [&](const auto& list) {
            for (const auto& part : list) {
                if (!part) continue;
                rig::GameObject* card =
                    rig::GameObject::Instantiate(selectFlexPrefab.get(), content->transform());
                auto* flex = card ? card->GetComponent<SelectableFlex>() : nullptr;
                if (!flex) continue;
                card->SetActive(true);
                flex->Init(
                    part,
                    [self, part, own] {
                        TradingSystem* t = self.get();
                        if (!t || !t->activeTradeOffer_) return false;
                        auto& offer = *t->activeTradeOffer_;
                        // A part whose hash is already in that bag is refused, and the false
                        // result tells the tile that nothing was added.
                        if (own ? offer.HasOwnItem(part) : offer.HasOponentItem(part)) return false;
                        own ? offer.AddOwnItem(part) : offer.AddOponentItem(part);
                        return true;
                    },
                    [self, part, own] {
                        TradingSystem* t = self.get();
                        if (!t || !t->activeTradeOffer_) return false;
                        own ? t->activeTradeOffer_->RemoveOwnItem(part)
                            : t->activeTradeOffer_->RemoveOponentItem(part);
                        return true;
                    });
                if (rig::Button* b = flex->ItemBtn()) {
                    // Listeners already on the button are dropped, so one tap leads to one
                    // OnItemClick.
                    b->onClick.RemoveAllListeners();
                    auto tile = rig::Ref<SelectableFlex>(flex);
                    b->onClick.AddListener([tile] {
                        if (auto* f = tile.get()) f->OnItemClick([] {});
                    });
                }
            }
        });
    };
    // The partner's parts fill the asked-for side of the offer (own is false); the player's own
    // parts below fill the given side.
    cards(*partnerInventory, FriendItemListContent.get(), false);
    if (auto inventory = user ? user->GetInventory() : nullptr)
        cards(*inventory, OwnItemListContent.get(), true);
    Bind(SendTrade.get(), &TradingSystem::SendOffer);
}

void TradingSystem::OnSendTradeOffer(const Json& response) {
    auto itemsValue = TradingProtocol::ReadMember(response, "items");
    auto items = itemsValue ? TradingProtocol::ReadItems(*itemsValue) : std::nullopt;
    if (!items) return;
    // Kept apart from the player's own offer, with the code it came under.
    receivedTrade_ = StoredTrade{OwnCode(), std::move(*items)};
    auto senderValue = TradingProtocol::ReadMember(response, "sender");
    auto sender = senderValue ? TradingProtocol::ReadCard(*senderValue) : std::nullopt;
    if (!sender) return;
    incomingSender_ = *sender;
    // Only a notice appears, leaving the current frame alone. Its button opens the offer for
    // viewing; accepting is a separate step there.
    SetShown(InputTrade.get(), true);
    if (InputAvatar) InputAvatar->sprite = Avatar(sender->avatarId);
    if (InputUserName) InputUserName->SetText(sender->userName);
    Bind(AcceptInputTrade.get(), &TradingSystem::ViewIncomingOffer);
}

// Result 0 means the trade went through, 1 that it failed, 2 that the other user is trading, and 3
// that the code does not exist. The window returns to the main frame even when the number cannot
// be read.
void TradingSystem::OnTradeResult(const Json& response) {
    ShowFrame(MainFrame.get());
    auto result = TradingProtocol::ReadInt(response);
    if (!result) return;
    const int r = *result;
    SetShown(InputTrade.get(), false);
    bool succeeded = r == 0;
    if (r == 0) {
        // The trade this player is waiting on; a result when he waits on none settles nothing.
        const Waiting waited = waiting_;
        // Cleared before anything is applied, so a repeated 0 finds nothing awaited and cannot
        // move the parts twice.
        waiting_ = Waiting::Nothing;
        // Both a sent and a received trade may be stored at once, so the choice rests on waiting_
        // and not on which of them exists.
        if (waited == Waiting::OwnOffer && sentTrade_)
            succeeded = ApplyTradeResult(*sentTrade_);
        else if (waited == Waiting::AcceptedOffer && receivedTrade_)
            succeeded = ApplyTradeResult(*receivedTrade_);
        else
            rig::Debug::LogWarning("A trade succeeded that this player was not waiting on");
        sentTrade_.reset();
        // A received offer survives the settlement of the player's own, since it was not the one
        // settled.
        if (waited == Waiting::AcceptedOffer) receivedTrade_.reset();
    } else if (r == 1 || r == 2 || r == 3) {
        waiting_ = Waiting::Nothing;
        sentTrade_.reset();
    }
    SetShown(AcceptedTrade.get(), r == 0 && succeeded);
    // A success from the server still shows as failed when the trade could not be applied in full
    // here: 0 with one dropped part shows this notice, not the accepted one.
    SetShown(FailedTrade.get(), r == 1 || (r == 0 && !succeeded));
    SetShown(MessageTrade.get(), r > 1);
    if (r == 3 && MessageTradeText)
        MessageTradeText->SetText(LanguageTranslator::TranslateByKey("popupTradeCodeDoesntExist"));
    else if (r == 2 && MessageTradeText)
        MessageTradeText->SetText(LanguageTranslator::TranslateByKey("popupUserIsTrading"));
}

bool TradingSystem::ApplyTradeResult(const StoredTrade& trade) {
    // The bag under the player's own code is what he gives; the other bag is what he gets.
    auto given = TradingProtocol::BagOf(trade.items, trade.ownCode);
    auto received = TradingProtocol::OtherBag(trade.items, trade.ownCode);
    auto user = Player();
    // Taking without receiving, or receiving without giving, is never done.
    if (!given || !received || !user) {
        rig::Debug::LogWarning("A settled trade lacked one of its sides; nothing was applied");
        return false;
    }
    int dropped = 0;
    auto result = UserOperations::TradeParts(*user, *given, *received, &dropped);
    if (!result)
        rig::Debug::LogError(std::string("The settled trade could not be applied: ") +
                             Caseworks::User::RefusalName(result.refusal));
    // The server hears the inventory as it now is, applied or not.
    InitializeTrader();
    // Even when the operation succeeds, a dropped part makes the trade count as not fully applied.
    return result.ok() && dropped == 0;
}

void TradingSystem::RequestTrader() {
    const std::string code = CodeInput ? CodeInput->text() : std::string();
    // An empty code or the player's own is refused here, before anything is sent.
    if (code.empty() || code == OwnCode()) {
        PopupDialog::Show(LanguageTranslator::TranslateByKey("popupTradeCodeDoesntExist"));
        return;
    }
    if (WS) WS->SendMessage(TradingProtocol::GetTrader(code));
    ShowFrame(LoadingFrame.get());
}

void TradingSystem::SendOffer() {
    if (!activeTradeOffer_) return;
    const std::string own = OwnCode();
    // The own code comes first, paired with what the player gives, then the partner's typed code
    // with what is asked of him. The bags are shared with the composed offer, not copied.
    StoredTrade trade{
        own,
        {{own, activeTradeOffer_->ownInventory},
         {CodeInput ? CodeInput->text() : std::string(), activeTradeOffer_->oponentInventory}}};
    if (WS) WS->SendMessage(TradingProtocol::SendTradeOffer(trade.items));
    // Moved only after the message is built, since building it reads the same items.
    sentTrade_ = std::move(trade);
    waiting_ = Waiting::OwnOffer;
    ShowFrame(LoadingFrame.get());
}

// Shows the received offer for viewing only: these cards take no select or remove handlers, and
// accept and decline buttons stand in for the send button. OnGetTrader swaps the buttons back.
void TradingSystem::ViewIncomingOffer() {
    ShowFrame(TradingFrame.get());
    SetShown(ConfirmButtons.get(), true);
    if (SendTrade) SetShown(SendTrade->gameObject(), false);
    ClearCards();
    if (incomingSender_) ShowHeaders(*incomingSender_);
    if (receivedTrade_) {
        auto cards = [&](const std::shared_ptr<Inventory>& bag, rig::GameObject* content) {
            if (!bag || !content || !overviewFlexPrefab) return;
            Caseworks::Data::ForEachTradableList(*bag, [&](const auto& list) {
                for (const auto& part : list) {
                    if (!part) continue;
                    rig::GameObject* card = rig::GameObject::Instantiate(overviewFlexPrefab.get(),
                                                                         content->transform());
                    auto* flex = card ? card->GetComponent<OverviewFlex>() : nullptr;
                    if (!flex) continue;
                    card->SetActive(true);
                    flex->Init(std::shared_ptr<Caseworks::Data::Item>(part));
                }
            });
        };
        // The code stored with the offer picks the sides, so the parts this player would give land
        // in his own list.
        cards(TradingProtocol::BagOf(receivedTrade_->items, receivedTrade_->ownCode),
              OwnItemListContent.get());
        cards(TradingProtocol::OtherBag(receivedTrade_->items, receivedTrade_->ownCode),
              FriendItemListContent.get());
    }
    Bind(DeclineButton.get(), &TradingSystem::DeclineOffer);
    Bind(AcceptButton.get(), &TradingSystem::AcceptOffer);
}

void TradingSystem::DeclineOffer() {
    if (WS) WS->SendMessage(TradingProtocol::Decline());
    // Dropped at once, so a declined offer can no longer be applied by a later result.
    receivedTrade_.reset();
    ShowFrame(LoadingFrame.get());
}

void TradingSystem::AcceptOffer() {
    if (WS) WS->SendMessage(TradingProtocol::Accept());
    // Marks what a coming 0 will settle; no part moves yet. Without a stored offer there is
    // nothing to wait for.
    if (receivedTrade_) waiting_ = Waiting::AcceptedOffer;
    ShowFrame(LoadingFrame.get());
}

void TradingSystem::DismissResult() {
    // Hides only the notices; the connection and any stored trade are left alone.
    for (auto* notice : {AcceptedTrade.get(), FailedTrade.get(), MessageTrade.get()})
        SetShown(notice, false);
}

void TradingSystem::OnSocketError() {
    ShowFrame(MainFrame.get());
    SetShown(InputTrade.get(), false);
    SetShown(AcceptedTrade.get(), false);
    SetShown(FailedTrade.get(), true);
}

void TradingSystem::OnSocketClosed() {
    // When connecting fails, the window must outlive the close event, or the player would never
    // see why nothing happened.
    if (!opened_) return;  // the failure notice stays up
    Close();
}

void TradingSystem::ClearCards() {
    for (auto* content : {FriendItemListContent.get(), OwnItemListContent.get()}) {
        if (!content) continue;
        rig::Transform* t = content->transform();
        // Goes from the last child down because each removal shortens the list at once: with three
        // children, 2, 1, 0 reaches them all, while counting up would skip some.
        for (int i = t->childCount() - 1; i >= 0; --i)
            rig::Object::DestroyImmediate(t->GetChild(i)->gameObject());
    }
}

void TradingSystem::ShowHeaders(const MiniUser& partner) {
    if (OponentAvatar) OponentAvatar->sprite = Avatar(partner.avatarId);
    if (OponentUserName) OponentUserName->SetText(partner.userName);
    if (auto user = Player()) {
        if (OwnAvatar) OwnAvatar->sprite = Avatar(user->avatarId);
        if (OwnUserName) OwnUserName->SetText(user->userName);
    }
}

std::string TradingSystem::OwnCode() const {
    return UserCode ? UserCode->text() : std::string();
}

void TradingSystem::Bind(rig::Button* button, void (TradingSystem::*routine)()) {
    if (!button) return;
    // Handlers bind again each time they run. Without this, a second partner answer would leave
    // two listeners on the send button, and one tap would send the offer twice.
    button->onClick.RemoveAllListeners();
    auto self = rig::Ref<TradingSystem>(this);
    button->onClick.AddListener([self, routine] {
        if (auto* t = self.get()) (t->*routine)();
    });
}

// Accepts null, so callers can pass window parts that were not assigned.
void TradingSystem::SetShown(rig::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
