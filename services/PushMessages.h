#pragma once
// Push messages: the registration token and the messages that arrive for this installation.
// There is no push provider on this platform; the command line and tests deliver them with
// Deliver*, and the game's handlers receive them on the main thread.

#include <functional>
#include <map>
#include <string>

#include "engine/Event.h"

namespace rig {

struct PushMessage {
    std::string from;
    std::map<std::string, std::string> data;
};

class PushMessages {
public:
    static Event<const std::string&>& TokenReceived();
    static Event<const PushMessage&>& MessageReceived();

    static void DeliverToken(const std::string& token) { TokenReceived().Invoke(token); }
    static void DeliverMessage(const PushMessage& message) { MessageReceived().Invoke(message); }
};

}  // namespace rig
