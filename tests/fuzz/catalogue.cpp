// The hardware catalogue document, and the catalogue built from it.
#include <string>

#include "engine/Log.h"
#include "game/catalogue/HWPattern.h"
#include "game/catalogue/HardWareDB.h"
#include "tests/fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Caseworks::Data;
    // Runs once per process, on the first input; the comma expression merely gives the static a
    // value.
    static const bool quiet = (rig::Debug::SetConsoleEnabled(false), true);
    (void)quiet;
    HWPattern document = HWPattern::FromJson(std::string(fuzz::Text(data, size)));
    LoadHWDB(document);
    // The text is dropped: only writing the document back is exercised.
    document.GetJson();
    return 0;
}
