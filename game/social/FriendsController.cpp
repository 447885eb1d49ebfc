/*
 * Draws the friends screen and runs its dialogs and friend trades, leaving the reads, watches and
 * writes to FriendsNetwork. Start creates the network object and watches the friend lists; a
 * change redraws three lists of plates from the player record. A friend's plate opens a dialog,
 * which is read once, then watched, and drawn after a short wait. The trade panel takes the dialog
 * panel's place and, when closed, opens the dialog anew. Answers come later, so callbacks compare
 * dialogGeneration_ or tradeGeneration_ with the number taken at the request, while sending_ and
 * trading_ hold off second presses.
 */
#include "game/social/FriendsController.h"

#include <type_traits>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/PartKinds.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/EditorHelper.h"
#include "game/core/ui/PopupDialog.h"
#include "game/user/DataBaseController.h"

namespace Caseworks::Social {
namespace {

using Caseworks::Data::DialogMessageType;
using Caseworks::Data::TradeStatus;
using Caseworks::User::DataBaseController;

constexpr int kMainScene = 1;
// What a press on a plate does: a friend opens the dialog, an incoming request opens the accept
// panel, and an outgoing request gets no listener.
enum PlateAction { kOpensDialog, kOpensAccept, kNoAction };

// A reference that yields null is skipped, so callers need not check the scene's fields first.
void Show(const rig::Ref<rig::GameObject>& ref, bool on) {
    if (rig::GameObject* go = ref.get()) go->SetActive(on);
}

// Finds an object by its path below go, such as "MainPanel/Avatar". A null parent or an unknown
// path gives null, which the helpers below accept, so calls can be nested without checks.
rig::GameObject* Child(rig::GameObject* go, const std::string& path) {
    if (!go) return nullptr;
    rig::Transform* t = go->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

void SetText(rig::GameObject* go, const std::string& text) {
    if (!go) return;
    if (auto* t = go->GetComponent<rig::Text>()) {
        t->richText = false;  // what a player wrote is shown as written
        t->SetText(text);
    }
}

// The sprite is chosen by number alone: id 3 loads "Sprites/Avatars/3".
void SetAvatar(rig::GameObject* go, int avatarId) {
    if (!go) return;
    if (auto* img = go->GetComponent<rig::Image>())
        img->sprite =
            rig::Resources::Load<rig::Sprite>("Sprites/Avatars/" + std::to_string(avatarId));
}

// Lays the object out at once, so that its size fits texts and children just added. Objects
// without a RectTransform are skipped.
void Rebuild(rig::GameObject* go) {
    if (!go) return;
    if (auto* rt = dynamic_cast<rig::RectTransform*>(go->transform()))
        rig::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

void DestroyChildren(rig::GameObject* go) {
    if (!go) return;
    rig::Transform* t = go->transform();
    // Runs from the last child to the first, so the indices still to come stay right even if a
    // destroyed child leaves the list at once.
    for (int i = t->childCount() - 1; i >= 0; --i)
        rig::Object::Destroy(t->GetChild(i)->gameObject());
}

// The copy is switched on, so an inactive object can serve as the template. Gives null when the
// prefab or the parent is missing.
rig::GameObject* Copy(rig::GameObject* prefab, rig::GameObject* parent) {
    if (!prefab || !parent) return nullptr;
    rig::GameObject* go = rig::GameObject::Instantiate(prefab, parent->transform());
    go->SetActive(true);
    return go;
}

void ErrorPopup(const char* key) {
    PopupDialog::Show(PopupType::Error, LanguageTranslator::TranslateByKey(key));
}

// A missing object or field reads as empty text, which SendFriendRequest and SendMessage both take
// as nothing to send.
std::string InputText(rig::GameObject* go) {
    auto* field = go ? go->GetComponent<rig::InputField>() : nullptr;
    return field ? field->text() : "";
}

// Blocks the button and swaps its label for the loading circle. SendFriendRequest reads the
// blocked state back as its busy flag, so it matters beyond looks.
void SetButtonLoading(rig::GameObject* button, bool on) {
    if (!button) return;
    if (auto* b = button->GetComponent<rig::Selectable>()) b->SetInteractable(!on);
    if (auto* t = Child(button, "Text")) t->SetActive(!on);
    if (auto* c = Child(button, "LoadingCircle")) c->SetActive(on);
}

}  // namespace

// ---- the screen

void FriendsController::Start() {
    auto user = DataBaseController::localUser();
    if (!user) {
        rig::Debug::LogError("[Friends] the screen opened without a player record");
        return;
    }
    // Has to exist before CreateEvents, which calls through it. When there is no player record it
    // stays null, and the button handlers that need it return early.
    network_ = std::make_unique<FriendsNetwork>(DataBaseController::GetReference(), user);
    CreateEvents();
    network_->SeedCloudInventory();
    // No card counts as drawn yet, so the first GenerateFriendsList makes a plate for each card in
    // the record.
    generatedFriends_ = Friends();
    GenerateFriendsList();
}

// The watch callbacks hold this, so the watches go before the controller does. network_ is
// released last because RemoveEvents still calls through it.
void FriendsController::OnDestroy() {
    RemoveDialogEvents();
    RemoveEvents();
    network_.reset();
}

// Escape closes one level at a time: an open dialog first, the whole screen only when no dialog
// panel is showing.
void FriendsController::Update() {
    if (!rig::Input::GetKeyDown(rig::KeyCode::Escape)) return;
    if (DialogPanel && DialogPanel->activeSelf())
        CloseDialogPanel();
    else
        Close();
}

void FriendsController::CreateEvents() {
    network_->Watch([this] { GenerateFriendsList(); }, {});
}

void FriendsController::RemoveEvents() {
    // Null when Start gave up for want of a player record.
    if (network_) network_->Unwatch();
}

void FriendsController::Close() {
    RemoveDialogEvents();
    RemoveEvents();
    rig::SceneManager::LoadScene(kMainScene);
}

// Draws from the player record and takes no arguments, so the friends watch and the answers to
// requests can all call it. A header shows only while its list has cards.
void FriendsController::GenerateFriendsList() {
    auto user = DataBaseController::localUser();
    if (!user || !user->friends) return;
    const Friends& f = *user->friends;
    Show(FriendsHeader, !f.friends.empty());
    Show(InputFriendsHeader, !f.inputFriends.empty());
    Show(OutputFriendsHeader, !f.outputFriends.empty());
    PlateList(f.friends, generatedFriends_.friends, FriendsPanel.get(), kOpensDialog);
    PlateList(f.inputFriends, generatedFriends_.inputFriends, InputFriends.get(), kOpensAccept);
    PlateList(f.outputFriends, generatedFriends_.outputFriends, OutputFriends.get(), kNoAction);
    Rebuild(Content.get());
}

// Brings a panel in line with cards without building it anew. generated remembers the cards that
// have a plate: a known card's plate is shown again, a new card gets one, and a plate whose card
// is gone is hidden, not destroyed. With generated {A, B} and cards {B, C}, B stays, C is made, A
// is hidden, and generated becomes {A, B, C}.
void FriendsController::PlateList(const std::vector<MiniUser>& cards,
                                  std::vector<MiniUser>& generated, rig::GameObject* panel,
                                  int action) {
    if (!panel) return;
    for (const MiniUser& card : cards) {
        if (Friends::FindCard(generated, card)) {
            // Back after it went: its plate shows again.
            if (auto* plate = Child(panel, card.userName)) plate->SetActive(true);
            continue;
        }
        rig::GameObject* plate = Copy(FriendPlatePrefab.get(), panel);
        if (!plate) return;
        // The object's name is the key: later passes find the plate by it, and FriendPlate reads
        // it to learn whose plate was pressed.
        plate->SetName(card.userName);
        SetAvatar(Child(plate, "Image"), card.avatarId);
        SetText(Child(plate, "Text"), card.userName);
        if (auto* b = plate->GetComponent<rig::Button>()) {
            b->onClick.RemoveAllListeners();
            // The listener keeps a copy, since card refers into a list that may have changed by
            // the time of the press.
            const MiniUser c = card;
            if (action == kOpensDialog)
                b->onClick.AddListener([this, c] { OpenDialog(c.userName); });
            else if (action == kOpensAccept)
                b->onClick.AddListener([this, c] { OpenConfirmPanel(c); });
        }
        Rebuild(plate);
        generated.push_back(card);
    }
    for (const MiniUser& card : generated)
        if (!Friends::FindCard(cards, card))
            if (auto* plate = Child(panel, card.userName)) plate->SetActive(false);
    Rebuild(panel);
}

// Shows at most one of the three notes; null hides them all.
void FriendsController::ShowStatus(rig::GameObject* status) {
    for (auto* s : {UserNotFoundStatus.get(), SentStatus.get(), SearchFailedStatus.get()})
        if (s) s->SetActive(s == status);
}

void FriendsController::SearchLoading(bool on) {
    SetButtonLoading(SearchButton.get(), on);
}

void FriendsController::SendFriendRequest() {
    // A blocked search button means a request is still under way, as SearchLoading blocks it until
    // the answer is in.
    if (!network_ ||
        (SearchButton && !SearchButton->GetComponent<rig::Selectable>()->interactable()))
        return;
    const std::string typed = InputText(SearchInputField.get());
    auto user = network_->user();
    // The player's own name is refused by exact comparison, so another spelling of it, in capitals
    // for instance, is still sent on.
    if (typed.empty() || typed == user->userName) return;
    ShowStatus(nullptr);
    SearchLoading(true);
    network_->SendFriendRequest(typed, [this](FriendsNetwork::RequestResult r) {
        SearchLoading(false);
        switch (r) {
            // No note shows here, since ShowStatus(nullptr) hid them before the request went out.
            case FriendsNetwork::RequestResult::Ignored:
                break;
            case FriendsNetwork::RequestResult::NotFound:
                ShowStatus(UserNotFoundStatus.get());
                break;
            // Both end with a request standing with that player, so they share one note.
            case FriendsNetwork::RequestResult::AlreadySent:
            case FriendsNetwork::RequestResult::Sent:
                ShowStatus(SentStatus.get());
                break;
            case FriendsNetwork::RequestResult::Failed:
                ShowStatus(SearchFailedStatus.get());
                break;
        }
        // Runs after failures too, so the plates follow whatever the record holds now.
        GenerateFriendsList();
    });
}

// Keeps the card for ApplyResultByConfirmPanel, which is told only yes or no.
void FriendsController::OpenConfirmPanel(const MiniUser& card) {
    Show(AcceptInvitationPanel, true);
    SetAvatar(Child(AcceptInvitationPanel.get(), "MainPanel/Avatar"), card.avatarId);
    SetText(Child(AcceptInvitationPanel.get(), "MainPanel/UserName"), card.userName);
    activeConfirmingUser_ = card;
}

// A refusal just hides the panel: no request is made and the friend lists are left as they are. An
// acceptance uses the card stored by OpenConfirmPanel.
void FriendsController::ApplyResultByConfirmPanel(bool confirmed) {
    Show(AcceptInvitationPanel, false);
    if (!confirmed || !network_) return;
    network_->AcceptFriendRequest(activeConfirmingUser_, [this](FriendsNetwork::AcceptResult r) {
        if (r == FriendsNetwork::AcceptResult::Failed) ErrorPopup("friendsAcceptFailed");
        GenerateFriendsList();
    });
}

// ---- dialogs

void FriendsController::OpenDialog(const std::string& userName) {
    // An open dialog has to be closed before another can open. CloseTradePanel gets past this
    // check because OpenTradePanel has hidden the dialog panel.
    if (!network_ || (DialogPanel && DialogPanel->activeSelf())) return;
    auto user = network_->user();
    const MiniUser* card = Friends::FindName(user->friends->friends, userName);
    const auto id = network_->DialogIdFor(userName);
    if (!card || !id) {
        // No reference means no dialog: a private text never goes to the world chat.
        ErrorPopup("friendsNoDialog");
        return;
    }
    Open(*card, *id, false);
    // Trades find their partner in the friend list by this name, and CloseTradePanel uses it to
    // open the same dialog again.
    activeDialogOponentUserName_ = userName;
}

// Uses the same panel as a private dialog, with a fixed card and id. OpenTradePanel refuses that
// id, so no trade can start from here.
void FriendsController::OpenWorldChat() {
    if (!network_ || (DialogPanel && DialogPanel->activeSelf())) return;
    Open(WorldChatCard(), kWorldChatId, true);
    activeDialogOponentUserName_ = WorldChatCard().userName;
}

// Puts the panel into its loading state and asks for the dialog; the rest happens in the answer.
// The old dialog is cleared first, so nothing of it can show under the new name.
void FriendsController::Open(const MiniUser& card, int id, bool world) {
    ClearDialogHistory();
    Show(MessagesPanel, false);
    Show(NoMessagePanel, false);
    Show(DialogLoadingCircle, true);
    Show(DialogPanel, true);
    ShowBars(true, false, false);
    Show(WorldChatInfoPanel, world);
    Show(UserInfoPanel, !world);
    Show(TradeButton, !world);  // no trades in the world chat
    if (!world) {
        SetAvatar(Child(UserInfoPanel.get(), "Avatar"), card.avatarId);
        SetText(Child(UserInfoPanel.get(), "NickName"), card.userName);
    }
    activeDialogReference_ = id;
    // Each opening takes a new number, and closing the dialog or going to the trade panel raises
    // it as well. A dialog opened as 4 and closed at once leaves the counter at 5, so the answer
    // that still carries 4 is dropped.
    const int generation = ++dialogGeneration_;
    network_->ReadDialog(id, [this, id, generation](std::optional<Dialog> read) {
        if (generation != dialogGeneration_) return;  // closed or opened anew meanwhile
        // The panel closes again after a failed read. SendMessage needs an active panel, so
        // nothing can be written into a dialog that was not read.
        if (!read) {
            Show(DialogLoadingCircle, false);
            ErrorPopup("friendsDialogFailed");
            CloseDialogPanel();
            return;
        }
        *activeDialog_ = std::move(*read);
        // The watch starts before the first drawing. Until dialogDrawn_ is set its messages get no
        // bubble here, and GenerateActiveDialog later draws what activeDialog_ holds by then.
        receiveMessageEvent_ = network_->WatchDialog(id, activeDialog_, [this](const Message& m) {
            if (dialogDrawn_) GenerateInputMessage(m);
            Rebuild(MessagesPanel.get());
        });
        StartCoroutine(DrawLater(generation));
    });
}

// Leaves the loading circle up for half a second before drawing. The number is compared after the
// wait, because the dialog may have been closed or replaced during it.
rig::Routine FriendsController::DrawLater(int generation) {
    co_await rig::Wait{0.5f};
    if (generation == dialogGeneration_) GenerateActiveDialog();
}

// Drops the watch first, then sets up a new Dialog object instead of emptying the old one: a
// request that was handed the old pointer can't write into the new dialog. Both records of what
// was drawn are cleared together with the bubbles, or the key check would leave messages out.
void FriendsController::ClearDialogHistory() {
    RemoveDialogEvents();
    activeDialog_ = std::make_shared<Dialog>();
    generatedDialog_ = Dialog();
    activeDialogObjects_.clear();
    activeTrade_.reset();
    dialogDrawn_ = false;
    DestroyChildren(MessagesPanel.get());
}

// Draws the whole dialog in the order of GetMessagesList, own messages on one side and the others'
// on the other, told apart by user name.
void FriendsController::GenerateActiveDialog() {
    bool anyText = false;
    for (auto& [key, m] : activeDialog_->messages)
        anyText = anyText || m.messageType == DialogMessageType::Text;
    // Trades alone count as no text, so the note shows first and FinishMessage hides it as soon as
    // a bubble is drawn. The loading circle is hidden here because an empty dialog never reaches
    // the Generate methods, which hide it otherwise.
    if (!anyText) {
        Show(NoMessagePanel, true);
        Show(DialogLoadingCircle, false);
    }
    const MiniUser own = network_->OwnCard();
    for (const Message& m : activeDialog_->GetMessagesList()) {
        if (m.sender.userName == own.userName)
            GenerateOutputMessage(m);
        else
            GenerateInputMessage(m);
    }
    // Set only after the loop, so that the watch can't put a new message ahead of the history.
    dialogDrawn_ = true;
    Show(MessagesPanel, true);
    Rebuild(MessagesPanel.get());
}

// The calls in this class switch on exactly one bar: the text field, the answer to an incoming
// offer, or the player's own offer. A pending offer thus takes the text field's place.
void FriendsController::ShowBars(bool input, bool incomingOffer, bool outgoingOffer) {
    Show(InputFieldComplementPanel, input);
    Show(InputTradeComplementPanel, incomingOffer);
    Show(OutputTradeComplementPanel, outgoingOffer);
}

void FriendsController::Spacer() {
    Copy(SpaceMessagePrefab.get(), MessagesPanel.get());
}

// An empty path leaves that part out: own texts have no avatar, settled trades neither text nor
// avatar. The bubble is added to activeDialogObjects_, but spacers are not, so the last entry
// there is always a message.
void FriendsController::Bubble(rig::GameObject* prefab, const Message& message,
                               const std::string& textPath, const std::string& avatarPath) {
    rig::GameObject* bubble = Copy(prefab, MessagesPanel.get());
    if (!bubble) return;
    bubble->SetName(message.Key());
    if (!textPath.empty()) SetText(Child(bubble, textPath), message.messageText.value_or(""));
    if (!avatarPath.empty()) SetAvatar(Child(bubble, avatarPath), message.sender.avatarId);
    activeDialogObjects_.push_back(rig::Ref<rig::GameObject>(bubble));
}

// Records the message as drawn. Pending offers don't come through here, so their key stays free
// and the settled offer can still get its bubble.
void FriendsController::FinishMessage(const Message& message) {
    Show(MessagesPanel, true);
    Show(NoMessagePanel, false);
    generatedDialog_.AddMessage(message);
}

// Draws one of the player's own messages, both from the history and right after sending. What came
// before is taken from generatedDialog_, the messages already drawn, and not from the dialog
// itself.
void FriendsController::GenerateOutputMessage(const Message& message) {
    Show(DialogLoadingCircle, false);
    if (generatedDialog_.messages.count(message.Key())) return;  // drawn once
    const bool hasPrevious = generatedDialog_.Count() > 0;
    const Message previous = hasPrevious ? generatedDialog_.GetLastMesssage() : Message();
    // A gap goes in where the sender changes, except between two trades. A friend's text followed
    // by an own text gets a gap; two own texts, or a friend's trade and then an own trade, do not.
    if (hasPrevious && !(previous.sender == message.sender) &&
        !(previous.messageType == DialogMessageType::Trade &&
          message.messageType == DialogMessageType::Trade))
        Spacer();
    switch (message.messageType) {
        case DialogMessageType::Text:
            Bubble(OutputMessagePrefab.get(), message, "Message Panel/Message Text", "");
            // The field is emptied only when the text is drawn, so after a failed send the player
            // still has what he typed.
            if (auto* f = MessageInputField ? MessageInputField->GetComponent<rig::InputField>()
                                            : nullptr)
                f->SetTextWithoutNotify("");
            ShowBars(true, false, false);
            FinishMessage(message);
            break;
        case DialogMessageType::Trade:
            // A pending offer is shown by its bar alone and gets no bubble. It becomes
            // activeTrade_ until it is settled or the dialog is cleared.
            if (message.IsPendingTrade()) {
                activeTrade_ = message.trade;
                ShowBars(false, false, true);
            } else if (message.trade) {
                // Any status other than Accepted is drawn as cancelled, as pending offers were
                // dealt with above.
                Bubble(message.trade->status == TradeStatus::Accepted ? TradeAcceptedPrefab.get()
                                                                      : TradeCanceledPrefab.get(),
                       message, "", "");
                FinishMessage(message);
            }
            break;
        default:
            break;
    }
    Rebuild(MessagesPanel.get());
}

// Draws a message from someone else, from the history or from the watch. It differs from the
// output side in its spacing and in the avatar, which stands only beside the last text of a run.
void FriendsController::GenerateInputMessage(const Message& message) {
    Show(DialogLoadingCircle, false);
    if (generatedDialog_.messages.count(message.Key())) return;
    const bool hasPrevious = generatedDialog_.Count() > 0;
    const Message previous = hasPrevious ? generatedDialog_.GetLastMesssage() : Message();
    const bool isText = message.messageType == DialogMessageType::Text;
    if (hasPrevious) {
        // A trade gets a gap before it whoever sent it, unless it follows another trade.
        if (!isText) {
            if (!(previous.messageType == DialogMessageType::Trade &&
                  message.messageType == DialogMessageType::Trade))
                Spacer();
        } else if (previous.messageType == DialogMessageType::Text &&
                   previous.sender == message.sender) {
            // The same sender goes on writing, so the avatar moves down: the bubble before loses
            // its picture and the new one shows its own. After three texts in a row only the third
            // has it.
            if (!activeDialogObjects_.empty())
                if (auto* img = Child(activeDialogObjects_.back().get(), "Panel/Image"))
                    img->SetActive(false);
        } else {
            Spacer();
        }
    }
    switch (message.messageType) {
        case DialogMessageType::Text:
            Bubble(InputMessagePrefab.get(), message, "Panel/Message Panel/Message Text",
                   "Panel/Image");
            ShowBars(true, false, false);
            FinishMessage(message);
            break;
        case DialogMessageType::Trade:
            if (message.IsPendingTrade()) {
                activeTrade_ = message.trade;
                ShowBars(false, true, false);
            } else if (message.trade) {
                Bubble(message.trade->status == TradeStatus::Accepted ? TradeAcceptedPrefab.get()
                                                                      : TradeCanceledPrefab.get(),
                       message, "", "");
                // The offer is settled, so the text field comes back in place of the offer's bar.
                ShowBars(true, false, false);
                FinishMessage(message);
            }
            break;
        default:
            break;
    }
    Rebuild(MessagesPanel.get());
}

// Sends one text at a time: sending_ stays set until the answer, even if the dialog is closed
// meanwhile.
void FriendsController::SendMessage() {
    if (!network_ || sending_ || !DialogPanel || !DialogPanel->activeSelf()) return;
    const std::string text = InputText(MessageInputField.get());
    if (text.empty()) return;
    // size() counts bytes, not letters: in UTF-8 an "é" takes two, so a text with accents reaches
    // the limit with fewer letters.
    if (text.size() > FriendsNetwork::kMaxMessageBytes) {
        ErrorPopup("friendsMessageTooLong");
        return;
    }
    sending_ = true;
    SetButtonLoading(DialogSubmitButton.get(), true);
    const int generation = dialogGeneration_;
    network_->SendText(activeDialogReference_, activeDialog_, text, DialogMessagesStorageCount,
                       [this, generation](std::optional<Message> sent) {
                           // The busy state is lifted before the number is compared. The button is
                           // shared by all dialogs and would stay blocked in the next one if a
                           // late answer returned first.
                           sending_ = false;
                           SetButtonLoading(DialogSubmitButton.get(), false);
                           if (generation != dialogGeneration_) return;
                           if (!sent) {
                               ErrorPopup("friendsMessageFailed");
                               return;
                           }
                           // Draws the message the network gives back, not the typed text, so it
                           // is recorded under its real key. Should that key arrive again, the
                           // check in the Generate methods stops a second bubble.
                           GenerateOutputMessage(*sent);
                       });
}

void FriendsController::RemoveDialogEvents() {
    receiveMessageEvent_.reset();
}

// Raising the number makes an unanswered read, a waiting DrawLater and a late send answer stand
// aside, so none of them draws into the hidden panel.
void FriendsController::CloseDialogPanel() {
    ++dialogGeneration_;
    RemoveDialogEvents();
    Show(DialogPanel, false);
}

// ---- friend trades

namespace {

// The hash list of a part kind by its key; none for the kinds that are never traded.
std::vector<std::string>* TradeList(Caseworks::Data::ItemHashesStack& s, const std::string& kind) {
    // Each row has a key and, as a static of its type, a pointer to the member list. decay_t
    // strips the reference and const so that this static can be named. The result points into s
    // and is good only while s lives.
    std::vector<std::string>* list = nullptr;
    Caseworks::Data::ForEachOwnedKind([&](const auto& row) {
        if (row.key == kind) list = &(s.*std::decay_t<decltype(row)>::inHashes);
    });
    return list;
}

// The keys of the traded lists, in the trade lists' order.
std::vector<std::string> TradeKinds() {
    std::vector<std::string> keys;
    Caseworks::Data::ForEachKindInTradeOrder([&](const auto& row) { keys.emplace_back(row.key); });
    return keys;
}

// Joins maker and model with a space when both are there: "RMD" and "X1" give "RMD X1", a model
// alone gives "X1", and a part with neither is shown by its hash. The part has to be a JSON
// object, as value() throws on other types; FillSide checks this first.
std::string PartLabel(const nlohmann::json& part) {
    std::string label = part.value("manufacturer", "");
    const std::string model = part.value("model", "");
    if (!model.empty()) label += (label.empty() ? "" : " ") + model;
    return label.empty() ? part.value("hwHash", "") : label;
}

}  // namespace

// trading_ is what the trade handlers test; the buttons only make it visible. Whoever turns it on
// has to turn it off in the answer, failures included, or the trade handlers stay blocked.
void FriendsController::TradeBusy(bool on) {
    trading_ = on;
    SetButtonLoading(SendButton.get(), on);
    if (auto* img = Child(SendButton.get(), "Image")) img->SetActive(!on);
    if (ConfirmButtonsPanel)
        for (auto* name : {"AcceptButton", "DeclineButton"})
            if (auto* b = Child(ConfirmButtonsPanel.get(), name))
                if (auto* sel = b->GetComponent<rig::Selectable>()) sel->SetInteractable(!on);
}

// The common start of making an offer and viewing one. partner is filled only when the result is
// true. The dialog's id, content and partner name are kept, since sending, accepting and the way
// back to the dialog need them.
bool FriendsController::OpenTradePanel(MiniUser& partner) {
    if (!network_ || activeDialogReference_ == kWorldChatId) return false;
    const MiniUser* card =
        Friends::FindName(network_->user()->friends->friends, activeDialogOponentUserName_);
    if (!card) {
        ErrorPopup("friendsNoDialog");
        return false;
    }
    // Copied, because card points into the friend list, which can change while the panel is open.
    partner = *card;
    // The dialog isn't watched while the trade panel is up, and its answers still on their way are
    // dropped. CloseTradePanel starts both afresh through OpenDialog.
    RemoveDialogEvents();
    ++dialogGeneration_;
    Show(DialogPanel, false);
    Show(tradePanel, true);
    SetAvatar(tradeFriendAvatar.get(), partner.avatarId);
    SetAvatar(tradeOwnAvatar.get(), network_->user()->avatarId);
    SetText(tradeFriendUserName.get(), partner.userName);
    SetText(tradeOwnUserName.get(), network_->user()->userName);
    DestroyChildren(FriendItemListContent.get());
    DestroyChildren(OwnItemListContent.get());
    // Each list stays hidden behind its loading circle until FillSide has filled it.
    Show(FriendItemListContent, false);
    Show(OwnItemListContent, false);
    Show(FriendItemListLoadingCircle, true);
    Show(OwnItemListLoadingCircle, true);
    TradeBusy(false);
    return true;
}

// Makes a card for each tradable part in one player's inventory, where each kind is an array of
// objects with a "hwHash". own tells whose side it is. With viewing set, only the offer's parts
// appear, marked and fixed; otherwise a press puts a part into the offer or takes it out.
void FriendsController::FillSide(const nlohmann::json& inventory, rig::GameObject* content,
                                 rig::GameObject* loading, bool own, bool viewing) {
    if (!content) return;
    static const std::vector<std::string> kTradeKinds = TradeKinds();
    for (const std::string& kind : kTradeKinds) {
        auto list = inventory.find(kind);
        // A kind the player has none of may be missing altogether, so it is passed over, as are
        // entries without a text hash below.
        if (list == inventory.end() || !list->is_array()) continue;
        for (const auto& part : *list) {
            if (!part.is_object() || !part.contains("hwHash") || !part["hwHash"].is_string())
                continue;
            const std::string hash = part["hwHash"].get<std::string>();
            // The sides are the reverse of the press handler's. An offer is written from its
            // sender's view, own parts in inItems; seen by the one who receives it, his own parts
            // are therefore in outItems.
            if (viewing) {
                // The offer's parts only: what the partner gives, what he asks of the player.
                auto* named = TradeList(own ? activeTrade_->outItems : activeTrade_->inItems, kind);
                if (!named || std::find(named->begin(), named->end(), hash) == named->end())
                    continue;
            }
            rig::GameObject* card = Copy(TradeItemPrefab.get(), content);
            if (!card) return;
            card->SetName(std::string(kind) + "-" + hash);
            SetText(Child(card, "Text"), PartLabel(part));
            Show(rig::Ref<rig::GameObject>(Child(card, "Mark")), viewing);
            if (viewing) continue;
            if (auto* b = card->GetComponent<rig::Button>()) {
                // The handler keeps copies of the kind and hash but looks up activeTrade_ at the
                // press, so it works on the offer being made then. Presses while an offer is being
                // sent are ignored.
                const std::string k = kind;
                rig::Ref<rig::GameObject> self(card);
                b->onClick.AddListener([this, k, hash, own, self] {
                    if (!activeTrade_ || trading_) return;
                    auto* l = TradeList(own ? activeTrade_->inItems : activeTrade_->outItems, k);
                    if (!l) return;
                    // The offer's list decides, and the mark follows it: the first press adds the
                    // hash and shows the mark, the second removes it and hides the mark.
                    const bool marked = std::find(l->begin(), l->end(), hash) != l->end();
                    if (marked)
                        std::erase(*l, hash);
                    else
                        l->push_back(hash);
                    if (auto* mark = Child(self.get(), "Mark")) mark->SetActive(!marked);
                });
            }
        }
    }
    // The list shows only now that it is full, and is laid out after it has been switched on.
    content->SetActive(true);
    if (loading) loading->SetActive(false);
    Rebuild(content);
}

// An offer already waiting in this dialog blocks a new one before the panel opens. The network can
// still answer Pending when the offer is sent, in case one has come in since.
void FriendsController::CreateNewTrade() {
    if (!network_ || trading_) return;
    if (FriendsNetwork::PendingOffer(*activeDialog_)) {
        PopupDialog::Show(
            PopupType::Error,
            "You have already pending trade offer. Please wait the trade offer result");
        return;
    }
    MiniUser partner;
    if (!OpenTradePanel(partner)) return;
    // Made only once the panel is open, so a refusal leaves activeTrade_ as it was. It has to be
    // in place before the player can press a card.
    activeTrade_ = std::make_shared<Caseworks::Data::Trade>();
    LoadBothSides(partner, false);
}

// Reads both inventories side by side. Each answer fills its own list, so they may come in either
// order. reviewing picks the accept and decline buttons over the send button and makes the cards
// fixed.
void FriendsController::LoadBothSides(const MiniUser& partner, bool reviewing) {
    Show(ConfirmButtonsPanel, reviewing);
    Show(SendButton, !reviewing);
    // Opening or closing the panel raises this number. Inventories asked for under 2 are dropped
    // once it is 3, so a former partner's parts can't land in the new lists.
    const int generation = ++tradeGeneration_;
    network_->ReadInventory(network_->user()->userHash, [this, generation, reviewing](auto inv) {
        if (generation == tradeGeneration_ && inv)
            FillSide(*inv, OwnItemListContent.get(), OwnItemListLoadingCircle.get(), true,
                     reviewing);
    });
    network_->ReadInventory(partner.userHash, [this, generation, reviewing](auto inv) {
        if (generation == tradeGeneration_ && inv)
            FillSide(*inv, FriendItemListContent.get(), FriendItemListLoadingCircle.get(), false,
                     reviewing);
    });
}

void FriendsController::SendTrade() {
    if (!network_ || !activeTrade_ || trading_) return;  // a second press while busy does nothing
    // Only a wholly empty offer is turned back. Parts on one side are enough: 2 + 0 = 2 goes
    // through as a gift or a plain request.
    if (activeTrade_->inItems.ItemsCount() + activeTrade_->outItems.ItemsCount() == 0) {
        PopupDialog::Show(PopupType::Error, "Please select atleast 1 item to trade");
        return;
    }
    TradeBusy(true);
    // Taken now and handed along, so the read and the offer go to the same dialog.
    const int dialogId = activeDialogReference_;
    // The offer's key comes from the dialog as it is now, not the copy from before the panel.
    network_->ReadDialog(dialogId, [this, dialogId](std::optional<Dialog> fresh) {
        if (!fresh) {
            TradeBusy(false);
            ErrorPopup("friendsTradeFailed");
            return;
        }
        *activeDialog_ = std::move(*fresh);
        network_->SendTradeOffer(
            dialogId, activeDialog_, *activeTrade_, DialogMessagesStorageCount,
            [this](FriendsNetwork::OfferResult r) {
                TradeBusy(false);
                // Pending is told and then falls through to closing the panel, so the dialog is
                // opened again with the offer that stood in the way. Failed returns early, which
                // keeps the panel and the chosen parts for another try.
                if (r == FriendsNetwork::OfferResult::Pending)
                    PopupDialog::Show(
                        PopupType::Error,
                        "You have already pending trade offer. Please wait the trade offer result");
                if (r == FriendsNetwork::OfferResult::Failed) {
                    ErrorPopup("friendsTradeFailed");
                    return;
                }
                CloseTradePanel();
            });
    });
}

// Drops inventories still on their way, then reopens the partner's dialog. That reads it anew, so
// the outcome of the trade is drawn from the stored dialog and not from what this screen
// remembers.
void FriendsController::CloseTradePanel() {
    ++tradeGeneration_;
    TradeBusy(false);
    Show(tradePanel, false);
    OpenDialog(activeDialogOponentUserName_);
}

void FriendsController::OpenInputTrade() {
    if (!network_ || trading_ || !FriendsNetwork::PendingOffer(*activeDialog_)) return;
    // Shares the dialog's own trade object. FillSide reads it when viewing, so it has to be set
    // before LoadBothSides; cards in that mode have no press handler and leave it unchanged.
    activeTrade_ = FriendsNetwork::PendingOffer(*activeDialog_)->trade;
    MiniUser partner;
    if (!OpenTradePanel(partner)) return;
    LoadBothSides(partner, true);
}

void FriendsController::AcceptTrade() {
    if (!network_ || trading_) return;
    // Looked up again by name, so a partner who has left the friend list since the panel opened
    // ends it here, before anything is marked busy.
    const MiniUser* partner =
        Friends::FindName(network_->user()->friends->friends, activeDialogOponentUserName_);
    if (!partner) return;
    TradeBusy(true);
    network_->AcceptTrade(activeDialogReference_, activeDialog_, *partner,
                          [this](FriendsNetwork::TradeResult r) {
                              TradeBusy(false);
                              // After NotHeld and Gone the panel still closes, and the reopened
                              // dialog shows how the offer stands now.
                              if (r == FriendsNetwork::TradeResult::NotHeld)
                                  ErrorPopup("friendsTradeNotHeld");
                              if (r == FriendsNetwork::TradeResult::Gone)
                                  ErrorPopup("friendsTradeGone");
                              if (r == FriendsNetwork::TradeResult::Failed) {
                                  ErrorPopup("friendsTradeFailed");
                                  return;  // the panel stays, usable again
                              }
                              CloseTradePanel();
                          });
}

// Turns down the offer being viewed. Only a failure keeps the panel open; any other result goes
// back to the dialog, which is read anew.
void FriendsController::DeclineTrade() {
    if (!network_ || trading_) return;
    TradeBusy(true);
    network_->DeclineTrade(activeDialogReference_, activeDialog_,
                           [this](FriendsNetwork::TradeResult r) {
                               TradeBusy(false);
                               if (r == FriendsNetwork::TradeResult::Failed) {
                                   ErrorPopup("friendsTradeFailed");
                                   return;
                               }
                               CloseTradePanel();
                           });
}

// Withdraws the player's own offer straight from the dialog. It sets trading_ itself instead of
// calling TradeBusy, because the button to block is a different one.
void FriendsController::DeclineOutputTrade() {
    if (!network_ || trading_) return;
    trading_ = true;
    SetButtonLoading(DeclineOutputTradeButton.get(), true);
    if (auto* img = Child(DeclineOutputTradeButton.get(), "Image")) img->SetActive(false);
    const int generation = dialogGeneration_;
    network_->DeclineTrade(activeDialogReference_, activeDialog_,
                           [this, generation](FriendsNetwork::TradeResult r) {
                               // The button is put right before the number is compared, since it
                               // serves every dialog, not just the one the offer was in.
                               trading_ = false;
                               SetButtonLoading(DeclineOutputTradeButton.get(), false);
                               if (auto* img = Child(DeclineOutputTradeButton.get(), "Image"))
                                   img->SetActive(true);
                               if (generation != dialogGeneration_) return;
                               if (r == FriendsNetwork::TradeResult::Failed) {
                                   ErrorPopup("friendsTradeFailed");
                                   return;
                               }
                               // The text field returns first, then the dialog's last message is
                               // drawn. An offer drawn as pending was never recorded, so its key
                               // doesn't stop the settled bubble; a message already recorded is
                               // not drawn twice.
                               ShowBars(true, false, false);
                               if (activeDialog_->Count() > 0)
                                   GenerateOutputMessage(activeDialog_->GetLastMesssage());
                           });
}

// ---- plates

void FriendPlate::OpenDialog() {
    // The controller is looked for on the object named "Canvas". The plate passes on its own name,
    // which PlateList set to the user name.
    rig::GameObject* canvas = rig::GameObject::Find("Canvas");
    if (auto* c = canvas ? canvas->GetComponent<FriendsController>() : nullptr)
        c->OpenDialog(gameObject()->name());
}

void FriendPlate::OpenConfirmPanel() {
    rig::GameObject* canvas = rig::GameObject::Find("Canvas");
    auto* c = canvas ? canvas->GetComponent<FriendsController>() : nullptr;
    auto user = DataBaseController::localUser();
    // The accept panel needs the whole card, avatar included, so it is looked up by name among the
    // incoming requests. Without a match no panel opens.
    if (c && user && user->friends)
        for (const MiniUser& card : user->friends->inputFriends)
            if (card.userName == gameObject()->name()) c->OpenConfirmPanel(card);
    rig::Debug::Log("Confirmation Panel Opened");
}

void FriendsComponents::Register() {
    // The scene's layout fix (a plate's hide animation is the expected caller): the three
    // lists laid out again.
    EditorHelper::fixFriendsPanelLayoutGroup = [](rig::GameObject* canvas) {
        // Panels that are not set come through as null, which Rebuild skips.
        if (auto* c = canvas ? canvas->GetComponent<FriendsController>() : nullptr)
            for (auto* panel :
                 {c->FriendsPanel.get(), c->InputFriends.get(), c->OutputFriends.get()})
                Rebuild(panel);
    };
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<FriendsController>();
    ComponentTypes::Register<FriendPlate>();
    // The methods are registered under strings, so renaming one in the code doesn't change the
    // name it is called by; the two have to be kept in step by hand.
    Methods::Register<FriendsController>("SendFriendRequest",
                                         &FriendsController::SendFriendRequest);
    Methods::Register<FriendsController>("ApplyResultByConfirmPanel",
                                         &FriendsController::ApplyResultByConfirmPanel);
    Methods::Register<FriendsController>("Close", &FriendsController::Close);
    Methods::Register<FriendsController>("OpenWorldChat", &FriendsController::OpenWorldChat);
    Methods::Register<FriendsController>("SendMessage", &FriendsController::SendMessage);
    Methods::Register<FriendsController>("CloseDialogPanel", &FriendsController::CloseDialogPanel);
    Methods::Register<FriendsController>("CreateNewTrade", &FriendsController::CreateNewTrade);
    Methods::Register<FriendsController>("SendTrade", &FriendsController::SendTrade);
    Methods::Register<FriendsController>("CloseTradePanel", &FriendsController::CloseTradePanel);
    Methods::Register<FriendsController>("OpenInputTrade", &FriendsController::OpenInputTrade);
    Methods::Register<FriendsController>("AcceptTrade", &FriendsController::AcceptTrade);
    Methods::Register<FriendsController>("DeclineTrade", &FriendsController::DeclineTrade);
    Methods::Register<FriendsController>("DeclineOutputTrade",
                                         &FriendsController::DeclineOutputTrade);
    Methods::Register<FriendPlate>("OpenDialog", &FriendPlate::OpenDialog);
    Methods::Register<FriendPlate>("OpenConfirmPanel", &FriendPlate::OpenConfirmPanel);
}

}  // namespace Caseworks::Social
