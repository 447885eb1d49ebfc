/*
 * Carries battle messages over a WebSocket as JSON objects told apart by their "method".
 * SocketInit has to come first: it makes the socket, binds its events and connects. A request
 * stores the handler that will take its answer and then goes out through Send, while
 * ProceedMessage picks the stored handler by the "method" of what comes in. A connection lost in
 * mid-battle takes the same path as a made-up result message, so the result handler needs no
 * separate case for it.
 */
#include "game/companies/BattleWS.h"

#include "engine/Log.h"
#include "game/core/json/JSON.h"
#include "game/user/DataBaseController.h"
#include "game/user/records/companies/BattleService.h"
#include "services/Settings.h"

using Json = rig::serial::Json;

std::string BattleWS::Endpoint() {
    const std::string host = rig::Settings::Get("BattleServerHost");
    const long long port = rig::Settings::GetInt("BattleServerPort", 8080);
    return "ws://" + (host.empty() ? std::string("127.0.0.1") : host) + ":" + std::to_string(port) +
           "/Arc/1/KVLBattle";
}

void BattleWS::SocketInit(std::function<void()> open) {
    onOpen = open ? std::move(open) : [] {};
    Disconnect();
    socket = std::make_unique<SmartWebSocket>(Endpoint());
    // The events are bound before Connect, so that an open or error raised early already finds its
    // handler.
    InitEvents();
    socket->Connect();
}

void BattleWS::InitEvents() {
    if (!socket) return;
    socket
        ->OnOpen([this] {
            if (onOpen) onOpen();
            rig::Debug::Log("OPENED");
        })
        .OnMessage([this](const std::string& text) {
            ProceedMessage(text);
            rig::Debug::Log(text);
        })
        .OnError([this](const std::exception& e) { ConnectionLost(e.what()); })
        .OnClosed([this](const std::string&) { ConnectionLost("CLOSED"); });
}

void BattleWS::ConnectionLost(const std::string& line) {
    // Once a result of this battle is in, a later close changes nothing: it would record a
    // second result.
    BattleService* service = BattleService::instance();
    const bool settled = service && service->ActiveSession && service->ActiveSession->result;
    // The literal has the shape of a server result and passes through ProceedMessage, so onResult
    // runs as usual with 0 points on both sides and the opponent as winner. Outside a battle, or
    // after a result, only the log line remains.
    if (BattleService::IsBattleActive && !settled)
        ProceedMessage(
            R"({"method":"result","ownScore":0,"ownStatus":"disconnected","opponentScore":0,"opponentStatus":"winner"})");
    rig::Debug::Log(line);
}

void BattleWS::Send(const Json& message) {
    if (!socket) {
        rig::Debug::LogWarning("[BattleWS] Not connected; nothing sent");
        return;
    }
    socket->SendMessage(message.dump());
}

void BattleWS::QueryInfo(Handler handler) {
    onQueryInfo = std::move(handler);
    Send(Json{{"method", "queryInfo"}});
}

void BattleWS::Query(Handler handler) {
    // The match arrives as "lobby"; the server's "query" message goes to onQueryStart instead.
    onMatchFound = std::move(handler);
    auto user = Caseworks::User::DataBaseController::localUser();
    // Without a local user a default card is sent, so the request still goes out.
    const BattleMiniUser card = user ? user->ToBattleMiniUser() : BattleMiniUser();
    Send(Json{{"method", "query"}, {"args", JSON::To(card)}});
}

void BattleWS::Confirm(Handler handler) {
    onGameStart = std::move(handler);
    Send(Json{{"method", "confirm"}});
}

void BattleWS::Score(int score, const std::string& computer) {
    Send(Json{{"method", "computer"}, {"args", computer}});
    Send(Json{{"method", "score"}, {"args", score}});
}

void BattleWS::OnResult(Handler handler) {
    onResult = std::move(handler);
}

void BattleWS::Disconnect() {
    if (!socket) return;
    socket->RemoveEvents();
    socket->Disconnect();
    socket.reset();
}

void BattleWS::ProceedMessage(const std::string& text) {
    std::string error;
    auto parsed = rig::serial::ParseJson(text, &error);
    // The order of the tests matters: each one relies on those before it, and the string check
    // keeps get<std::string> below from throwing.
    if (!parsed || !parsed->is_object() || !parsed->contains("method") ||
        !(*parsed)["method"].is_string()) {
        rig::Debug::LogWarning("[BattleWS] A message that is not a battle message was dropped");
        return;
    }
    const std::string method = (*parsed)["method"].get<std::string>();
    if (method == "connect") return;
    const Handler* hook = method == "query"       ? &onQueryStart
                          : method == "lobby"     ? &onMatchFound
                          : method == "start"     ? &onGameStart
                          : method == "queryInfo" ? &onQueryInfo
                          : method == "result"    ? &onResult
                                                  : nullptr;
    // An unknown "method", or one whose hook was not set, is dropped without a warning.
    if (hook && *hook) (*hook)(*parsed);
}
