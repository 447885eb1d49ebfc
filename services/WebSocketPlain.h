#pragma once
// The plain stream kind, shared by the units that build its session's phases.

#include <boost/beast/websocket.hpp>

#include "services/WebSocketSession.h"

namespace rig::ws {

using Plain = websocket::stream<beast::tcp_stream>;

}  // namespace rig::ws
