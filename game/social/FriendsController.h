#pragma once
// The friends screen (scene "Friends"): the three lists of player plates (friends, requests
// received, requests sent), the search by exact user name that sends a request, the accept
// panel, and the dialog panel for a friend's dialog or the world chat. The controller sits
// on the scene object "Canvas"; its templates (plates, bubbles) are inactive objects of the
// scene that it copies. The cloud work is FriendsNetwork's; this draws what it reports.
//
// Texts from other players are shown as plain text, never as markup. A friend without a
// dialog reference has no dialog: opening it says so, and nothing goes to the world chat.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "game/social/FriendsNetwork.h"

namespace Caseworks::Social {

class FriendsController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "FriendsController";
    static constexpr int kSceneIndex = 2;

    rig::Ref<rig::GameObject> DialogPanel, UserInfoPanel, WorldChatInfoPanel, FriendsHeader,
        InputFriendsHeader, OutputFriendsHeader, AcceptInvitationPanel, SearchInputField,
        SearchButton, UserNotFoundStatus, SentStatus, SearchFailedStatus, FriendsPanel,
        InputFriends, OutputFriends, FriendPlatePrefab, Content, MessagesPanel, MessageInputField,
        InputMessagePrefab, OutputMessagePrefab, TradeCanceledPrefab, TradeAcceptedPrefab,
        SpaceMessagePrefab, DialogLoadingCircle, NoMessagePanel, DialogSubmitButton,
        InputFieldComplementPanel, InputTradeComplementPanel, OutputTradeComplementPanel,
        TradeButton;
    // The trade panel.
    rig::Ref<rig::GameObject> tradePanel, tradeFriendAvatar, tradeOwnAvatar, tradeFriendUserName,
        tradeOwnUserName, FriendItemListLoadingCircle, OwnItemListLoadingCircle,
        FriendItemListContent, OwnItemListContent, SendButton, DeclineOutputTradeButton,
        ConfirmButtonsPanel, TradeItemPrefab;
    int DialogMessagesStorageCount = FriendsNetwork::kDefaultStorageCount;

    template <class V>
    void Fields(V& v) {
        v("DialogPanel", DialogPanel);
        v("UserInfoPanel", UserInfoPanel);
        v("WorldChatInfoPanel", WorldChatInfoPanel);
        v("FriendsHeader", FriendsHeader);
        v("InputFriendsHeader", InputFriendsHeader);
        v("OutputFriendsHeader", OutputFriendsHeader);
        v("AcceptInvitationPanel", AcceptInvitationPanel);
        v("SearchInputField", SearchInputField);
        v("SearchButton", SearchButton);
        v("UserNotFoundStatus", UserNotFoundStatus);
        v("SentStatus", SentStatus);
        v("SearchFailedStatus", SearchFailedStatus);
        v("FriendsPanel", FriendsPanel);
        v("InputFriends", InputFriends);
        v("OutputFriends", OutputFriends);
        v("FriendPlatePrefab", FriendPlatePrefab);
        v("Content", Content);
        v("MessagesPanel", MessagesPanel);
        v("MessageInputField", MessageInputField);
        v("InputMessagePrefab", InputMessagePrefab);
        v("OutputMessagePrefab", OutputMessagePrefab);
        v("TradeCanceledPrefab", TradeCanceledPrefab);
        v("TradeAcceptedPrefab", TradeAcceptedPrefab);
        v("SpaceMessagePrefab", SpaceMessagePrefab);
        v("DialogLoadingCircle", DialogLoadingCircle);
        v("NoMessagePanel", NoMessagePanel);
        v("DialogSubmitButton", DialogSubmitButton);
        v("InputFieldComplementPanel", InputFieldComplementPanel);
        v("InputTradeComplementPanel", InputTradeComplementPanel);
        v("OutputTradeComplementPanel", OutputTradeComplementPanel);
        v("TradeButton", TradeButton);
        v("tradePanel", tradePanel);
        v("tradeFriendAvatar", tradeFriendAvatar);
        v("tradeOwnAvatar", tradeOwnAvatar);
        v("tradeFriendUserName", tradeFriendUserName);
        v("tradeOwnUserName", tradeOwnUserName);
        v("FriendItemListLoadingCircle", FriendItemListLoadingCircle);
        v("OwnItemListLoadingCircle", OwnItemListLoadingCircle);
        v("FriendItemListContent", FriendItemListContent);
        v("OwnItemListContent", OwnItemListContent);
        v("SendButton", SendButton);
        v("DeclineOutputTradeButton", DeclineOutputTradeButton);
        v("ConfirmButtonsPanel", ConfirmButtonsPanel);
        v("TradeItemPrefab", TradeItemPrefab);
        v("DialogMessagesStorageCount", DialogMessagesStorageCount);
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Lists and requests.
    void GenerateFriendsList();
    void SendFriendRequest();
    void OpenConfirmPanel(const MiniUser& card);
    void ApplyResultByConfirmPanel(bool confirmed);
    void Close();

    // Dialogs.
    void OpenDialog(const std::string& userName);
    void OpenWorldChat();
    void SendMessage();
    void CloseDialogPanel();

    // Friend trades.
    void CreateNewTrade();
    void SendTrade();
    void CloseTradePanel();
    void OpenInputTrade();
    void AcceptTrade();
    void DeclineTrade();
    void DeclineOutputTrade();

    FriendsNetwork* network() const { return network_.get(); }
    const std::shared_ptr<Dialog>& activeDialog() const { return activeDialog_; }
    int activeDialogReference() const { return activeDialogReference_; }
    const std::string& activeDialogOponentUserName() const { return activeDialogOponentUserName_; }

private:
    void CreateEvents();
    void RemoveEvents();
    void PlateList(const std::vector<MiniUser>& cards, std::vector<MiniUser>& generated,
                   rig::GameObject* panel, int action);
    void ShowStatus(rig::GameObject* status);
    void SearchLoading(bool on);
    void Open(const MiniUser& card, int id, bool world);
    void ClearDialogHistory();
    rig::Routine DrawLater(int generation);
    void GenerateActiveDialog();
    void GenerateOutputMessage(const Message& message);
    void GenerateInputMessage(const Message& message);
    void Bubble(rig::GameObject* prefab, const Message& message, const std::string& textPath,
                const std::string& avatarPath);
    void Spacer();
    void ShowBars(bool input, bool incomingOffer, bool outgoingOffer);
    void FinishMessage(const Message& message);
    void RemoveDialogEvents();
    bool OpenTradePanel(MiniUser& partner);
    // Both players' parts read into the trade panel; `reviewing` an offer that came in shows
    // the accept and decline buttons in place of the send button.
    void LoadBothSides(const MiniUser& partner, bool reviewing);
    void FillSide(const nlohmann::json& inventory, rig::GameObject* content,
                  rig::GameObject* loading, bool own, bool viewing);
    void TradeBusy(bool on);

    std::unique_ptr<FriendsNetwork> network_;
    Friends generatedFriends_;
    MiniUser activeConfirmingUser_;
    std::vector<rig::Ref<rig::GameObject>> activeDialogObjects_;
    std::shared_ptr<Dialog> activeDialog_ = std::make_shared<Dialog>();
    Dialog generatedDialog_;
    std::string activeDialogOponentUserName_;
    int activeDialogReference_ = kWorldChatId;
    std::shared_ptr<Caseworks::Data::Trade> activeTrade_;
    std::unique_ptr<FriendsNetwork::DialogWatch> receiveMessageEvent_;
    int dialogGeneration_ = 0;
    bool dialogDrawn_ = false;
    bool sending_ = false;
    bool trading_ = false;
    int tradeGeneration_ = 0;
};

class FriendPlate : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "FriendPlate";
    template <class V>
    void Fields(V&) {}
    void OpenDialog();
    void OpenConfirmPanel();
};

class FriendsComponents {
public:
    static void Register();
};

}  // namespace Caseworks::Social
