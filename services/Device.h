#pragma once
// Facts about the device: network reachability, platform name, app version, language.

#include <string>

namespace rig {

class Device {
public:
    // Whether a network other than loopback is up. The "NetworkReachable" setting
    // ("true"/"false") overrides the check.
    static bool IsReachable();
    static std::string platform();
    static std::string appVersion();
    // The two-letter language code of the user's locale (LC_ALL, LC_MESSAGES, LANG);
    // "en" when none is set or it is "C"/"POSIX".
    static std::string languageCode();
    // For feedback reports: the language's English name ("English", "French"; the code when
    // unknown), the installer ("" when the game was not installed by a package manager), the
    // machine's host name, its model (firmware product name, "" when unknown), the kind of
    // device ("Desktop"), the operating system ("Linux 6.1.0"), the memory in MB.
    static std::string systemLanguage();
    static std::string installerName();
    static std::string deviceName();
    static std::string deviceModel();
    static std::string deviceType();
    static std::string operatingSystem();
    static int systemMemorySize();
};

}  // namespace rig
