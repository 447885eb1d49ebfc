#include "game/core/Notifications.h"

#include "game/core/PrefabsController.h"

void Notifications::SuccessPurchase() {
    PrefabsController::OpenUI("SuccessPurchase");
}
void Notifications::NoMoney() {
    PrefabsController::OpenUI("NoMoney");
}
void Notifications::ShopRestored() {
    PrefabsController::OpenUI("ShopRestored");
}
