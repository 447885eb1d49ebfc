/*
 * Holds two process-wide push events, each built on first use and shared by its callers.
 */
#include "services/PushMessages.h"

namespace rig {

Event<const std::string&>& PushMessages::TokenReceived() {
    static Event<const std::string&> event;
    return event;
}

Event<const PushMessage&>& PushMessages::MessageReceived() {
    static Event<const PushMessage&> event;
    return event;
}

}  // namespace rig
