#pragma once
// Downloadable content packs. A bundle is a tar archive (ustar) of named files; unpacking
// it is spread over frames so that large packs never stall the frame loop:
//
//   auto unpack = rig::AssetBundle::LoadFromMemoryAsync(bytes);
//   if (!unpack) ...                       // not an archive at all
//   while (!unpack->isDone()) { unpack->Step(); co_await rig::NextFrame{}; }
//   if (auto bundle = unpack->assetBundle()) bundle->LoadAsset("levels/1.json");

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rig {

class AssetBundle {
public:
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(const std::string& name) const { return files_.count(name) != 0; }
    // The file's bytes; nothing when the bundle has no such file.
    std::optional<std::string> LoadAsset(const std::string& name) const;

    class CreateRequest;
    // Starts unpacking; nothing when the bytes cannot be an archive (empty, or not a
    // whole number of 512-byte blocks).
    static std::shared_ptr<CreateRequest> LoadFromMemoryAsync(std::vector<uint8_t> bytes);

private:
    std::map<std::string, std::string> files_;
};

class AssetBundle::CreateRequest {
public:
    // Unpacks up to `budgetBytes` more of the archive. A damaged archive ends the request
    // with an error and no bundle.
    void Step(size_t budgetBytes = 1 << 20);
    bool isDone() const { return done_; }
    // 0..1 of the archive read so far.
    float progress() const;
    // The bundle once done; none after an error.
    std::shared_ptr<AssetBundle> assetBundle() const {
        return done_ && error_.empty() ? bundle_ : nullptr;
    }
    const std::string& error() const { return error_; }

private:
    friend class AssetBundle;
    void Fail(std::string why);

    std::vector<uint8_t> bytes_;
    size_t offset_ = 0;
    bool done_ = false;
    std::string error_;
    std::shared_ptr<AssetBundle> bundle_ = std::make_shared<AssetBundle>();
};

}  // namespace rig
