// The remote-configuration answer.
#include <string>

#include "services/RemoteConfigService.h"
#include "tests/fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    // Values and error are both ignored, as a refusal is a normal outcome here.
    rig::LocalRemoteConfig::ParseValues(std::string(fuzz::Text(data, size)), error);
    return 0;
}
