#pragma once
// The battle's connection client: opens the WebSocket to the battle server, sends the four
// requests (and the report of the computer built, so that the server can score it itself),
// and hands every incoming message to the hook registered for its "method". It keeps no state
// of the battle (BattleService and BattleSession do).
//
// The endpoint is ws://<BattleServerHost>:<BattleServerPort>/Arc/1/KVLBattle (settings; the
// port is 8080 unless set). Main thread only: the connection's events arrive there.

#include <functional>
#include <memory>
#include <string>

#include "engine/serial/Serial.h"
#include "game/core/online/SmartWebSocket.h"

class BattleWS {
public:
    using Handler = std::function<void(const rig::serial::Json&)>;

    std::unique_ptr<SmartWebSocket> socket;
    Handler onQueryStart;
    Handler onQueryInfo;
    Handler onMatchFound;
    Handler onGameStart;
    Handler onResult;
    std::function<void()> onOpen = [] {};

    // The endpoint from the settings.
    static std::string Endpoint();

    // Stores the open handler and opens a new connection; a previous one is disconnected first
    // (its events would otherwise reach the same hooks).
    void SocketInit(std::function<void()> open);
    void InitEvents();
    void QueryInfo(Handler handler);
    // Joins the queue with a freshly built card of the local player.
    void Query(Handler handler);
    void Confirm(Handler handler);
    // Reports the computer (typed JSON) and then the score.
    void Score(int score, const std::string& computer);
    void OnResult(Handler handler);
    // Unbinds the handlers first, so that the close asked for here raises no closed event.
    void Disconnect();
    void ProceedMessage(const std::string& text);

    bool Connected() const { return socket != nullptr; }

private:
    void Send(const rig::serial::Json& message);
    // An error or close: a lost battle while battle mode is on (once per battle).
    void ConnectionLost(const std::string& line);
};
