#pragma once
// Who the game is to the engine and the services: its name, its folders and environment
// prefix (RIGSMITH_*), and its settings with their defaults (server addresses, ids). The
// game's setup installs it before anything reads a folder or a setting.

#include <map>
#include <string>

class GameIdentity {
public:
    static void Install();
    // Every setting the game reads, with its default.
    static const std::map<std::string, std::string>& SettingsDefaults();
};
