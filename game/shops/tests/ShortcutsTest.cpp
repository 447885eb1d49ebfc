// The ways into the shop from elsewhere: the operating system's package picker (and back to
// it, with the package just bought listed), the workshop's category, and the requirement help
// with its cards for every requirement kind and its blinking buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/ui/PrefabsController.h"
#include "game/orders/HelpPanelFiller.h"
#include "game/os/SoftwareController.h"
#include "game/pcmodel/tests/PCParts.h"
#include "game/shops/InventoryMenuController.h"
#include "game/shops/OSSelection.h"
#include "game/shops/tests/ShopsFixture.h"
#include "game/user/UserOperations.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::Shops {
namespace {

using namespace Caseworks::Data;
using Kind = PCRequirementType;

class ShortcutsTest : public testing::ShopsTest {
protected:
    void SetUp() override { ShopsTest::SetUp(); }
    // Looks the window up by its alias under the canvas, so it gives null while no shop is open
    // there.
    OnlineShopController* OpenedShop() {
        rig::GameObject* w = At(OnlineShopController::kAlias);
        return w ? w->GetComponent<OnlineShopController>() : nullptr;
    }
    // The highlighted tab is the one button that can't be pressed. Names are joined without a
    // separator, so two highlighted tabs would give a string such as "DriveSoftware" and fail the
    // comparison with a single name.
    std::string Highlighted(OnlineShopController* shop) {
        auto* row = shop->gameObject()->GetComponentInChildren<InventoryMenuController>();
        std::string out;
        for (const auto& b : row->menuButtons)
            if (!b->interactable()) out += b->gameObject()->name();
        return out;
    }
};

// Follows the round trip: the picker starts empty, its button opens the shop on the software, a
// package is bought, and closing the shop brings back the same panel in the same state with that
// package listed.
TEST_F(ShortcutsTest, ThePickersShortcutReturnsToThePickerWithThePackageJustBought) {
    auto pc = std::make_shared<PC>(Caseworks::Data::testing::MakeCompletePC());
    pc->hwHash = "PC001";
    user->GetInventory()->pc.push_back(pc);
    auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/OS/OSPanel");
    ASSERT_TRUE(tpl);
    rig::GameObject* go = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
    // The panel carries the computer's hash as its name, the same "PC001" that was set on the
    // computer above.
    go->SetName("PC001");
    auto* panel = go->GetComponent<SoftwareController>();
    panel->Bind(pc, 0);
    Frames(1);
    panel->SetState(SoftwareState::SelectionWindowsPackage);
    Seconds(0.2f);
    // The empty list is the baseline: the single entry at the end can then only come from the
    // purchase made in between.
    ASSERT_EQ(panel->WindowsPackagesContentPanel->transform()->childCount(), 0u);

    rig::Transform* button =
        go->transform()->Find("Screen/SelectionWindowsPackage/MainPanel/ShopButton");
    ASSERT_TRUE(button);
    Press(button->gameObject());
    OnlineShopController* shop = OpenedShop();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->activeCategory.name, "Software");
    EXPECT_EQ(Highlighted(shop), "Software");
    EXPECT_FALSE(go->activeSelf()) << "the panel hides while the shop is open";
    Listed(shop);

    ShopFlex* windows = nullptr;
    // The cast gives null for cards that don't hold an operating system, so it is tested before
    // osName is read. The first WINDOWS card will do, as the test needs just one purchase.
    for (auto* card : shop->HWListContent->GetComponentsInChildren<ShopFlex>())
        if (auto os = std::dynamic_pointer_cast<OS>(card->Item()); os && os->osName == "WINDOWS") {
            windows = card;
            break;
        }
    ASSERT_TRUE(windows);
    // Set high enough for the purchase, so that Buy is not refused for want of money.
    user->currency->usd = 10000;
    ASSERT_TRUE(windows->Buy());
    shop->Close();
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(panel->softwareState, SoftwareState::SelectionWindowsPackage);
    EXPECT_FALSE(RayCastController::RayCastsEnabled) << "taps on the room stay off under the panel";
    // The callback is dropped once it has run, so a later close of a shop can't bring this panel
    // back again.
    EXPECT_FALSE(shop->onClose);
    Seconds(0.2f);
    EXPECT_EQ(panel->WindowsPackagesContentPanel->transform()->childCount(), 1u);
}

TEST_F(ShortcutsTest, TheWorkshopsShortcutOpensItsCategoryWithDrivesTogether) {
    struct Case {
        const char* workshop;
        const char* shop;
    };
    // Both drive kinds share one shop category, while the other names pass through unchanged.
    for (const Case& c : {Case{"SSD", "Drive"}, Case{"HDD", "Drive"}, Case{"CPU", "CPU"},
                          Case{"PCCase", "PCCase"}, Case{"Software", "Software"}})
        EXPECT_EQ(OSSelection::ShopCategoryFor(c.workshop), c.shop) << c.workshop;

    // Without a workshop the shop opens on the cases; its close leaves taps on 3D objects on.
    auto* shortcut = rig::GameObject::Create("ShopButton")->AddComponent<OSSelection>();
    shortcut->OpenShopFor3DBuilding();
    OnlineShopController* shop = OpenedShop();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->activeCategory.name, "PCCase");
    shop->Close();
    EXPECT_TRUE(RayCastController::RayCastsEnabled);
    EXPECT_FALSE(shop->onClose);
}

// ---- the requirement help

class HelpTest : public ShortcutsTest {
protected:
    HelpPanelFiller* OpenHelp() {
        rig::GameObject* w = PrefabsController::GetUI(HelpPanelFiller::kAlias);
        return w ? w->GetComponent<HelpPanelFiller>() : nullptr;
    }
    // Keeps the order of the children, which is the order the cards are shown in, so comparing the
    // result also checks the sorting.
    static std::vector<std::string> Names(HelpPanelFiller* help) {
        std::vector<std::string> out;
        for (rig::Transform* t : help->content->transform()->Children())
            out.push_back(t->gameObject()->name());
        return out;
    }
    // The name must include the position suffix, as in "SSD [1]"; the same kind gets another
    // number when other kinds are shown with it. Gives null when there is no such card.
    static HelpItem* Card(HelpPanelFiller* help, const std::string& name) {
        rig::Transform* t = help->content->transform()->Find(name);
        return t ? t->gameObject()->GetComponent<HelpItem>() : nullptr;
    }
};

TEST_F(HelpTest, EveryRequirementKindHasItsCardInItsDifficultyGroup) {
    HelpPanelFiller* help = OpenHelp();
    ASSERT_TRUE(help);
    help->ShowAll();
    const auto names = Names(help);
    ASSERT_EQ(names.size(), 22u);
    int i = 0;
    // Walks the enum by value, which relies on its values running without gaps from 0 to Quantum
    // as the last one. A kind added after Quantum would not be visited here, though its card would
    // still break the count of 22.
    for (int k = 0; k <= int(Kind::Quantum); ++k) {
        const std::string kind(rig::serial::EnumNames<Kind>::Name(Kind(k)).value());
        SCOPED_TRACE(kind);
        HelpItem* card = nullptr;
        // The match is anchored at the start and includes the bracket, so "SSD [" finds the SSD
        // card but not the one for M2SSD.
        for (const auto& n : names)
            if (n.rfind(kind + " [", 0) == 0) card = Card(help, n);
        ASSERT_TRUE(card) << "one card per kind";
        ++i;
        const std::string header = card->header->text();
        EXPECT_FALSE(header.empty());
        EXPECT_EQ(header.find("help"), std::string::npos) << "a text, not its key";
        // A space shows that this is a sentence and not a bare text key.
        EXPECT_NE(card->context1->text().find(' '), std::string::npos);
        EXPECT_FALSE(card->context3->text().empty());
        EXPECT_TRUE(card->difficultyVal->text() == "EASY" ||
                    card->difficultyVal->text() == "MEDIUM" ||
                    card->difficultyVal->text() == "HARD");
        EXPECT_TRUE(card->contextImg->sprite) << "its picture";
        // These three kinds have no shortcut into the shop, so their button must be hidden, not
        // merely without effect.
        const bool noShortcut =
            Kind(k) == Kind::Purpose || Kind(k) == Kind::Drivers || Kind(k) == Kind::TrashFiles;
        EXPECT_EQ(card->openShop->gameObject()->activeSelf(), !noShortcut);
        // The earnings row shows exactly when the entry has a note.
        EXPECT_EQ(card->money->transform()->parent()->gameObject()->activeSelf(),
                  !card->money->text().empty());
    }
    // With exactly 22 cards and 22 kinds that each found one, no card can be a duplicate or belong
    // to no kind.
    EXPECT_EQ(i, 22);
    // The groups' order: the easy ones first, the hard ones last.
    EXPECT_EQ(names.front().rfind("Purpose", 0), 0u);
    EXPECT_EQ(names.back().rfind("Quantum", 0), 0u);
    // The first card has no earnings note, which makes sure the hidden side of the row check above
    // is really met.
    EXPECT_FALSE(
        Card(help, names.front())->money->transform()->parent()->gameObject()->activeSelf());
}

TEST_F(HelpTest, AnOrdersKindsGetTheirCardsAndTheShortcutsOpenTheShop) {
    HelpPanelFiller* help = OpenHelp();
    // The kinds are passed with SSD first, yet Socket comes out as number 0: the order of the
    // argument has no effect.
    help->Init({Kind::SSD, Kind::Socket});
    EXPECT_EQ(Names(help), (std::vector<std::string>{"Socket [0]", "SSD [1]"}))
        << "in the data's order";

    // SSD: the shop on the drives with their tab highlighted, and the help goes.
    Press(Card(help, "SSD [1]")->openShop->gameObject());
    OnlineShopController* shop = OpenedShop();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->activeCategory.name, "Drive");
    EXPECT_EQ(Highlighted(shop), "Drive");
    // The help is looked for only after a frame, first by its instance name under the canvas and
    // then by type in the whole world.
    Frames(1);
    EXPECT_FALSE(At(std::string(HelpPanelFiller::kAlias) + "(Clone)"));
    EXPECT_FALSE(rig::GameObject::FindObjectOfType<HelpPanelFiller>());
    // Removed at once so that the next OpenedShop can't find this window and report its Drive
    // category for the Socket shortcut.
    rig::Object::DestroyImmediate(shop->gameObject());

    // Socket: the shop with no category chosen.
    help = OpenHelp();
    // Drivers is passed second but becomes number 2, because one more of these kinds comes before
    // it in the data. It also gives a hidden button next to visible ones.
    help->Init({Kind::Socket, Kind::Drivers, Kind::WaterCooler, Kind::Games});
    EXPECT_FALSE(Card(help, "Drivers [2]")->openShop->gameObject()->activeSelf());
    Press(Card(help, "Socket [0]")->openShop->gameObject());
    shop = OpenedShop();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->activeCategory.name, "NONE");
    rig::Object::DestroyImmediate(shop->gameObject());
    Frames(1);

    struct Case {
        Kind kind;
        const char* category;
    };
    // Asks for the mapping directly, without opening a window for each kind. The category and the
    // highlighted tab must agree, or the shop would show one category under another's tab.
    for (const Case& c : {Case{Kind::WaterCooler, "Cooler"}, Case{Kind::Games, "Software"},
                          Case{Kind::M2SSD, "Drive"}, Case{Kind::InstallOS, "Software"},
                          Case{Kind::Viruses, "Software"}, Case{Kind::RAMSize, ""}}) {
        const auto s = HelpItem::ShortcutFor(c.kind);
        EXPECT_FALSE(s.hidden);
        EXPECT_EQ(s.category, c.category);
        EXPECT_EQ(s.tab, c.category);
    }
}

TEST_F(HelpTest, AHelpButtonBlinksUntilItIsUsedOnce) {
    auto make = [&](const std::string& name) {
        rig::GameObject* b = rig::GameObject::Create<rig::RectTransform>(name, canvas->transform());
        rig::GameObject* blink =
            rig::GameObject::Create<rig::RectTransform>("Blink", b->transform());
        // blinkButton is set only after the component has been added, so the blinking is checked
        // after a frame has passed.
        auto* c = b->AddComponent<HelpBtnBlink>();
        c->blinkButton = blink;
        return c;
    };
    // Tests whether the Blink child exists under the button, so a used button has to lose that
    // object.
    auto blinking = [&](const std::string& name) {
        return canvas->transform()->Find(name + "/Blink") != nullptr;
    };
    make("FAQOrder");
    make("FAQContract");
    Frames(1);
    EXPECT_TRUE(blinking("FAQOrder"));
    canvas->transform()->Find("FAQOrder")->gameObject()->GetComponent<HelpBtnBlink>()->SetClicked();
    Frames(1);
    // The mark is stored under the button's own name, which is why using FAQOrder leaves
    // FAQContract blinking and without a key.
    EXPECT_EQ(rig::PlayerPrefs::GetInt("FAQOrder"), 1);
    EXPECT_FALSE(blinking("FAQOrder"));
    EXPECT_TRUE(blinking("FAQContract"));
    EXPECT_FALSE(rig::PlayerPrefs::HasKey("FAQContract"));

    // A later opening: the used button no longer blinks, the other one still does; a button
    // of another name is never marked.
    rig::Object::DestroyImmediate(canvas->transform()->Find("FAQOrder")->gameObject());
    make("FAQOrder");
    // A click on a button of another name neither stores a key nor stops its blinking.
    make("Help")->SetClicked();
    Frames(1);
    EXPECT_FALSE(blinking("FAQOrder"));
    EXPECT_TRUE(blinking("FAQContract"));
    EXPECT_TRUE(blinking("Help"));
    EXPECT_FALSE(rig::PlayerPrefs::HasKey("Help"));
}

}  // namespace
}  // namespace Caseworks::Shops
