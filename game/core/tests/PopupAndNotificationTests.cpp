/*
 * Drives message boxes and on-screen notifications through a live canvas, frame stepping and fed
 * pointer events, then reads the resulting object tree back. PopupTest opens dialogs by static
 * calls, finds them with OpenDialogs and closes them by tapping the centre of their OK button.
 * NotificationTest builds its templates in SetUp, and MakeController hands them to a controller,
 * so the fixture must be set up before a controller is made. The static notification calls then
 * act on whichever controller stayed registered.
 */
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/core/tests/CoreUITestSupport.h"
#include "game/core/ui/NotificationController.h"
#include "game/core/ui/Notifications.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/PrefabsController.h"

namespace coretest {
namespace {

using rig::GameObject;

std::string LabelOf(GameObject* go, const char* path) {
    rig::Transform* t = go->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<rig::Text>()->text() : "<none>";
}

class PopupTest : public CoreUITest {};

TEST_F(PopupTest, DialogsAreTitledByTypeAndCloseWithOkWithoutBlockingFrames) {
    struct Case {
        std::function<void()> show;
        const char* header;
    };
    // The first row uses the overload without a type and expects the same header as an explicit
    // Info.
    const Case cases[] = {
        {[] { PopupDialog::Show("Saved"); }, "INFO"},
        {[] { PopupDialog::Show(PopupType::Info, "Saved"); }, "INFO"},
        {[] { PopupDialog::Show(PopupType::Error, "Saved"); }, "ERROR"},
        {[] { PopupDialog::Show(PopupType::Warning, "Saved"); }, "WARNING"},
    };
    for (const Case& c : cases) {
        c.show();
        auto open = PopupDialog::OpenDialogs();
        // One open box also proves that the tap of the previous row closed its own; a leftover
        // would make two here. The assert guards the open[0] reads below.
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(LabelOf(open[0], "Window/Header"), c.header);
        EXPECT_EQ(LabelOf(open[0], "Window/Message"), "Saved");
        int64_t frame = world->frameCount();
        Frames(3);  // the game goes on while the box is open
        EXPECT_EQ(world->frameCount(), frame + 3);
        // The box lies over everything: a tap on it does not reach what is below.
        auto hits = rig::EventSystem::RaycastAll(At({400, 400}));
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits[0].name, "PopupDialog");
        rig::Transform* ok = open[0]->transform()->Find("Window/OK");
        // The tap point comes from the button's own rectangle, so a change of the window's layout
        // does not break the test.
        glm::vec2 p = static_cast<rig::RectTransform*>(ok)->worldRect().center();
        // Press and release are fed a frame apart so that each is seen as its own step of one tap.
        // Two more frames pass before the box is expected to be gone.
        rig::Input::FeedPointerDown(0, p);
        Frames(1);
        rig::Input::FeedPointerUp(0, p);
        Frames(2);
        EXPECT_TRUE(PopupDialog::OpenDialogs().empty());
    }
}

TEST_F(PopupTest, ABoxStaysOpenAndUsableAcrossASceneLoad) {
    // The scene to load is built empty, so a box found afterwards can only be the one opened
    // before the load.
    world->SetBuildList({"Empty"});
    world->RegisterSceneBuilder("Empty", [] {});
    PopupDialog::Show(PopupType::Error, "No internet");
    world->LoadScene("Empty");
    Frames(1);
    auto open = PopupDialog::OpenDialogs();
    ASSERT_EQ(open.size(), 1u);
    glm::vec2 p = static_cast<rig::RectTransform*>(open[0]->transform()->Find("Window/OK"))
                      ->worldRect()
                      .center();
    rig::Input::FeedPointerDown(0, p);
    Frames(1);
    rig::Input::FeedPointerUp(0, p);
    Frames(2);
    EXPECT_TRUE(PopupDialog::OpenDialogs().empty());
}

TEST_F(PopupTest, NotificationShortcutsOpenANewWindowEachTime) {
    // The shortcuts look their windows up by alias. Each template is named like its alias, which
    // lets the clone names below tell which entry was used.
    auto* registry = GameObject::Create("PrefabsController")->AddComponent<PrefabsController>();
    for (const char* alias : {"NoMoney", "SuccessPurchase", "ShopRestored"}) {
        GameObject* tpl = world->CreateAssetRoot(alias, std::make_unique<rig::Transform>());
        registry->prefabs.push_back({alias, rig::Ref<GameObject>(tpl)});
    }
    // Called twice on purpose: two clones must result, so an open window is neither reused nor
    // replaced.
    Notifications::NoMoney();
    Notifications::NoMoney();
    Notifications::SuccessPurchase();
    Notifications::ShopRestored();
    std::vector<std::string> names;
    for (rig::Transform* t : canvas->transform()->Children())
        names.push_back(t->gameObject()->name());
    // Comparing the whole child list checks the order of opening and also that nothing else was
    // put on the canvas.
    EXPECT_EQ(names, (std::vector<std::string>{"NoMoney(Clone)", "NoMoney(Clone)",
                                               "SuccessPurchase(Clone)", "ShopRestored(Clone)"}));
}

class NotificationTest : public CoreUITest {
protected:
    // Needs the templates from SetUp. The three colours differ from each other, so a mixed-up type
    // shows in the colour test, and the layout child is where the linear notifications are looked
    // for.
    GameObject* MakeController(const std::string& name) {
        GameObject* go = rig::testing::MakeRect(name, canvas, {0, 0}, {100, 100});
        go->SetTag("Notification");
        auto* c = go->AddComponent<NotificationController>();
        c->linearNotificationPrefab = rig::Ref<GameObject>(strip);
        c->internetExceptionPrefab = rig::Ref<GameObject>(overlay);
        c->errorColor = rig::Color::red();
        c->informationColor = rig::Color::blue();
        c->successColor = rig::Color::green();
        rig::testing::MakeRect("Notification Layout", go, {0, 0}, {100, 100});
        return go;
    }
    // The base runs first because it provides the world that the templates are created in. The
    // strip has an Image for the colour and a "Label" child for the text, the two things read back
    // from each clone.
    void SetUp() override {
        CoreUITest::SetUp();
        strip = world->CreateAssetRoot("Strip", std::make_unique<rig::Transform>());
        strip->ReplaceTransform<rig::RectTransform>();
        strip->AddComponent<rig::Image>();
        GameObject* label = GameObject::Create<rig::RectTransform>("Label", strip->transform());
        label->AddComponent<rig::Text>();
        overlay = world->CreateAssetRoot("Overlay", std::make_unique<rig::Transform>());
    }
    GameObject* strip = nullptr;
    GameObject* overlay = nullptr;
};

TEST_F(NotificationTest, LinearNotificationsStandInCallOrderWithTheirTypeColour) {
    GameObject* first = MakeController("First");
    Frames(1);
    // Held by a Ref because the object is expected to be destroyed; the Ref then reads as false,
    // where a plain pointer would dangle.
    rig::Ref<GameObject> second(MakeController("Second"));
    Frames(1);
    EXPECT_FALSE(second);  // the later controller went
    struct Case {
        const char* text;
        LinearNotificationType type;
        rig::Color color;
    };
    // The last row casts 7, which is expected to match no known type and to leave the strip with
    // the clear colour while its text is still shown.
    const Case cases[] = {
        {"bad", LinearNotificationType::Error, rig::Color::red()},
        {"fyi", LinearNotificationType::Information, rig::Color::blue()},
        {"yay", LinearNotificationType::Success, rig::Color::green()},
        {"odd", static_cast<LinearNotificationType>(7), rig::Color::clear()},
    };
    for (const Case& c : cases) NotificationController::LinerNotification(c.text, c.type);
    rig::Transform* layout = first->transform()->Find("Notification Layout");
    ASSERT_EQ(layout->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        // The same index is used for the child and the row, so this loop checks the order of the
        // calls along with the content.
        GameObject* n = layout->GetChild(i)->gameObject();
        EXPECT_EQ(LabelOf(n, "Label"), cases[i].text);
        EXPECT_EQ(n->GetComponent<rig::Image>()->color, cases[i].color) << cases[i].text;
    }
}

TEST_F(NotificationTest, TheConnectionOverlayShowsOnceNamedAndHides) {
    GameObject* c = MakeController("Controller");
    Frames(1);
    NotificationController::ShowInternetException();
    // A Ref of its own, so the last check sees the destruction of the overlay itself and not just
    // a change of the controller's static field.
    rig::Ref<GameObject> shown = NotificationController::internetExceptionObject;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->name(), "Internet Exception");
    EXPECT_EQ(shown->transform()->parent(), c->transform());
    NotificationController::HideInternetException();
    NotificationController::HideInternetException();  // nothing to hide: nothing happens
    Frames(1);
    EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace coretest
