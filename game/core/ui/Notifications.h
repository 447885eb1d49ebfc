#pragma once
// Shortcuts that open the notification windows through the window registry; each call
// opens a new window of its alias.

class Notifications {
public:
    static void SuccessPurchase();
    static void NoMoney();
    static void ShopRestored();
};
