#pragma once
// Registers the component types of the localization, the game settings and the themes
// with the template loader (called by CoreComponents::Register).

class SettingsComponents {
public:
    static void Register();
};
