#pragma once
// The orders' translated texts. GenerateTranslations rebuilds the tables of order short
// descriptions, descriptions and requirement names for the active language; the orders
// screens fill them, and until they exist there is nothing to rebuild.

class OrdersSystemHandler {
public:
    static void GenerateTranslations() {}
};
