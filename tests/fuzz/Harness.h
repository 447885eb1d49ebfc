#pragma once
// The entry point every harness defines: libFuzzer calls it with each generated input, and
// the replay program (Replay.cpp) with each file of tests/fuzz/regressions/<harness>/.
// An input may do anything to the parser except crash it, hang it, leak or trip a
// sanitizer.

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
