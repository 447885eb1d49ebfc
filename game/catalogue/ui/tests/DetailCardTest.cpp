/*
 * Checks the detail card from opening to removal: its controls per mode, price and quantity, the
 * rows and header it fills from a part, and the 3D stage it may bring along. Most cases open a
 * card through HWContextMenu, which builds it and hands it out as card(), then inspect the
 * controller or press controls by path. Others call GenerateHWContextMenu again on an open card,
 * or drive the stage without a card. The energy saving setting, the shop flag and the tap switch
 * are shared state that the cases set before opening a card. Frames are run where closing or
 * start-up needs time to finish.
 */
#include <map>
#include <set>

#include "engine/ui/InputField.h"
#include "game/catalogue/ui/HWContextMenu.h"
#include "game/catalogue/ui/HWItemRendererHandler.h"
#include "game/catalogue/ui/MenuQuantityController.h"
#include "game/catalogue/ui/OnlineShopState.h"
#include "game/catalogue/ui/tests/ViewsFixture.h"

using namespace Caseworks::Data;

namespace {

// Collects the names from kControls whose objects are switched on. A control missing from the card
// counts as not shown, so a misspelt or removed one appears as a difference between sets, not as a
// crash.
std::set<std::string> Shown(rig::GameObject* card) {
    std::set<std::string> on;
    for (const char* c : HWContextMenu::kControls)
        if (rig::Transform* t = card->transform()->Find(std::string("HWContextMenuPanel/") + c);
            t && t->gameObject()->activeSelf())
            on.insert(c);
    return on;
}

// Searches the scene by name instead of looking below the card, because the stage is not a child
// of the card. The result is null when there is none.
rig::GameObject* Stage() {
    return rig::GameObject::Find("HWItemRenderer(Clone)");
}

}  // namespace

using DetailCardTest = ViewsTest;

// Each mode shows exactly its controls, and pressing a shown action control runs the
// caller's action once; Building and values outside the ten leave the template's state.
TEST_F(DetailCardTest, EachModeShowsItsControlsAndRunsTheAction) {
    // The mode is a plain int so that 10 and -1, which name no mode, can be cast and tried too. A
    // null press means that no button is pressed for that row.
    struct Case {
        int mode;
        std::set<std::string> shown;
        const char* press;
    };
    // The state the template leaves, with each control on, is expected for mode 1 and for the two
    // values outside the range.
    std::set<std::string> all(std::begin(HWContextMenu::kControls),
                              std::end(HWContextMenu::kControls));
    const Case cases[] = {
        {0, {"SellButton"}, "SellButton"},
        {1, all, nullptr},
        {2, {"SelectButton"}, "SelectButton"},
        {3, {"DeselectButton"}, "DeselectButton"},
        {4, {"BuyButton", "Quantity"}, "BuyButton"},
        {5, {"OKButton"}, "OKButton"},
        {6, {"WheelButton"}, "WheelButton"},
        {7, {"SantaButton"}, "SantaButton"},
        {8, {"Withdraw"}, "Withdraw"},
        {9, {"Deposit"}, "Deposit"},
        {10, all, nullptr},
        {-1, all, nullptr},
    };
    auto cpu = First(HardWareDB::cpus);
    for (const Case& c : cases) {
        // The action refers to this counter, and the card is destroyed before the counter goes out
        // of scope at the end of the round.
        int runs = 0;
        HWContextMenu menu(*cpu, static_cast<HWContextMenuMode>(c.mode), [&] { ++runs; });
        ASSERT_NE(menu.card(), nullptr);
        EXPECT_EQ(Shown(menu.card()), c.shown) << "mode " << c.mode;
        if (c.press) {
            Press(menu.card(), std::string("HWContextMenuPanel/") + c.press);
            EXPECT_EQ(runs, 1) << "mode " << c.mode;
        }
        // Removes the card at once instead of waiting for a frame, so that the next mode does not
        // open beside this one.
        rig::Object::DestroyImmediate(menu.card());
    }
}

TEST_F(DetailCardTest, ACardOpenedWithoutAnActionRunsNoneWhenPressed) {
    auto ram = First(HardWareDB::RAMs);
    HWContextMenu menu(*ram, HWContextMenuMode::Overview);
    auto* view = menu.card()->GetComponent<HWContextMenuController>();
    // The action is an empty std::function, and calling one throws, so the press below must pass
    // over it and still close the card.
    EXPECT_FALSE(view->submitButtonAction);
    Press(menu.card(), "HWContextMenuPanel/OKButton");  // closes; nothing else happens
    // The card does not have to vanish on the press itself; these frames give the closing time to
    // finish.
    Frames(30);
    EXPECT_EQ(Child(canvas, "HWContextMenu(Clone)"), nullptr);
}

TEST_F(DetailCardTest, PurchasePricesAreWrittenOnTheBuyButton) {
    auto vc = First(HardWareDB::videoCards);
    // Read from the prefab rather than from an open card, so it is the label before any price was
    // written.
    std::string before = TextOf(Load("Prefabs/HWContextMenu"), "HWContextMenuPanel/BuyButton/Text");
    for (auto [price, label] : {std::pair{97.0f, "$97.00"}, std::pair{12.5f, "$12.50"}}) {
        HWProduct<VideoCard> offer;
        offer.hardWare = vc;
        offer.price = price;
        // An offer needs no mode argument: it opens with the purchase controls. Cards from earlier
        // rounds are not removed here, so each check goes through this round's own card.
        HWContextMenu menu(offer, [] {});
        EXPECT_EQ(TextOf(menu.card(), "HWContextMenuPanel/BuyButton/Text"), label);
        EXPECT_EQ(Shown(menu.card()), (std::set<std::string>{"BuyButton", "Quantity"}));
    }
    // The record overload in Purchase mode takes the factory price; other modes leave the label.
    HWContextMenu buy(static_cast<const Item&>(*vc), HWContextMenuMode::Purchase, [] {});
    EXPECT_EQ(TextOf(buy.card(), "HWContextMenuPanel/BuyButton/Text"),
              "$" + FormatFixed(vc->factoryPrice, 2));
    HWContextMenu look(static_cast<const Item&>(*vc), HWContextMenuMode::Inventory, [] {});
    EXPECT_EQ(TextOf(look.card(), "HWContextMenuPanel/BuyButton/Text"), before);
}

// The quantity control starts from the price the opener wrote, clamps typed text to 1..99
// and shows start price x quantity with two decimals.
TEST_F(DetailCardTest, QuantityControlClampsTypedTextAndPricesTheTotal) {
    HWProduct<CPU> offer;
    offer.hardWare = First(HardWareDB::cpus);
    // 12.5 is exact in binary, so the totals below carry no rounding error.
    offer.price = 12.5f;
    HWContextMenu menu(offer, [] {});
    Frames(1);  // the control starts after the opener wrote the price
    auto* q =
        Child(menu.card(), "HWContextMenuPanel/Quantity")->GetComponent<MenuQuantityController>();
    // The shared Instance must be the control on this card. The test stops otherwise, since the
    // rest works through q.
    ASSERT_EQ(MenuQuantityController::Instance.get(), q);
    EXPECT_EQ(q->Quantity, 1);
    EXPECT_FLOAT_EQ(q->StartPrice, 12.5f);
    auto* field = q->inputField.get();
    ASSERT_NE(field, nullptr);
    struct Case {
        const char* typed;
        int quantity;
        const char* price;
    };
    // The total comes from the start price, not from the label on show: after 3 gives $37.50,
    // typing 99 gives 99 x 12.50 = $1237.50 and not 99 x 37.50. Text must be a number as a whole,
    // so "7x" counts as 1 and not 7, while a number too long for an integer goes to the upper
    // limit.
    const Case cases[] = {
        {"3", 3, "$37.50"}, {"99", 99, "$1237.50"}, {"150", 99, "$1237.50"},
        {"0", 1, "$12.50"}, {"-4", 1, "$12.50"},    {"abc", 1, "$12.50"},
        {"", 1, "$12.50"},  {"7x", 1, "$12.50"},    {"99999999999999999999", 99, "$1237.50"}};
    for (const Case& c : cases) {
        field->SetText(c.typed);
        EXPECT_EQ(q->Quantity, c.quantity) << c.typed;
        // The clamped value is written back into the field, so typing 150 leaves 99 to be read
        // there.
        EXPECT_EQ(field->text(), std::to_string(c.quantity)) << c.typed;
        EXPECT_EQ(TextOf(menu.card(), "HWContextMenuPanel/BuyButton/Text"), c.price) << c.typed;
    }
    field->SetText("99");
    // The buttons keep the same limits as typing: 99 does not go up and 1 does not go down. From 1
    // a step up gives 2, and 2 x 12.50 = $25.00.
    q->Increment();
    EXPECT_EQ(q->Quantity, 99);
    field->SetText("1");
    q->Decrement();
    EXPECT_EQ(q->Quantity, 1);
    q->Increment();
    EXPECT_EQ(q->Quantity, 2);
    EXPECT_EQ(TextOf(menu.card(), "HWContextMenuPanel/BuyButton/Text"), "$25.00");
}

// With energy saving off, hardware other than paste gets a live 3D view whose stage lives
// at the scene root; it goes away with the card however the card goes.
TEST_F(DetailCardTest, The3DViewIsMadeUnlessEnergySavingAndGoesWithTheCard) {
    // Must be set before the card opens, as the choice between the flat icon and the live view
    // shows right after construction.
    energySaving = true;
    {
        HWContextMenu menu(*First(HardWareDB::PCCases), HWContextMenuMode::Overview);
        auto* view = menu.card()->GetComponent<HWContextMenuController>();
        EXPECT_EQ(Stage(), nullptr);
        EXPECT_TRUE(view->HWIcon->gameObject()->activeSelf());
        EXPECT_FALSE(view->RawIcon->gameObject()->activeSelf());
        rig::Object::DestroyImmediate(menu.card());
    }
    energySaving = false;
    struct Case {
        std::shared_ptr<Item> part;
        bool view3D;
    };
    // The nine hardware kinds get a stage; thermal grease, systems and programs keep the flat icon
    // even with energy saving off.
    const Case cases[] = {
        {First(HardWareDB::PCCases), true}, {First(HardWareDB::motherBoards), true},
        {First(HardWareDB::cpus), true},    {First(HardWareDB::videoCards), true},
        {First(HardWareDB::RAMs), true},    {First(HardWareDB::HDDs), true},
        {First(HardWareDB::SSDs), true},    {First(HardWareDB::PowerSupplys), true},
        {First(HardWareDB::Coolers), true}, {First(HardWareDB::ThermalGreases), false},
        {First(HardWareDB::OSs), false},    {First(HardWareDB::OSPrograms), false}};
    for (const Case& c : cases) {
        HWContextMenu menu(*c.part, HWContextMenuMode::Overview, [] {});
        auto* view = menu.card()->GetComponent<HWContextMenuController>();
        std::string type(c.part->TypeName());
        EXPECT_EQ(Stage() != nullptr, c.view3D) << type;
        EXPECT_EQ(view->RawIcon->gameObject()->activeSelf(), c.view3D) << type;
        EXPECT_EQ(view->HWIcon->gameObject()->activeSelf(), !c.view3D) << type;
        if (c.view3D) {
            // Having no parent means that destroying the card does not take the stage along by
            // itself, hence the checks after each removal.
            EXPECT_EQ(Stage()->transform()->parent(), nullptr) << type;
            // The card has to show the very texture this stage's camera draws into, or the view
            // would stay blank or show another part.
            EXPECT_EQ(view->RawIcon->texture,
                      Stage()->GetComponentInChildren<rig::Camera>()->targetTexture());
            // Exactly the part's category is shown, with one model in it.
            rig::Transform* plane = Stage()->transform()->Find("Plane");
            // Counts the active children on both levels: categories below the plane, and models
            // inside the active category. Leftovers from the prefab's saved state would raise a
            // count above 1.
            int categories = 0, models = 0;
            for (rig::Transform* cat : plane->ChildrenView())
                if (cat->gameObject()->activeSelf()) {
                    ++categories;
                    EXPECT_EQ(cat->gameObject()->name(), type);
                    for (rig::Transform* m : cat->ChildrenView())
                        models += m->gameObject()->activeSelf();
                }
            EXPECT_EQ(categories, 1) << type;
            EXPECT_EQ(models, 1) << type;
        }
        rig::Object::DestroyImmediate(menu.card());  // not closed, just gone
        Frames(1);
        EXPECT_EQ(Stage(), nullptr) << type;
    }
    // Closing through the card's own control, and opening a second card, leave no stage behind.
    HWContextMenu a(*First(HardWareDB::cpus), HWContextMenuMode::Overview, [] {});
    HWContextMenu b(*First(HardWareDB::RAMs), HWContextMenuMode::Overview, [] {});
    Frames(1);
    Press(a.card(), "Window/CloseButton");
    Press(b.card(), "HWContextMenuPanel/OKButton");
    Frames(30);
    EXPECT_EQ(Stage(), nullptr);
    EXPECT_EQ(Child(canvas, "HWContextMenu(Clone)"), nullptr);
}

// Boards, processors and video cards end their detail card with the purpose row; the other
// kinds list their technical details only.
TEST_F(DetailCardTest, OnlyPurposeKindsShowThePurposeRow) {
    // These are the keys of the kinds whose last row is the purpose; a kind added with a purpose
    // row needs its key here.
    const std::set<std::string_view> withPurpose{"mb", "cpu", "vc"};
    auto mb = First(HardWareDB::motherBoards);
    HWContextMenu menu(*mb, HWContextMenuMode::Overview);
    auto* view = menu.card()->GetComponent<HWContextMenuController>();
    ForEachOwnedKind([&](const auto& kind) {
        auto part = First(*std::decay_t<decltype(kind)>::inCatalogue);
        // The same card is filled again for each kind, so the row count also proves that the rows
        // of the previous part were dropped from the list.
        view->GenerateHWContextMenu(*part);
        bool purpose = withPurpose.count(kind.key) > 0;
        size_t rows = part->SpecificationsList().size();
        ASSERT_EQ(view->hwSpecifications.size(), rows + (purpose ? 1 : 0)) << kind.key;
        if (purpose) {
            EXPECT_EQ(TextOf(view->hwSpecifications.back().get(), "Key"), "Purpose");
        }
    });
}

TEST_F(DetailCardTest, HeaderStarsWearAndRowsFollowThePart) {
    auto mb = First(HardWareDB::motherBoards)->Copy();
    mb->rating = 3.5f;
    mb->wear = 45;
    mb->rarity = Rarity::Rare;
    mb->purpose = Purpose::Mining;
    HWContextMenu menu(*mb, HWContextMenuMode::Overview);
    auto* view = menu.card()->GetComponent<HWContextMenuController>();
    EXPECT_EQ(view->HeaderText->text(), mb->ShortName());
    // Rare is entry 2 of the rarity table.
    EXPECT_EQ(view->HeaderPanel->color, controller->rarityColors[2]);
    // Wear is a percentage, so 45 fills 0.45 of the bar.
    EXPECT_FLOAT_EQ(view->WearScale->fillAmount(), 0.45f);
    std::vector<float> stars;
    for (auto& s : view->Stars) stars.push_back(s->fillAmount());
    // Each star takes what is left of the rating after the stars before it, held between 0 and 1.
    // For 3.5 the fourth star gets 3.5 - 3 = 0.5 and the fifth gets nothing.
    EXPECT_EQ(stars, (std::vector<float>{1, 1, 1, 0.5f, 0}));
    // One row per technical detail, then the purpose row showing only the part's purpose.
    auto rows = mb->SpecificationsList();
    // The loop below indexes both lists together, so the test stops here if their lengths do not
    // fit.
    ASSERT_EQ(view->hwSpecifications.size(), rows.size() + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(TextOf(view->hwSpecifications[i].get(), "Key"), rows[i].key);
        EXPECT_EQ(TextOf(view->hwSpecifications[i].get(), "Value"), rows[i].value);
    }
    rig::GameObject* purpose = view->hwSpecifications.back().get();
    EXPECT_EQ(TextOf(purpose, "Key"), "Purpose");
    EXPECT_TRUE(Child(purpose, "Mining")->activeSelf());
    EXPECT_FALSE(Child(purpose, "Games")->activeSelf());
    // Rows start invisible and fade in one after another.
    auto alpha = [](rig::GameObject* row) { return row->GetComponent<rig::CanvasGroup>()->alpha; };
    EXPECT_EQ(alpha(view->hwSpecifications.front().get()), 0.0f);
    // The last row is checked because the rows fade in turn, so it is the one that finishes
    // latest.
    Seconds(3);
    EXPECT_EQ(alpha(view->hwSpecifications.back().get()), 1.0f);

    // Ratings outside the stars are clamped; OS cards show a full wear bar and no purpose row.
    mb->rating = 9;
    // A rating of 9 fills the five stars and -2 empties them, where an unclamped fill would leave
    // the range of 0 to 1.
    view->GenerateHWContextMenu(*mb);
    for (auto& s : view->Stars) EXPECT_EQ(s->fillAmount(), 1.0f);
    mb->rating = -2;
    view->GenerateHWContextMenu(*mb);
    for (auto& s : view->Stars) EXPECT_EQ(s->fillAmount(), 0.0f);
    auto os = First(HardWareDB::OSs);
    view->GenerateHWContextMenu(*os);
    EXPECT_FLOAT_EQ(view->WearScale->fillAmount(), 1.0f);
    EXPECT_EQ(view->hwSpecifications.size(), os->SpecificationsList().size());
    // Systems have no pictures yet: the card shows the type's glyph, not a blank square.
    ASSERT_EQ(os->IconSprite(), nullptr);
    ASSERT_NE(view->HWIcon->sprite, nullptr);
    EXPECT_EQ(view->HWIcon->sprite->path, "Sprites/Glyphs/OS");
}

TEST_F(DetailCardTest, OpenHookRunsAndTapsStayOffWhileTheShopIsOpen) {
    int opened = 0;
    HWContextMenuController::OnOpen([&] { ++opened; });
    // The first round closes the card with the shop shut, so taps come back. The second closes it
    // with the shop open, where they must stay off.
    for (bool shopOpen : {false, true}) {
        OnlineShopState::opened = shopOpen;
        HWContextMenu menu(*First(HardWareDB::HDDs), HWContextMenuMode::Overview);
        Frames(1);
        EXPECT_FALSE(RayCastController::RayCastsEnabled);
        menu.card()->GetComponent<HWContextMenuController>()->Close();
        EXPECT_EQ(RayCastController::RayCastsEnabled, !shopOpen);
    }
    // The flag is static and would otherwise carry over into later tests.
    OnlineShopState::opened = false;
    // One call for each of the two cards.
    EXPECT_EQ(opened, 2);
}

TEST_F(DetailCardTest, StageShowsOneCategoryAndPlacesTheCameraByExactName) {
    // The stage is created directly, without a card, so that its handler can be called step by
    // step.
    rig::GameObject* stage = rig::GameObject::Instantiate(Load("Prefabs/HWItemRenderer"));
    auto* h = stage->GetComponent<HWItemRendererHandler>();
    rig::Transform* cam = h->Camera->transform();
    // Kept so that the camera can be put back before checking a name that must not move it.
    glm::vec3 start = cam->localPosition();
    auto shown = [&](const char* cat) {
        return Child(stage, std::string("Plane/") + cat)->activeSelf();
    };
    EXPECT_TRUE(h->Render("Cooler", 1));
    // The camera entry belongs to the category, not the model: Cooler uses entry 8 of the list.
    EXPECT_EQ(cam->localPosition(), h->cameraOptions[8].cameraPosition);
    EXPECT_TRUE(h->Render("VideoCard", 0));
    // Rendering another kind hides the previous one, so one category shows at a time.
    EXPECT_FALSE(shown("Cooler"));
    EXPECT_TRUE(shown("VideoCard"));
    EXPECT_TRUE(Child(stage, "Plane/VideoCard/0")->activeSelf());
    // A second model of the same kind stays shown beside the first.
    EXPECT_TRUE(h->Render("VideoCard", 2));
    EXPECT_TRUE(Child(stage, "Plane/VideoCard/0")->activeSelf());
    // A model can also be picked by the name of its object instead of by number.
    EXPECT_TRUE(h->Render("CPU", std::string("1_RMD")));
    EXPECT_TRUE(Child(stage, "Plane/CPU/1_RMD")->activeSelf());
    // Names compare exactly; a kind without a camera entry keeps the camera where it is.
    cam->SetLocalPosition(start);
    h->SetUpCamera("cooler");
    EXPECT_EQ(cam->localPosition(), start);
    EXPECT_FALSE(h->Render("cooler", 0));
    EXPECT_FALSE(h->Render("Cooler", 99));  // no such model: logged, nothing shown
}
