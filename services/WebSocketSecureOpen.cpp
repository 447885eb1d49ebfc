// "wss://" connections, opening phase.
#include "services/WebSocketSecure.h"
#include "services/WebSocketSessionOpen.h"

namespace rig::ws {

template asio::awaitable<void> Session<Secure>::Open(const tcp::resolver::results_type&,
                                                     beast::error_code&);

}  // namespace rig::ws
