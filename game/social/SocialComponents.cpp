/*
 * Registers the friends components, then TradingSystem with its two methods under the names that
 * window bindings look up; renaming either string would break those bindings.
 */
#include "game/social/SocialComponents.h"

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "game/social/FriendsController.h"
#include "game/social/TradingSystem.h"

void SocialComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    Caseworks::Social::FriendsComponents::Register();
    ComponentTypes::Register<TradingSystem>();
    Methods::Register<TradingSystem>("Close", &TradingSystem::Close);
    Methods::Register<TradingSystem>("DismissResult", &TradingSystem::DismissResult);
}
