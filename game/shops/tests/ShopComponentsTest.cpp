// What the rooms use of the shops: the product box's tap (press, release, the tap switch),
// the online shop window's open flag and tap switch, the free-upgrade window's close.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/ui/OnlineShopState.h"
#include "game/core/ui/RayCastController.h"
#include "game/shops/OnlineShop.h"
#include "game/shops/ShopComponents.h"

namespace Caseworks::Shops {
namespace {

class ShopComponentsTest : public rig::testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ShopComponents::Register();
        // The tap switch and the open flag are static, so they outlive the test's world. Both are
        // reset here and again in TearDown, so a test that switches taps off can't change the
        // outcome of the next one.
        RayCastController::EnableRayCasts();
        OnlineShopState::opened = false;
    }
    void TearDown() override {
        RayCastController::EnableRayCasts();
        OnlineShopState::opened = false;
        WorldTest::TearDown();
    }
};

TEST_F(ShopComponentsTest, AProductBoxRunsItsActionOnlyForAPressedReleaseWithTapsOn) {
    struct Case {
        bool press, action, tapsOn;
        int runs;
    };
    // Every case but the first removes one condition: no press, no action, or taps off at the
    // release.
    for (const Case& k : {Case{true, true, true, 1}, Case{false, true, true, 0},
                          Case{true, false, true, 0}, Case{true, true, false, 0}}) {
        auto* box = rig::GameObject::Create("Box")->AddComponent<ProductBoxController>();
        int runs = 0;
        if (k.action) box->onMouseClick = [&] { ++runs; };
        if (k.press) box->OnMouseDown();
        // Taps go off between press and release, so it is the release that must read the switch.
        // In the fourth case it runs nothing and still uses up the press: the second release, with
        // taps back on, leaves runs at 0.
        if (!k.tapsOn) RayCastController::DisableRayCasts();
        box->OnMouseUp();
        // A second release without a new press runs nothing more.
        RayCastController::EnableRayCasts();
        box->OnMouseUp();
        EXPECT_EQ(runs, k.runs) << k.press << k.action << k.tapsOn;
        EXPECT_FALSE(box->pressed);
        rig::Object::DestroyImmediate(box->gameObject());
    }
}

TEST_F(ShopComponentsTest, TheOnlineShopIsKnownOpenWhileItsWindowLives) {
    // The flag must drop both when the window closes itself and when its object is destroyed from
    // outside.
    for (bool byClose : {true, false}) {
        auto* go = rig::GameObject::Create<rig::RectTransform>("OnlineShopPanel");
        auto* shop = go->AddComponent<::OnlineShopController>();
        Frames(1);
        EXPECT_TRUE(OnlineShopState::opened);
        EXPECT_FALSE(RayCastController::RayCastsEnabled);
        if (byClose)
            shop->Close();
        else
            rig::Object::Destroy(go);
        Frames(1);
        EXPECT_FALSE(OnlineShopState::opened) << byClose;
        EXPECT_EQ(rig::GameObject::Find("OnlineShopPanel"), nullptr);
        // Only Close is held to switching taps back on. After a plain Destroy the switch is not
        // checked, and the call below restores it for the next round.
        if (byClose) {
            EXPECT_TRUE(RayCastController::RayCastsEnabled);
        }
        RayCastController::EnableRayCasts();
    }
}

TEST_F(ShopComponentsTest, TheFreeUpgradeWindowWithoutItsClipClosesAtOnce) {
    auto* go = rig::GameObject::Create<rig::RectTransform>("FreeUpgradePanel");
    // The bare object has no animation to play, so Close must remove the window without waiting
    // for one.
    go->AddComponent<OwnShopFreeUpgradeController>()->Close();
    Frames(1);
    EXPECT_EQ(rig::GameObject::Find("FreeUpgradePanel"), nullptr);
}

}  // namespace
}  // namespace Caseworks::Shops
