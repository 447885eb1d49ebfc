#pragma once
// Registers the component types of the part views and the methods their templates bind.
// The game's setup calls it after the core types (GameSetup::Register).

class CatalogueUiComponents {
public:
    static void Register();
};
