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
};

}  // namespace rig
