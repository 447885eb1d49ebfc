/*
 * Finds the store page for the running platform and opens it on a press. The address is read when
 * the banner wakes and again after a configuration fetch, and a press uses whichever value is held
 * at that moment. The record is marked and saved, and the banner destroyed, only after the browser
 * has accepted the page.
 */
#include "game/orders/BannerController.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/online/RemoteConfig.h"
#include "game/core/ui/PopupDialog.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"
#include "services/Device.h"
#include "services/RemoteConfigService.h"
#include "services/SystemBrowser.h"

namespace Caseworks::Rewards {

std::string BannerController::StorePage(const std::string& storeUrlsJson,
                                        const std::string& platform) {
    const char* member = platform == "Android"                               ? "android"
                         : (platform == "IPhonePlayer" || platform == "iOS") ? "ios"
                                                                             : nullptr;
    if (!member) return "";
    // Parsing runs without exceptions: broken text yields a discarded value, which is not an
    // object and so ends as no page.
    const auto j = nlohmann::json::parse(storeUrlsJson, nullptr, false);
    if (!j.is_object() || !j.contains(member) || !j[member].is_string()) return "";
    return j[member].get<std::string>();
}

void BannerController::ReadUrl() {
    url = StorePage(rig::RemoteConfigService::Current().GetValue("tovk_store_urls").StringValue(),
                    rig::Device::platform());
}

void BannerController::Awake() {
    ReadUrl();
    // The fetch may finish after the banner is gone, so the callback holds a checked reference and
    // not the bare pointer.
    rig::Ref<BannerController> self(this);
    RemoteConfig::OnFetch([self] {
        if (auto* b = self.get()) b->ReadUrl();
    });
}

void BannerController::InstallClick() {
    if (!rig::Device::IsReachable()) {
        PopupDialog::Show(PopupType::Error,
                          LanguageTranslator::TranslateByKey("noInternetConnection"));
        return;
    }
    if (url.empty() || !rig::SystemBrowser::Open(url)) {
        rig::Debug::LogWarning("The sibling game has no store page for this platform", this);
        return;
    }
    // The mark is set before the save so that the saved record contains it.
    if (auto user = User::DataBaseController::localUser())
        User::UserOperations::Edit(*user, [](User::User& u) { u.tovkPressed = true; });
    User::DataBaseController::SaveLocalUser();
    rig::Object::Destroy(gameObject());
}

}  // namespace Caseworks::Rewards
