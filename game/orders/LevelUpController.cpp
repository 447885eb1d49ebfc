/*
 * Fills and closes the level-up window and wires the orders' windows into the engine and the room.
 * Init writes the levels, badge colours and reward lines and keeps the closing action, which Close
 * later runs. Register enters component types and named methods in the engine's registries and
 * sets hooks on classes such as MainController and LanguagesService, which reach the orders'
 * windows through them. It has to run before anything relies on those names or hooks.
 */
#include "game/orders/LevelUpController.h"

#include <cstdio>
#include <string>
#include <utility>

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "game/catalogue/ui/GameController.h"
#include "game/core/localization/LanguagesService.h"
#include "game/core/ui/EditorHelper.h"
#include "game/orders/ContractsController.h"
#include "game/orders/DailyRewardWindow.h"
#include "game/orders/HelpPanelFiller.h"
#include "game/orders/OrderSystemController.h"
#include "game/orders/OrdersSystemHandler.h"
#include "game/orders/RoadMap.h"
#include "game/orders/SkillsController.h"
#include "game/room/MainController.h"
#include "game/user/records/orders/DailyReward.h"

namespace {

// Keeps trailing zeros, so 2.5 with two decimals gives "2.50". A longer result is cut to fit the
// buffer, as snprintf never writes past the given size.
std::string FixedText(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

}  // namespace

// Only displays the reward; nothing is paid here. Each reference is tested by itself, so a window
// lacking one part still fills the others.
void LevelUpController::Init(const Caseworks::User::UserLevel::LvlReward& levelReward, int oldLevel,
                             int newLevel, std::function<void()> onCloseAction) {
    reward = levelReward;
    onClose = std::move(onCloseAction);
    if (rig::Text* t = OldLevel.get()) t->SetText(std::to_string(oldLevel));
    if (rig::Text* t = NewLevel.get()) t->SetText(std::to_string(newLevel));
    // Without a game controller the badges keep the colours they had, and the texts are still
    // written.
    if (GameController* game = GameController::GetGameControllerInstance()) {
        if (rig::Image* i = OldLevelBadge.get()) i->SetColor(game->UserLevelColor(oldLevel));
        if (rig::Image* i = NewLevelBadge.get()) i->SetColor(game->UserLevelColor(newLevel));
    }
    if (rig::Text* t = Reputation.get()) t->SetText(std::to_string(levelReward.RewardRep()));
    if (rig::Text* t = Dollars.get()) t->SetText(FixedText(levelReward.RewardUSD(), 2));
    // Five decimals keep small bitcoin amounts visible: 0.00125 would read "0.00" with the two
    // used for dollars.
    if (rig::Text* t = Bitcoin.get()) t->SetText(FixedText(levelReward.RewardBTC(), 5));
}

void LevelUpController::Close() {
    // The action leaves the member before it is called, so a Close reached from inside the action
    // finds nothing to run again. A moved-from std::function has an unspecified content, hence the
    // explicit null.
    auto action = std::move(onClose);
    onClose = nullptr;
    if (action) action();
    rig::Object::Destroy(gameObject());
}

void OrdersComponents::Register() {
    rig::ComponentTypes::Register<LevelUpController>("LevelUpController");
    rig::Methods::Register<LevelUpController>("LevelUpController", "Close",
                                              &LevelUpController::Close);
    RoadMapComponents::Register();
    rig::ComponentTypes::Register<ContractsController>();
    // The list's element type is deduced from the first entry alone, so each method added here
    // must have the same signature as Sign.
    for (auto [name, fn] : {std::pair{"Sign", &ContractsController::Sign},
                            {"NextContract", &ContractsController::NextContract},
                            {"OpenPCSelectPanel", &ContractsController::OpenPCSelectPanel},
                            {"ConfirmSelection", &ContractsController::ConfirmSelection},
                            {"CloseSelectPanel", &ContractsController::CloseSelectPanel},
                            {"Close", &ContractsController::Close}})
        rig::Methods::Register<ContractsController>(name, fn);
    rig::ComponentTypes::Register<DailyRewardWindow>();
    rig::Methods::Register<DailyRewardWindow>("Collect", &DailyRewardWindow::Collect);
    Caseworks::Data::DailyRewardController::initialize = [] { DailyRewardWindow::Initialize(); };
    rig::ComponentTypes::Register<SkillsController>();
    rig::Methods::Register<SkillsController>("Close", &SkillsController::Close);
    rig::ComponentTypes::Register<SkillsHandler>();
    rig::Methods::Register<SkillsHandler>("Buy", &SkillsHandler::Buy);
    rig::Methods::Register<SkillsHandler>("Free", &SkillsHandler::Free);
    rig::ComponentTypes::Register<OrdersSystemHandler>();
    for (auto [name, fn] :
         {std::pair{"AcceptOrder", &OrdersSystemHandler::AcceptOrder},
          {"VerifyOrder", &OrdersSystemHandler::VerifyOrder},
          {"DeclineOrder", &OrdersSystemHandler::DeclineOrder},
          {"OpenPCSelectionPanel", &OrdersSystemHandler::OpenPCSelectionPanel},
          {"GenerateMainOrderPanel", &OrdersSystemHandler::GenerateMainOrderPanel},
          {"Close", &OrdersSystemHandler::Close}})
        rig::Methods::Register<OrdersSystemHandler>(name, fn);
    rig::ComponentTypes::Register<OrderSystemController>();
    HelpComponents::Register();
    // The help's way into the orders window: its close switches taps on 3D objects off again.
    EditorHelper::ordersOnClose = &OrdersSystemHandler::onClose;
    // The same generator sits behind two hooks, so both the room and the language service can ask
    // for the order texts to be made again.
    MainController::generateOrderTranslations = [] { OrdersSystemHandler::GenerateTranslations(); };
    LanguagesService::generateTranslations = [] { OrdersSystemHandler::GenerateTranslations(); };
    MainController::initLevelUp = [](rig::GameObject* window,
                                     const Caseworks::User::UserLevel::LvlReward& reward,
                                     int oldLevel, int newLevel, std::function<void()> onClose) {
        // A window without the component is left as it is, and the closing action is then dropped
        // without being run.
        if (auto* c = window->GetComponent<LevelUpController>())
            c->Init(reward, oldLevel, newLevel, std::move(onClose));
    };
    MainController::roadMapLevelUp = [](rig::GameObject* window) {
        if (auto* c = window->GetComponent<RoadMapController>()) c->LevelUp();
    };
}
