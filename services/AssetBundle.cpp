/*
 * Unpacks a ustar archive held in memory into a map of file names to contents, a slice at a time.
 * LoadFromMemoryAsync takes over the bytes and hands back a request; Step then walks it header by
 * header from offset_, checks each one, and copies regular files into bundle_ until the budget is
 * spent or an end is reached. Fail and the normal end both set done_ and drop the bytes, so later
 * Step calls do nothing.
 */
#include "services/AssetBundle.h"

#include <algorithm>

namespace rig {
namespace {

constexpr size_t kBlock = 512;

// A NUL- or space-terminated octal field; false when it holds anything else.
bool ReadOctal(const uint8_t* field, size_t width, uint64_t& out) {
    out = 0;
    size_t i = 0;
    while (i < width && field[i] == ' ') ++i;
    bool any = false;
    for (; i < width && field[i] >= '0' && field[i] <= '7'; ++i) {
        // Base 8, digit by digit: "644" gives 6, 52, 420. A field without a single digit is
        // refused, so a blank size is not read as 0.
        out = out * 8 + static_cast<uint64_t>(field[i] - '0');
        any = true;
    }
    for (; i < width; ++i)
        if (field[i] != 0 && field[i] != ' ') return false;
    return any;
}

std::string ReadText(const uint8_t* field, size_t width) {
    size_t n = 0;
    while (n < width && field[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

bool AllZero(const uint8_t* block) {
    return std::all_of(block, block + kBlock, [](uint8_t b) { return b == 0; });
}

}  // namespace

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (auto& [name, data] : files_) names.push_back(name);
    return names;
}

std::optional<std::string> AssetBundle::LoadAsset(const std::string& name) const {
    auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<AssetBundle::CreateRequest> AssetBundle::LoadFromMemoryAsync(
    std::vector<uint8_t> bytes) {
    if (bytes.empty() || bytes.size() % kBlock != 0) return nullptr;
    auto request = std::shared_ptr<CreateRequest>(new CreateRequest());
    request->bytes_ = std::move(bytes);
    return request;
}

float AssetBundle::CreateRequest::progress() const {
    // Tested first because bytes_ is emptied once done, which would leave a division by zero.
    if (done_) return 1.0f;
    return static_cast<float>(static_cast<double>(offset_) / static_cast<double>(bytes_.size()));
}

void AssetBundle::CreateRequest::Fail(std::string why) {
    error_ = std::move(why);
    done_ = true;
    bytes_.clear();
}

void AssetBundle::CreateRequest::Step(size_t budgetBytes) {
    // At least one block per call, so a budget of 0 still moves on. A file is copied whole even
    // when it runs past the stop.
    const size_t stop = offset_ + std::max(budgetBytes, kBlock);
    while (!done_ && offset_ < stop) {
        if (offset_ + kBlock > bytes_.size() || AllZero(&bytes_[offset_])) {
            // The end marker (or the end of the data).
            if (bundle_->files_.empty()) return Fail("The bundle holds no files");
            done_ = true;
            bytes_.clear();
            return;
        }
        const uint8_t* h = &bytes_[offset_];
        uint64_t size = 0, checksum = 0;
        if (!ReadOctal(h + 124, 12, size) || !ReadOctal(h + 148, 8, checksum))
            return Fail("Damaged bundle header at byte " + std::to_string(offset_));
        uint64_t sum = 0;
        // The sum covers the header with its own checksum field counted as eight spaces.
        for (size_t i = 0; i < kBlock; ++i) sum += (i >= 148 && i < 156) ? ' ' : h[i];
        if (sum != checksum)
            return Fail("Damaged bundle header at byte " + std::to_string(offset_));
        const size_t dataStart = offset_ + kBlock;
        // Data fills whole blocks: 513 bytes take 1024, 0 bytes take none.
        const uint64_t padded = (size + kBlock - 1) / kBlock * kBlock;
        if (padded > bytes_.size() - dataStart)
            return Fail("The bundle is cut short at byte " + std::to_string(bytes_.size()));
        std::string name = ReadText(h, 100);
        const std::string prefix = ReadText(h + 345, 155);
        if (!prefix.empty()) name = prefix + "/" + name;
        const char type = static_cast<char>(h[156]);
        // Other entry types, such as directories, are stepped over with their data. A name that
        // comes twice keeps the later file.
        if ((type == '0' || type == '\0') && !name.empty())
            bundle_->files_[name] = std::string(reinterpret_cast<const char*>(&bytes_[dataStart]),
                                                static_cast<size_t>(size));
        offset_ = dataStart + static_cast<size_t>(padded);
    }
}

}  // namespace rig
