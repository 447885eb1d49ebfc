#pragma once
// The panel for features still in development: it switches 3D taps off while open.

#include "engine/GameObject.h"

class InDevelopmentController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "InDevelopmentController";
    rig::Ref<rig::GameObject> LoadingCircle;
    rig::Ref<rig::GameObject> ButtonText;
    bool isWaitingAd = false;

    void Start() override;
    void ClosePanel();
    void StartAdLoading();
    void StopAdLoading();
    void HandleRewardedAdOpening(const void* sender, const void* args);
    void HandleRewardedAdClosed(const void* sender, const void* args);
    template <class V>
    void Fields(V& v) {
        v("LoadingCircle", LoadingCircle);
        v("ButtonText", ButtonText);
    }
};
