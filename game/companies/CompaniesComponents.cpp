#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "game/companies/BattleSystem.h"
#include "game/companies/CompaniesScreen.h"

void CompaniesComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    CompaniesScreenComponents::Register();
    ComponentTypes::Register<BattleSystem>();
    ComponentTypes::Register<BattleMiniPanelController>();
    ComponentTypes::Register<BattleLock>();
    Methods::Register<BattleSystem>("BattleSystem", "Close", &BattleSystem::Close);
}
