#pragma once
// A promotion banner of the sibling game: its install button opens the sibling game's store
// page for the running platform and marks the player record, so that no banner shows again.
// The store pages come from the remote configuration ("tovk_store_urls": "android", "ios").
// A platform without a store page (this one) opens nothing and marks nothing; without a
// network the button says so and keeps the banner. Main thread only.

#include <string>

#include "engine/Component.h"

namespace Caseworks::Rewards {

class BannerController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "BannerController";
    // The store page for the running platform; "" when it has none.
    std::string url;

    void Awake() override;
    void InstallClick();
    // The store page of `platform` in the configuration's JSON text ("" when none).
    static std::string StorePage(const std::string& storeUrlsJson, const std::string& platform);

private:
    void ReadUrl();
};

}  // namespace Caseworks::Rewards
