// "ws://" connections, reading, writing and closing phases.
#include "services/WebSocketPlain.h"
#include "services/WebSocketSessionRead.h"
#include "services/WebSocketSessionWrite.h"

namespace rig::ws {

template asio::awaitable<void> Session<Plain>::ReadLoop();
template void Session<Plain>::Write();
template void Session<Plain>::StartClose();

}  // namespace rig::ws
