// Downloaded content bundles (tar archives).
#include <vector>

#include "services/AssetBundle.h"
#include "tests/fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto request = rig::AssetBundle::LoadFromMemoryAsync(std::vector<uint8_t>(data, data + size));
    if (!request) return 0;
    // Small steps, so that the fuzzer also reaches entries cut across steps.
    for (int guard = 0; !request->isDone(); ++guard) {
        request->Step(1 + size_t(guard % 7) * 300);
        if (guard > 1'000'000) __builtin_trap();  // no progress: a hang
    }
    if (auto bundle = request->assetBundle())
        for (const std::string& name : bundle->GetAllAssetNames()) bundle->LoadAsset(name);
    return 0;
}
