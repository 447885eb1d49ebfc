/*
 * Turns ray casts off when the panel starts and on again when it closes. Between those, the two
 * ad-loading methods swap the button's text and its loading circle, each skipping an object that
 * is not set.
 */
#include "game/core/ui/InDevelopmentController.h"

#include "engine/Log.h"
#include "engine/ui/Animation.h"
#include "game/core/ui/RayCastController.h"

void InDevelopmentController::Start() {
    RayCastController::DisableRayCasts();
}

void InDevelopmentController::ClosePanel() {
    // Ray casts return in the same call that starts the hide animation, even if there is no
    // Animation.
    if (auto* a = GetComponent<rig::Animation>()) a->Play("InDevelopmentPanelHide");
    RayCastController::EnableRayCasts();
}

void InDevelopmentController::StartAdLoading() {
    if (rig::GameObject* t = ButtonText.get()) t->SetActive(false);
    if (rig::GameObject* l = LoadingCircle.get()) l->SetActive(true);
}

void InDevelopmentController::StopAdLoading() {
    if (rig::GameObject* t = ButtonText.get()) t->SetActive(true);
    if (rig::GameObject* l = LoadingCircle.get()) l->SetActive(false);
}

void InDevelopmentController::HandleRewardedAdOpening(const void*, const void*) {
    rig::Debug::Log("HandleRewardedAdOpening event received");
}

void InDevelopmentController::HandleRewardedAdClosed(const void*, const void*) {
    rig::Debug::Log("HandleRewardedAdClosed event received");
    StopAdLoading();
}
