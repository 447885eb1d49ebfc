// The settings file.
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/Log.h"
#include "services/Settings.h"
#include "tests/fuzz/Harness.h"

// Writes each input to a temporary file of this process, reloads the settings from it, then reads
// every default key through the three getters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = [] {
        rig::Debug::SetConsoleEnabled(false);
        std::string f = "/tmp/rigsmith-fuzz-settings-" + std::to_string(getpid()) + ".json";
        rig::Settings::SetFilePath(f);
        return f;
    }();
    // The unnamed stream closes at the end of this statement, so the bytes are on file before
    // Reload.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    rig::Settings::Reload();
    for (const auto& [key, value] : rig::Settings::Defaults()) {
        rig::Settings::Get(key);
        rig::Settings::GetInt(key, 0);
        rig::Settings::GetDouble(key, 0);
    }
    return 0;
}
