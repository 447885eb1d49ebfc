/*
 * Each shortcut passes a fixed alias to PrefabsController::OpenUI, which throws when the alias is
 * not registered.
 */
#include "game/core/ui/Notifications.h"

#include "game/core/ui/PrefabsController.h"

void Notifications::SuccessPurchase() {
    PrefabsController::OpenUI("SuccessPurchase");
}
void Notifications::NoMoney() {
    PrefabsController::OpenUI("NoMoney");
}
void Notifications::ShopRestored() {
    PrefabsController::OpenUI("ShopRestored");
}
