// "wss://" connections, reading phase.
#include "services/WebSocketSecure.h"
#include "services/WebSocketSessionRead.h"

namespace rig::ws {

template asio::awaitable<void> Session<Secure>::ReadLoop();

}  // namespace rig::ws
