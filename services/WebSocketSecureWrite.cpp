// "wss://" connections, writing and closing phases.
#include "services/WebSocketSecure.h"
#include "services/WebSocketSessionWrite.h"

namespace rig::ws {

template void Session<Secure>::Write();
template void Session<Secure>::StartClose();

}  // namespace rig::ws
