#pragma once
// TradingSystem: the code trade's window, created by the main room. From its start to its
// end it owns one connection to the trading server (TradingProtocol.h): it shows the
// player's trade code, opens a partner by the code typed, lets the player pick parts on both
// sides and send the offer, shows an incoming offer for review with accept and decline, and
// applies a settled trade to the player's inventory (UserOperations::TradeParts, which
// rebuilds received parts from the catalogue and drops those it does not list).
//
// The offer the player sent and the one he received are kept apart, each with the code it
// was made under: a success result settles the one the player is waiting on (the sent one,
// or the received one after pressing accept), never one that arrived later, and a new code
// shown in the meantime changes nothing. A result while the player waits on neither
// applies nothing.
//
// A connection that closes ends the window; one that never opened leaves it on the failure
// notice, for the player to read and close.
//
// The three frames are exclusive; the four notices are shown and hidden on their own.
// Taps on 3D objects are off while the window is open. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "game/core/online/SmartWebSocket.h"
#include "game/social/TradeOffer.h"
#include "game/social/TradingProtocol.h"
#include "game/user/User.h"

class TradingSystem : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "TradingSystem";

    rig::Ref<rig::GameObject> selectFlexPrefab, overviewFlexPrefab;
    rig::Ref<rig::GameObject> LoadingFrame, WaitFrame;
    rig::Ref<rig::Button> DButton;
    rig::Ref<rig::GameObject> MainFrame, TradingFrame;
    rig::Ref<rig::Text> UserCode;
    rig::Ref<rig::InputField> CodeInput;
    rig::Ref<rig::Button> StartButton;
    rig::Ref<rig::GameObject> InputTrade, AcceptedTrade, FailedTrade, MessageTrade;
    rig::Ref<rig::Text> MessageTradeText;
    rig::Ref<rig::Image> InputAvatar;
    rig::Ref<rig::Text> InputUserName;
    rig::Ref<rig::Button> AcceptInputTrade;
    rig::Ref<rig::GameObject> OwnItemListContent, FriendItemListContent;
    rig::Ref<rig::Button> SendTrade;
    rig::Ref<rig::GameObject> ConfirmButtons;
    rig::Ref<rig::Button> DeclineButton, AcceptButton;
    rig::Ref<rig::Image> OponentAvatar, OwnAvatar;
    rig::Ref<rig::Text> OponentUserName, OwnUserName;

    // The record the window trades for: the local player's unless one is set before the
    // window starts (two players in one process, in tests).
    std::shared_ptr<Caseworks::User::User> player;

    // The trading server's address: the settings "TradingServerScheme" (ws or wss),
    // "TradingServerHost" and "TradingServerPort", and the path "/KVLTrading".
    static std::string Endpoint();

    void Start() override;
    void OnDestroy() override;
    void ShowFrame(rig::GameObject* frame);
    void Close();
    void InitializeTrader();

    void OnSocketOpen();
    void OnSocketMessage(const std::string& text);
    void OnSocketError();
    void OnSocketClosed();

    void RequestTrader();
    void SendOffer();
    void ViewIncomingOffer();
    void DeclineOffer();
    void AcceptOffer();
    // The OK of the success, failure and message notices: hides the three.
    void DismissResult();

    // What tests look at.
    const TradeOffer* activeTradeOffer() const { return activeTradeOffer_.get(); }
    std::shared_ptr<Caseworks::User::User> Player() const;

    void OnCloned(const rig::CloneMap& map) override;
    template <class V>
    void Fields(V& v) {
        v("selectFlexPrefab", selectFlexPrefab);
        v("overviewFlexPrefab", overviewFlexPrefab);
        v("LoadingFrame", LoadingFrame);
        v("WaitFrame", WaitFrame);
        v("DButton", DButton);
        v("MainFrame", MainFrame);
        v("TradingFrame", TradingFrame);
        v("UserCode", UserCode);
        v("CodeInput", CodeInput);
        v("StartButton", StartButton);
        v("InputTrade", InputTrade);
        v("AcceptedTrade", AcceptedTrade);
        v("FailedTrade", FailedTrade);
        v("MessageTrade", MessageTrade);
        v("MessageTradeText", MessageTradeText);
        v("InputAvatar", InputAvatar);
        v("InputUserName", InputUserName);
        v("AcceptInputTrade", AcceptInputTrade);
        v("OwnItemListContent", OwnItemListContent);
        v("FriendItemListContent", FriendItemListContent);
        v("SendTrade", SendTrade);
        v("ConfirmButtons", ConfirmButtons);
        v("DeclineButton", DeclineButton);
        v("AcceptButton", AcceptButton);
        v("OponentAvatar", OponentAvatar);
        v("OwnAvatar", OwnAvatar);
        v("OponentUserName", OponentUserName);
        v("OwnUserName", OwnUserName);
    }

private:
    // A trade as sent or received, with the own code it was made under.
    struct StoredTrade {
        std::string ownCode;
        TradingProtocol::TradeItems items;
    };
    enum class Waiting { Nothing, OwnOffer, AcceptedOffer };

    void OnInitialize(const rig::serial::Json& response);
    void OnGetTrader(const rig::serial::Json& response);
    void OnSendTradeOffer(const rig::serial::Json& response);
    void OnTradeResult(const rig::serial::Json& response);
    // True when the trade was applied.
    bool ApplyTradeResult(const StoredTrade& trade);
    void ClearCards();
    void ShowHeaders(const MiniUser& partner);
    std::string OwnCode() const;
    void Bind(rig::Button* button, void (TradingSystem::*routine)());
    static void SetShown(rig::GameObject* object, bool shown);

    std::function<void()> onBackPress;
    std::shared_ptr<SmartWebSocket> WS;
    std::shared_ptr<TradeOffer> activeTradeOffer_;
    std::optional<StoredTrade> sentTrade_, receivedTrade_;
    Waiting waiting_ = Waiting::Nothing;
    std::optional<MiniUser> incomingSender_;
    bool closed_ = false;
    bool opened_ = false;
};
