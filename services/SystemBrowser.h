#pragma once
// Opens a web address in the user's browser (xdg-open, started directly with the address
// as its one argument, never through a shell). Only "http://" and "https://" addresses
// without spaces or control characters are opened; anything else is refused with an
// error in the log. Tests switch recording on: addresses are then kept, not opened.

#include <string>
#include <vector>

namespace rig {

class SystemBrowser {
public:
    // true when the address was handed to the browser (or recorded).
    static bool Open(const std::string& url);
    static bool IsOpenable(const std::string& url);

    static void SetRecording(bool on);
    static std::vector<std::string> Recorded();
    static void ClearRecorded();
};

}  // namespace rig
