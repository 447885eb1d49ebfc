#pragma once
// The panels around the player record: the privacy policy (its consent is saved in the record)
// and what's new in this version.

#include <functional>
#include <string>

#include "engine/Component.h"

namespace Caseworks::User {

class PrivacyPolicyController : public rig::MonoBehaviour {
public:
    std::string privacyPolicyURL;  // empty: the "PrivacyPolicyURL" setting
    std::function<void()> onAccept;

    void Start() override;
    void OnAccept(std::function<void()> action) { onAccept = std::move(action); }
    // Records the consent, saves, hides the panel and turns scene taps on again.
    void AcceptPrivacyPolicy();
    void ShowMoreInformation();

    template <class V>
    void Fields(V& v) {
        v("privacyPolicyURL", privacyPolicyURL);
    }
};

class UpdateDescriptionController : public rig::MonoBehaviour {
public:
    std::function<void()> onClose;

    void OnClose(std::function<void()> action) { onClose = std::move(action); }
    void Close();

    template <class V>
    void Fields(V&) {}
};

}  // namespace Caseworks::User
