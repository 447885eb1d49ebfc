// PNG pictures.
#include <vector>

#include "engine/Log.h"
#include "engine/render/Png.h"
#include "tests/fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (rig::Debug::SetConsoleEnabled(false), true);
    (void)quiet;
    std::vector<uint8_t> bytes(data, data + size);
    // Only a picture that decodes is encoded again; a refused one gives null and simply ends the
    // run.
    if (auto texture = rig::Png::Decode(bytes, "fuzz")) rig::Png::Encode(*texture);
    return 0;
}
