/*
 * Closes the privacy policy and update panels and then runs the callbacks set on them. Scene taps
 * are off from the start of the privacy panel until it is accepted, and the consent is saved in
 * the local player record before the panel hides.
 */
#include "game/user/PrivacyPolicyController.h"

#include "engine/GameObject.h"
#include "engine/ui/Animation.h"
#include "game/core/ui/RayCastController.h"
#include "game/user/DataBaseController.h"
#include "services/Settings.h"
#include "services/SystemBrowser.h"

namespace Caseworks::User {

namespace {

// Hides the panel by its clip; without an Animation component or the clip it destroys the panel,
// which would otherwise stay on screen.
void PlayOrDestroy(rig::GameObject* go, const char* clip) {
    auto* animation = go->GetComponent<rig::Animation>();
    if (!animation || !animation->Play(clip)) rig::Object::Destroy(go);
}

}  // namespace

void PrivacyPolicyController::Start() {
    RayCastController::DisableRayCasts();
}

void PrivacyPolicyController::AcceptPrivacyPolicy() {
    // Without a local record no consent is saved, yet the panel still closes.
    if (auto user = DataBaseController::localUser()) {
        if (!user->accountInfo) user->accountInfo = std::make_shared<AccountInfo>();
        user->accountInfo->privacyPolicyAccepted = true;
        DataBaseController::SaveLocalUser();
    }
    PlayOrDestroy(gameObject(), "PrivacyPolicyHide");
    RayCastController::EnableRayCasts();
    if (onAccept) onAccept();
}

void PrivacyPolicyController::ShowMoreInformation() {
    // The address set on the panel, else the setting.
    rig::SystemBrowser::Open(privacyPolicyURL.empty() ? rig::Settings::Get("PrivacyPolicyURL")
                                                      : privacyPolicyURL);
}

void UpdateDescriptionController::Close() {
    PlayOrDestroy(gameObject(), "UpdateDescriptionPanelHide");
    if (onClose) onClose();
}

}  // namespace Caseworks::User
