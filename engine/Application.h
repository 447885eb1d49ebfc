#pragma once
// Facts about the running application: its data folders, version, platform, focus,
// and the request to quit. Folders follow XDG and can be overridden (tests do).

#include <string>

namespace rig {

class Application {
public:
    // The folder for saved data: $RIGSMITH_DATA_DIR, else $XDG_DATA_HOME/rigsmith,
    // else ~/.local/share/rigsmith. Created on first use.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // The folder for settings: $RIGSMITH_CONFIG_DIR, else $XDG_CONFIG_HOME/rigsmith,
    // else ~/.config/rigsmith. Only read from, so never created here.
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
