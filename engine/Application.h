#pragma once
// Facts about the running application: its name, data folders, version, platform,
// focus, and the request to quit. Folders follow XDG and can be overridden (tests do).
// The product that runs on the engine names itself with SetProduct at start-up; until
// it does, it is "Application" in the folder "application" with variables APPLICATION_*.

#include <string>

namespace rig {

class Application {
public:
    // The product's name for people ("Rigsmith"), the folder it keeps under the data and
    // configuration homes ("rigsmith") and the prefix of its environment variables
    // ("RIGSMITH"). Paths not chosen yet follow the new name.
    static void SetProduct(std::string name, std::string folder, std::string envPrefix);
    static const std::string& productName();
    // The value of the environment variable <prefix>_<suffix>; "" when unset.
    static std::string Environment(const std::string& suffix);
    static std::string EnvironmentName(const std::string& suffix);

    // The folder for saved data: $<PREFIX>_DATA_DIR, else $XDG_DATA_HOME/<folder>,
    // else ~/.local/share/<folder>. Created on first use.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // The folder for settings: $<PREFIX>_CONFIG_DIR, else $XDG_CONFIG_HOME/<folder>,
    // else ~/.config/<folder>. Only read from, so never created here.
    static std::string configPath();
    static void SetConfigPath(std::string path);

    static std::string version();
    static void SetVersion(std::string v);
    // "Linux" here; the game's platform-dependent choices read this.
    static std::string platform();

    static bool isFocused();
    static void SetFocused(bool focused);

    static void Quit();
    static bool QuitRequested();
    static void ClearQuitRequest();

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace rig
