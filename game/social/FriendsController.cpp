#include "game/social/FriendsController.h"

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
enum PlateAction { kOpensDialog, kOpensAccept, kNoAction };

void Show(const rig::Ref<rig::GameObject>& ref, bool on) {
    if (rig::GameObject* go = ref.get()) go->SetActive(on);
}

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

void SetAvatar(rig::GameObject* go, int avatarId) {
    if (!go) return;
    if (auto* img = go->GetComponent<rig::Image>())
        img->sprite =
            rig::Resources::Load<rig::Sprite>("Sprites/Avatars/" + std::to_string(avatarId));
}

void Rebuild(rig::GameObject* go) {
    if (!go) return;
    if (auto* rt = dynamic_cast<rig::RectTransform*>(go->transform()))
        rig::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

void DestroyChildren(rig::GameObject* go) {
    if (!go) return;
    rig::Transform* t = go->transform();
    for (int i = t->childCount() - 1; i >= 0; --i)
        rig::Object::Destroy(t->GetChild(i)->gameObject());
}

rig::GameObject* Copy(rig::GameObject* prefab, rig::GameObject* parent) {
    if (!prefab || !parent) return nullptr;
    rig::GameObject* go = rig::GameObject::Instantiate(prefab, parent->transform());
    go->SetActive(true);
    return go;
}

void ErrorPopup(const char* key) {
    PopupDialog::Show(PopupType::Error, LanguageTranslator::TranslateByKey(key));
}

std::string InputText(rig::GameObject* go) {
    auto* field = go ? go->GetComponent<rig::InputField>() : nullptr;
    return field ? field->text() : "";
}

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
    network_ = std::make_unique<FriendsNetwork>(DataBaseController::GetReference(), user);
    CreateEvents();
    generatedFriends_ = Friends();
    GenerateFriendsList();
}

void FriendsController::OnDestroy() {
    RemoveDialogEvents();
    RemoveEvents();
    network_.reset();
}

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
    if (network_) network_->Unwatch();
}

void FriendsController::Close() {
    RemoveDialogEvents();
    RemoveEvents();
    rig::SceneManager::LoadScene(kMainScene);
}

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
        plate->SetName(card.userName);
        SetAvatar(Child(plate, "Image"), card.avatarId);
        SetText(Child(plate, "Text"), card.userName);
        if (auto* b = plate->GetComponent<rig::Button>()) {
            b->onClick.RemoveAllListeners();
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

void FriendsController::ShowStatus(rig::GameObject* status) {
    for (auto* s : {UserNotFoundStatus.get(), SentStatus.get(), SearchFailedStatus.get()})
        if (s) s->SetActive(s == status);
}

void FriendsController::SearchLoading(bool on) {
    SetButtonLoading(SearchButton.get(), on);
}

void FriendsController::SendFriendRequest() {
    if (!network_ ||
        (SearchButton && !SearchButton->GetComponent<rig::Selectable>()->interactable()))
        return;
    const std::string typed = InputText(SearchInputField.get());
    auto user = network_->user();
    if (typed.empty() || typed == user->userName) return;
    ShowStatus(nullptr);
    SearchLoading(true);
    network_->SendFriendRequest(typed, [this](FriendsNetwork::RequestResult r) {
        SearchLoading(false);
        switch (r) {
            case FriendsNetwork::RequestResult::Ignored:
                break;
            case FriendsNetwork::RequestResult::NotFound:
                ShowStatus(UserNotFoundStatus.get());
                break;
            case FriendsNetwork::RequestResult::AlreadySent:
            case FriendsNetwork::RequestResult::Sent:
                ShowStatus(SentStatus.get());
                break;
            case FriendsNetwork::RequestResult::Failed:
                ShowStatus(SearchFailedStatus.get());
                break;
        }
        GenerateFriendsList();
    });
}

void FriendsController::OpenConfirmPanel(const MiniUser& card) {
    Show(AcceptInvitationPanel, true);
    SetAvatar(Child(AcceptInvitationPanel.get(), "MainPanel/Avatar"), card.avatarId);
    SetText(Child(AcceptInvitationPanel.get(), "MainPanel/UserName"), card.userName);
    activeConfirmingUser_ = card;
}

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
    activeDialogOponentUserName_ = userName;
}

void FriendsController::OpenWorldChat() {
    if (!network_ || (DialogPanel && DialogPanel->activeSelf())) return;
    Open(WorldChatCard(), kWorldChatId, true);
    activeDialogOponentUserName_ = WorldChatCard().userName;
}

void FriendsController::Open(const MiniUser& card, int id, bool world) {
    ClearDialogHistory();
    Show(MessagesPanel, false);
    Show(NoMessagePanel, false);
    Show(DialogLoadingCircle, true);
    Show(DialogPanel, true);
    ShowBars(true, false, false);
    Show(WorldChatInfoPanel, world);
    Show(UserInfoPanel, !world);
    if (!world) {
        SetAvatar(Child(UserInfoPanel.get(), "Avatar"), card.avatarId);
        SetText(Child(UserInfoPanel.get(), "NickName"), card.userName);
    }
    activeDialogReference_ = id;
    const int generation = ++dialogGeneration_;
    network_->ReadDialog(id, [this, id, generation](std::optional<Dialog> read) {
        if (generation != dialogGeneration_) return;  // closed or opened anew meanwhile
        if (!read) {
            Show(DialogLoadingCircle, false);
            ErrorPopup("friendsDialogFailed");
            CloseDialogPanel();
            return;
        }
        *activeDialog_ = std::move(*read);
        receiveMessageEvent_ = network_->WatchDialog(id, activeDialog_, [this](const Message& m) {
            if (dialogDrawn_) GenerateInputMessage(m);
            Rebuild(MessagesPanel.get());
        });
        StartCoroutine(DrawLater(generation));
    });
}

rig::Routine FriendsController::DrawLater(int generation) {
    co_await rig::Wait{0.5f};
    if (generation == dialogGeneration_) GenerateActiveDialog();
}

void FriendsController::ClearDialogHistory() {
    RemoveDialogEvents();
    activeDialog_ = std::make_shared<Dialog>();
    generatedDialog_ = Dialog();
    activeDialogObjects_.clear();
    activeTrade_.reset();
    dialogDrawn_ = false;
    DestroyChildren(MessagesPanel.get());
}

void FriendsController::GenerateActiveDialog() {
    bool anyText = false;
    for (auto& [key, m] : activeDialog_->messages)
        anyText = anyText || m.messageType == DialogMessageType::Text;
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
    dialogDrawn_ = true;
    Show(MessagesPanel, true);
    Rebuild(MessagesPanel.get());
}

void FriendsController::ShowBars(bool input, bool incomingOffer, bool outgoingOffer) {
    Show(InputFieldComplementPanel, input);
    Show(InputTradeComplementPanel, incomingOffer);
    Show(OutputTradeComplementPanel, outgoingOffer);
}

void FriendsController::Spacer() {
    Copy(SpaceMessagePrefab.get(), MessagesPanel.get());
}

void FriendsController::Bubble(rig::GameObject* prefab, const Message& message,
                               const std::string& textPath, const std::string& avatarPath) {
    rig::GameObject* bubble = Copy(prefab, MessagesPanel.get());
    if (!bubble) return;
    bubble->SetName(message.Key());
    if (!textPath.empty()) SetText(Child(bubble, textPath), message.messageText.value_or(""));
    if (!avatarPath.empty()) SetAvatar(Child(bubble, avatarPath), message.sender.avatarId);
    activeDialogObjects_.push_back(rig::Ref<rig::GameObject>(bubble));
}

void FriendsController::FinishMessage(const Message& message) {
    Show(MessagesPanel, true);
    Show(NoMessagePanel, false);
    generatedDialog_.AddMessage(message);
}

void FriendsController::GenerateOutputMessage(const Message& message) {
    Show(DialogLoadingCircle, false);
    if (generatedDialog_.messages.count(message.Key())) return;  // drawn once
    const bool hasPrevious = generatedDialog_.Count() > 0;
    const Message previous = hasPrevious ? generatedDialog_.GetLastMesssage() : Message();
    if (hasPrevious && !(previous.sender == message.sender) &&
        !(previous.messageType == DialogMessageType::Trade &&
          message.messageType == DialogMessageType::Trade))
        Spacer();
    switch (message.messageType) {
        case DialogMessageType::Text:
            Bubble(OutputMessagePrefab.get(), message, "Message Panel/Message Text", "");
            if (auto* f = MessageInputField ? MessageInputField->GetComponent<rig::InputField>()
                                            : nullptr)
                f->SetTextWithoutNotify("");
            ShowBars(true, false, false);
            FinishMessage(message);
            break;
        case DialogMessageType::Trade:
            if (message.IsPendingTrade()) {
                activeTrade_ = message.trade;
                ShowBars(false, false, true);
            } else if (message.trade) {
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

void FriendsController::GenerateInputMessage(const Message& message) {
    Show(DialogLoadingCircle, false);
    if (generatedDialog_.messages.count(message.Key())) return;
    const bool hasPrevious = generatedDialog_.Count() > 0;
    const Message previous = hasPrevious ? generatedDialog_.GetLastMesssage() : Message();
    const bool isText = message.messageType == DialogMessageType::Text;
    if (hasPrevious) {
        if (!isText) {
            if (!(previous.messageType == DialogMessageType::Trade &&
                  message.messageType == DialogMessageType::Trade))
                Spacer();
        } else if (previous.messageType == DialogMessageType::Text &&
                   previous.sender == message.sender) {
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
                ShowBars(true, false, false);
                FinishMessage(message);
            }
            break;
        default:
            break;
    }
    Rebuild(MessagesPanel.get());
}

void FriendsController::SendMessage() {
    if (!network_ || sending_ || !DialogPanel || !DialogPanel->activeSelf()) return;
    const std::string text = InputText(MessageInputField.get());
    if (text.empty()) return;
    if (text.size() > FriendsNetwork::kMaxMessageBytes) {
        ErrorPopup("friendsMessageTooLong");
        return;
    }
    sending_ = true;
    SetButtonLoading(DialogSubmitButton.get(), true);
    const int generation = dialogGeneration_;
    network_->SendText(activeDialogReference_, activeDialog_, text, DialogMessagesStorageCount,
                       [this, generation](std::optional<Message> sent) {
                           sending_ = false;
                           SetButtonLoading(DialogSubmitButton.get(), false);
                           if (generation != dialogGeneration_) return;
                           if (!sent) {
                               ErrorPopup("friendsMessageFailed");
                               return;
                           }
                           GenerateOutputMessage(*sent);
                       });
}

void FriendsController::RemoveDialogEvents() {
    receiveMessageEvent_.reset();
}

void FriendsController::CloseDialogPanel() {
    ++dialogGeneration_;
    RemoveDialogEvents();
    Show(DialogPanel, false);
}

// ---- plates

void FriendPlate::OpenDialog() {
    rig::GameObject* canvas = rig::GameObject::Find("Canvas");
    if (auto* c = canvas ? canvas->GetComponent<FriendsController>() : nullptr)
        c->OpenDialog(gameObject()->name());
}

void FriendPlate::OpenConfirmPanel() {
    rig::GameObject* canvas = rig::GameObject::Find("Canvas");
    auto* c = canvas ? canvas->GetComponent<FriendsController>() : nullptr;
    auto user = DataBaseController::localUser();
    if (c && user && user->friends)
        for (const MiniUser& card : user->friends->inputFriends)
            if (card.userName == gameObject()->name()) c->OpenConfirmPanel(card);
    rig::Debug::Log("Confirmation Panel Opened");
}

void SocialComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<FriendsController>();
    ComponentTypes::Register<FriendPlate>();
    Methods::Register<FriendsController>("SendFriendRequest",
                                         &FriendsController::SendFriendRequest);
    Methods::Register<FriendsController>("ApplyResultByConfirmPanel",
                                         &FriendsController::ApplyResultByConfirmPanel);
    Methods::Register<FriendsController>("Close", &FriendsController::Close);
    Methods::Register<FriendsController>("OpenWorldChat", &FriendsController::OpenWorldChat);
    Methods::Register<FriendsController>("SendMessage", &FriendsController::SendMessage);
    Methods::Register<FriendsController>("CloseDialogPanel", &FriendsController::CloseDialogPanel);
    Methods::Register<FriendPlate>("OpenDialog", &FriendPlate::OpenDialog);
    Methods::Register<FriendPlate>("OpenConfirmPanel", &FriendPlate::OpenConfirmPanel);
}

}  // namespace Caseworks::Social
