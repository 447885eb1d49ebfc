/*
 * Answers questions about the machine from system calls, the environment, settings and the
 * Application class. No method keeps state, and a failed system query yields a fallback such as
 * false, "" or 0 instead of an error.
 */
#include "services/Device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "engine/Application.h"
#include "services/Settings.h"

namespace rig {

bool Device::IsReachable() {
    const std::string setting = Settings::Get("NetworkReachable");
    if (setting == "true") return true;
    if (setting == "false") return false;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr) continue;
        const unsigned flags = a->ifa_flags;
        // An interface that is enabled but has no working link is up without running, so both
        // flags are required. One match is enough.
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
            up = true;
            break;
        }
    }
    // The loop leaves by break, not return, so the list is freed on both outcomes.
    freeifaddrs(list);
    return up;
}

std::string Device::platform() {
    return Application::platform();
}

std::string Device::appVersion() {
    return Application::version();
}

std::string Device::languageCode() {
    // The first variable with a usable code wins: "fr_FR.UTF-8" stops at the underscore and gives
    // "fr", while "C.UTF-8" gives "en" without a look at the later ones.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string value(v);
        if (value == "C" || value == "POSIX" || value.rfind("C.", 0) == 0) return "en";
        std::string code;
        for (char c : value) {
            if (!std::isalpha(static_cast<unsigned char>(c))) break;
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // A prefix of another length, such as the empty one of "123", moves on to the next
        // variable.
        if (code.size() >= 2 && code.size() <= 3) return code;
    }
    return "en";
}

std::string Device::systemLanguage() {
    const std::string code = languageCode();
    if (code == "en") return "English";
    if (code == "fr") return "French";
    return code;
}

std::string Device::installerName() {
    return Settings::Get("InstallerName");
}

std::string Device::deviceName() {
    char name[256] = {};
    // A truncated name may come without a terminator, so the last zero byte is kept out of reach.
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

std::string Device::deviceModel() {
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string model;
    if (in) std::getline(in, model);
    return model;
}

std::string Device::deviceType() {
    return "Desktop";
}

std::string Device::operatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

int Device::systemMemorySize() {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

}  // namespace rig
