// Records with "$type" annotations: polymorphic members are built from registered names only.
#include "engine/serial/Serial.h"
#include "engine/serial/tests/TestRecords.h"
#include "tests/fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace ser = rig::serial;
    static const bool registered = (serialtest::RegisterTestTypes(), true);
    (void)registered;
    serialtest::Player player;
    ser::FromText(fuzz::Text(data, size), player, {.form = ser::Form::Classified});
    ser::ToText(player, {.form = ser::Form::Classified});
    return 0;
}
