#include "game/orders/LevelUpController.h"

#include "game/orders/HelpPanelFiller.h"

#include <string>
#include <utility>

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "game/core/localization/LanguagesService.h"
#include "game/core/ui/EditorHelper.h"
#include "game/orders/OrderSystemController.h"
#include "game/orders/OrdersSystemHandler.h"
#include "game/room/MainController.h"

void LevelUpController::Init(const Caseworks::User::UserLevel::LvlReward& levelReward, int oldLevel,
                             int newLevel, std::function<void()> onCloseAction) {
    reward = levelReward;
    onClose = std::move(onCloseAction);
    if (rig::Text* t = OldLevel.get()) t->SetText(std::to_string(oldLevel));
    if (rig::Text* t = NewLevel.get()) t->SetText(std::to_string(newLevel));
    if (rig::Text* t = Reputation.get()) t->SetText("0");
    if (rig::Text* t = Dollars.get()) t->SetText("0.00");
    if (rig::Text* t = Bitcoin.get()) t->SetText("0.00000");
}

void LevelUpController::Close() {
    auto action = std::move(onClose);
    onClose = nullptr;
    if (action) action();
    rig::Object::Destroy(gameObject());
}

void RoadMapController::LevelUp() {
    gameObject()->SetActive(true);
}

void RoadMapController::Close() {
    rig::Object::Destroy(gameObject());
}

void OrdersComponents::Register() {
    rig::ComponentTypes::Register<LevelUpController>("LevelUpController");
    rig::Methods::Register<LevelUpController>("LevelUpController", "Close",
                                              &LevelUpController::Close);
    rig::ComponentTypes::Register<RoadMapController>("RoadMapController");
    rig::Methods::Register<RoadMapController>("RoadMapController", "Close",
                                              &RoadMapController::Close);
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
    MainController::generateOrderTranslations = [] { OrdersSystemHandler::GenerateTranslations(); };
    LanguagesService::generateTranslations = [] { OrdersSystemHandler::GenerateTranslations(); };
    MainController::initLevelUp = [](rig::GameObject* window,
                                     const Caseworks::User::UserLevel::LvlReward& reward,
                                     int oldLevel, int newLevel, std::function<void()> onClose) {
        if (auto* c = window->GetComponent<LevelUpController>())
            c->Init(reward, oldLevel, newLevel, std::move(onClose));
    };
    MainController::roadMapLevelUp = [](rig::GameObject* window) {
        if (auto* c = window->GetComponent<RoadMapController>()) c->LevelUp();
    };
}
