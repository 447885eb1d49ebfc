// Records read from JSON text, in the plain and the field-wise forms.
#include "engine/serial/Serial.h"
#include "engine/serial/tests/TestRecords.h"
#include "tests/fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace ser = rig::serial;
    const std::string_view text = fuzz::Text(data, size);
    serialtest::Player player;
    ser::FromText(text, player);
    // What was read writes and copies back.
    ser::Equal(player, ser::Clone(player));
    ser::ToText(player);
    serialtest::Kit kit;
    try {
        ser::FromText(text, kit, {.form = ser::Form::FieldWise});
    } catch (const ser::SerialError&) {
    }
    return 0;
}
