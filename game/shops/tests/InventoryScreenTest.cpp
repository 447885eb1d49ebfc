// The inventory screen: every category against the player's lists (computers never shown),
// the filter and the rarity bar, selling a part for its resale price through the detail card
// and the sale panel (once, with the record saved), leaving once, and the test-only helper
// that grants the catalogue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/ComponentTypes.h"
#include "game/catalogue/ui/GameController.h"
#include "game/core/json/JSON.h"
#include "game/shops/InventoryScreen.h"
#include "game/shops/tests/AddAllInventory.h"
#include "game/shops/tests/ShopsFixture.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"

namespace Caseworks::Shops {
namespace {

using namespace Caseworks::Data;
using Caseworks::User::Coin;
using Caseworks::User::DataBaseController;
using Caseworks::User::UserOperations;
using Items = std::vector<std::shared_ptr<Item>>;

// Never reset, so the parts of all tests in one run get distinct hashes.
int made = 0;  // the hashes given so far

// Copies a catalogue entry, so a test can change price, wear or rarity without touching the
// catalogue. The index wraps round, so a short catalogue still serves; an empty one must not be
// passed, as the index is taken modulo its size.
template <class T>
std::shared_ptr<T> Owned(const std::vector<std::shared_ptr<T>>& catalogue, size_t i,
                         Rarity rarity = Rarity::Normal) {
    auto part = std::make_shared<T>(*catalogue.at(i % catalogue.size()));
    // The counter is raised before use: the first part gets "T10001".
    part->hwHash = "T" + std::to_string(10000 + ++made);
    part->rarity = rarity;
    return part;
}

class InventoryTest : public testing::ShopsTest {
protected:
    // The screen as its scene has it, over the local record.
    InventoryController* OpenScreen() {
        // ASSERT macros return without a value and cannot be used in this function, so a failure
        // is recorded here and null returned; the caller has to check the pointer.
        EXPECT_TRUE(rig::World::Current().LoadScene(InventoryController::kSceneName));
        if (!rig::GameObject::FindObjectOfType<InventoryController>()) ADD_FAILURE() << "no screen";
        Frames(2);
        // Looked up on each opening, because the selling test loads the scene once per case.
        canvas = rig::GameObject::Find("Canvas");
        return rig::GameObject::FindObjectOfType<InventoryController>();
    }
    // Collects the parts on the active cards in the order of spawnedItems. Hidden cards and
    // references that no longer hold a card are skipped, and since the results are shared
    // pointers, comparisons test for the very same part and for order, not for equal models.
    static Items Cards(InventoryController* screen) {
        Items out;
        for (const auto& c : screen->spawnedItems)
            if (c && c->gameObject()->activeSelf()) out.push_back(c->Item());
        return out;
    }
};

TEST_F(InventoryTest, EveryCategoryShowsItsListsAndNeverAComputer) {
    auto& inv = *user->inventory;
    // The same catalogue entry twice gives two parts that differ only in their hashes, so a screen
    // that merged equal models would show one card too few.
    inv.mb = {Owned(HardWareDB::motherBoards, 0), Owned(HardWareDB::motherBoards, 0)};
    inv.hdd.clear();
    inv.ssd = {Owned(HardWareDB::SSDs, 0), Owned(HardWareDB::SSDs, 1), Owned(HardWareDB::SSDs, 2)};
    inv.os = {Owned(HardWareDB::OSs, 0)};
    inv.osP = {Owned(HardWareDB::OSPrograms, 0)};
    inv.tg = {Owned(HardWareDB::ThermalGreases, 0)};
    inv.cpu.clear();
    // The loose processor list is empty and the only processor sits inside this computer, so a
    // card under CPU could only have come from there.
    auto pc = std::make_shared<PC>();
    pc->CPUs.push_back(Owned(HardWareDB::cpus, 0));
    inv.pc = {pc};
    InventoryController* screen = OpenScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->activeCategory.name, "MotherBoard");
    EXPECT_EQ(Cards(screen), (Items{inv.mb[0], inv.mb[1]})) << "two copies, two cards";

    struct Case {
        const char* category;
        Items cards;
        bool empty, filters;
    };
    // Drive joins the hard disk and SSD lists, and Software puts the systems before the programs.
    // The RAM case relies on the fixture's player owning none. MotherBoard comes last because the
    // checks after the loop start from it.
    const std::vector<Case> cases = {
        {"CPU", {}, true, true},  // the computer's processor is not listed
        {"Drive", {inv.ssd[0], inv.ssd[1], inv.ssd[2]}, false, true},
        {"Software", {inv.os[0], inv.osP[0]}, false, false},
        {"ThermalGrease", {inv.tg[0]}, false, false},
        {"RAM", {}, true, true},
        {"MotherBoard", {inv.mb[0], inv.mb[1]}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        screen->SetCategory(c.category);
        EXPECT_EQ(Cards(screen), c.cards);
        EXPECT_EQ(screen->EmptyInventoryPanel->activeSelf(), c.empty);
        EXPECT_EQ(screen->FiltersButton->activeSelf(), c.filters);
    }
    // A name that is not a category changes nothing; a category outside the ten shows none
    // and leaves the notice as it was.
    screen->SetCategory("Keyboard");
    EXPECT_EQ(screen->activeCategory.name, "MotherBoard");
    // The three SSDs are owned, yet only the Drive category lists them. The notice was hidden by
    // the motherboard tab, so it must still be hidden here.
    screen->DisplayItemsForCategory(HWCategory::SSD);
    EXPECT_TRUE(Cards(screen).empty());
    EXPECT_FALSE(screen->EmptyInventoryPanel->activeSelf());
}

TEST_F(InventoryTest, TheFilterAndTheRarityBarNarrowTheCards) {
    auto& inv = *user->inventory;
    // One part of each rarity, so every narrowing below leaves a different, predictable set.
    inv.mb = {Owned(HardWareDB::motherBoards, 0, Rarity::Normal),
              Owned(HardWareDB::motherBoards, 1, Rarity::Rare)};
    InventoryController* screen = OpenScreen();
    auto* bar = screen->RaritySelector.get();
    ASSERT_TRUE(bar);
    // Must hold before going on, as the buttons are indexed by the rarity's number below.
    ASSERT_EQ(bar->ButtonList.size(), 8u) << "one colour button per rarity";

    // A filter that rejects every part: no cards, and no notice (the lists are not empty).
    HWFilter none(HWCategory::MB);
    none.SetFilterValue(HWFilter::MANUFACTURER, "NO SUCH MAKER");
    // DisplayItemsForCategory applies activeFilters as they stand, whereas SetCategory resets them
    // first; the two calls are not interchangeable.
    screen->activeFilters = none;
    screen->DisplayItemsForCategory(screen->activeCategory);
    EXPECT_TRUE(Cards(screen).empty());
    EXPECT_FALSE(screen->EmptyInventoryPanel->activeSelf());
    // A new tab brings every key back to all values.
    screen->SetCategory("MotherBoard");
    EXPECT_EQ(Cards(screen).size(), 2u);

    // Rare: one card; Quantum: none and the notice; ALL: both again.
    Press(bar->ButtonList[int(Rarity::Rare)].get());
    EXPECT_EQ(Cards(screen), Items{inv.mb[1]});
    // The first child marks the chosen button: active after its press, inactive on every button
    // once the bar is back at ALL.
    EXPECT_TRUE(
        bar->ButtonList[int(Rarity::Rare)]->transform()->GetChild(0)->gameObject()->activeSelf());
    Press(bar->ButtonList[int(Rarity::Quantum)].get());
    EXPECT_TRUE(Cards(screen).empty());
    // Unlike the filter above, a rarity without a matching card does raise the notice, although
    // the player's lists are not empty.
    EXPECT_TRUE(screen->EmptyInventoryPanel->activeSelf());
    bar->ButtonAllPressed();
    EXPECT_EQ(Cards(screen).size(), 2u);
    EXPECT_FALSE(screen->EmptyInventoryPanel->activeSelf());
    // By colour: the Normal card's own image.
    auto* colours = GameController::GetGameControllerInstance();
    ASSERT_TRUE(colours);
    // Leaves the list narrowed to one card on purpose, so the rebuild that follows has something
    // to undo.
    screen->ShowItemsByRarity(colours->RarityColor(int(Rarity::Normal)));
    EXPECT_EQ(Cards(screen), Items{inv.mb[0]});
    // Any rebuild puts the bar back at ALL.
    screen->DisplayItemsForCategory(screen->activeCategory);
    EXPECT_EQ(Cards(screen).size(), 2u);
    for (const auto& b : bar->ButtonList)
        EXPECT_FALSE(b->transform()->GetChild(0)->gameObject()->activeSelf());
}

// The expected prices fit 90 percent of the factory price, scaled for drives from half at wear 0
// to full at wear 100: a 100 dollar drive at wear 40 gives 100 * 0.9 * 0.7 = 63.00. Software is
// not scaled: 49.99 * 0.9 = 44.991, paid as 4499 cents.
TEST_F(InventoryTest, SellingPaysTheResalePriceOnceAndRebuildsTheList) {
    struct Case {
        const char* category;
        float factoryPrice;
        float wear;
        const char* label;
        int64_t paid;  // cents
    };
    for (const Case& c :
         {Case{"Drive", 100, 40, "$63.00", 6300}, Case{"Software", 49.99f, 100, "$44.99", 4499},
          Case{"Drive", 100, 0, "$45.00", 4500}, Case{"Drive", 100, 100, "$90.00", 9000}}) {
        SCOPED_TRACE(std::string(c.category) + " " + c.label);
        auto& inv = *user->inventory;
        std::shared_ptr<Item> part;
        if (std::string(c.category) == "Drive") {
            auto hdd = Owned(HardWareDB::HDDs, 0);
            hdd->factoryPrice = c.factoryPrice;
            hdd->wear = c.wear;
            // The part to sell goes first, since the test opens the first card; the second disk
            // stays behind in the list.
            inv.hdd = {hdd, Owned(HardWareDB::HDDs, 1)};
            part = hdd;
        } else {
            auto p = Owned(HardWareDB::OSPrograms, 0);
            p->factoryPrice = c.factoryPrice;
            inv.osP = {p};
            // Systems are listed before programs, so one left here would take the first card.
            inv.os.clear();
            part = p;
        }
        // Reset for each case, so that earlier sales do not add up in the expected balance.
        user->currency->usd = 500;
        InventoryController* screen = OpenScreen();
        screen->SetCategory(c.category);
        ASSERT_FALSE(screen->spawnedItems.empty());
        InventoryFlex* card = screen->spawnedItems[0].get();
        ASSERT_EQ(card->Item(), part);
        Press(card->itemBtn->gameObject());
        Frames(1);
        rig::GameObject* menu = At("HWContextMenu(Clone)");
        ASSERT_TRUE(menu);
        Press(menu->transform()->Find("HWContextMenuPanel/SellButton")->gameObject());
        rig::GameObject* panel = At(HWSellController::kAlias);
        ASSERT_TRUE(panel);
        auto* sell = panel->GetComponent<HWSellController>();
        auto* label =
            sell->SellButton->transform()->Find("Text")->gameObject()->GetComponent<rig::Text>();
        EXPECT_EQ(label->text(), c.label);
        sell->Sell();
        // Called directly and not through the button, so Sell itself has to refuse the repeat.
        sell->Sell();  // a second tap sells nothing more
        // The balance is compared in cents: 500 dollars are 50000 units, so the first case must
        // end at 56300.
        EXPECT_EQ(UserOperations::BalanceUnits(*user->currency, Coin::USD), 50000 + c.paid);
        EXPECT_FALSE(sell->SellButton->GetComponent<rig::Button>()->interactable());
        for (const auto& shown : Cards(screen)) EXPECT_NE(shown, part) << "the sold card is gone";
        EXPECT_EQ(screen->activeCategory.name, c.category);
        DataBaseController::FlushSave();
        // The quotes make the search match the whole hash, not the beginning of a longer one.
        EXPECT_EQ(Stored().find("\"" + part->hwHash + "\""), std::string::npos)
            << "the record is saved without it: " << Stored();
        EXPECT_EQ(UserOperations::CheckInvariants(*user), "");
        Seconds(1);
    }
}

// A repeated request is judged by the error log alone, which must stay empty after two presses and
// a direct Close.
TEST_F(InventoryTest, LeavingRequestsTheMainRoomOnce) {
    InventoryController* screen = OpenScreen();
    ASSERT_TRUE(screen);
    Press(screen->CloseButton.get());
    Press(screen->CloseButton.get());  // a second quick tap
    EXPECT_FALSE(screen->CloseButton->GetComponent<rig::Button>()->interactable());
    screen->Close();  // nor does the back control load it again
    EXPECT_EQ(logs->Count(rig::LogType::Error), 0)
        << (logs->Texts(rig::LogType::Error).empty() ? "" : logs->Texts(rig::LogType::Error)[0]);
}

TEST_F(InventoryTest, TheCatalogueHelperGrantsEverythingOnlyToAPlayerWithAtMostOneBoard) {
    rig::ComponentTypes::Register<AddAllInventory>();
    // Sums the ten hardware catalogues; systems and programs are left out, as the helper must not
    // grant them.
    size_t hardware = HardWareDB::motherBoards.size() + HardWareDB::cpus.size() +
                      HardWareDB::RAMs.size() + HardWareDB::videoCards.size() +
                      HardWareDB::HDDs.size() + HardWareDB::SSDs.size() +
                      HardWareDB::PowerSupplys.size() + HardWareDB::Coolers.size() +
                      HardWareDB::ThermalGreases.size() + HardWareDB::PCCases.size();
    // Reads the inventory through user at each call, because the loop replaces the inventory
    // object every round.
    auto count = [&] {
        const auto& i = *user->inventory;
        return i.mb.size() + i.cpu.size() + i.ram.size() + i.vc.size() + i.hdd.size() +
               i.ssd.size() + i.ps.size() + i.cool.size() + i.tg.size() + i.pcCase.size();
    };
    // Both sides of the limit: 0 and 1 boards get the grant, 2 do not. A board already owned is
    // counted on top of the full catalogue, so one board ends at hardware + 1.
    for (size_t boards : {0u, 1u, 2u}) {
        SCOPED_TRACE(boards);
        user->inventory = std::make_shared<Inventory>();
        for (size_t b = 0; b < boards; ++b)
            user->inventory->mb.push_back(Owned(HardWareDB::motherBoards, b));
        // A new object each round, because the grant happens in Start, which runs once per
        // component.
        rig::GameObject::Create("Dev")->AddComponent<AddAllInventory>();
        Frames(1);
        EXPECT_EQ(count(), boards + (boards <= 1 ? hardware : 0));
        EXPECT_TRUE(user->inventory->os.empty() && user->inventory->osP.empty());
        EXPECT_EQ(UserOperations::CheckInvariants(*user), "");
    }
    // No shipped scene places it.
    for (const char* scene : {"Scenes/Inventory", "Scenes/Main", "Scenes/3DBuilding"}) {
        auto text = rig::Resources::LoadText(scene);
        // Stops the test if a scene's text cannot be loaded, before it is dereferenced below.
        ASSERT_TRUE(text) << scene;
        EXPECT_EQ(text->find("AddAllInventory"), std::string::npos) << scene;
    }
}

}  // namespace
}  // namespace Caseworks::Shops
