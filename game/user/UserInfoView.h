#pragma once
// The player's name, avatar and balances on a screen, from the local record when the screen
// starts and whenever the record's quantum-bitcoin balance changes.

#include "engine/Component.h"
#include "engine/ui/Graphic.h"

namespace Caseworks::User {

class UserInfoView : public rig::MonoBehaviour {
public:
    rig::Ref<rig::Text> UserNameText;
    rig::Ref<rig::Text> BalancesText;
    rig::Ref<rig::Image> AvatarImage;

    void Start() override { Refresh(); }
    void Update() override;
    void Refresh();

    template <class V>
    void Fields(V& v) {
        v("UserNameText", UserNameText);
        v("BalancesText", BalancesText);
        v("AvatarImage", AvatarImage);
    }

private:
    std::string shown_;
};

}  // namespace Caseworks::User
