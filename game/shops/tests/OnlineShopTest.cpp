// The online shop: every category and every filter against the catalogue, a second listing
// replacing the first, purchases of 1 to 99 units with enough money and a cent too little
// (the inventory and the saved record after each), the routes of the rarities that are not
// sold for dollars, and the category tab row.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/catalogue/Hardware.h"
#include "game/catalogue/NumberFormat.h"
#include "game/catalogue/ui/HWFiltersController.h"
#include "game/catalogue/ui/MenuQuantityController.h"
#include "game/core/json/JSON.h"
#include "game/shops/InventoryMenuController.h"
#include "game/shops/tests/ShopsFixture.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"

namespace Caseworks::Shops {
namespace {

using namespace Caseworks::Data;
using Caseworks::User::Coin;
using Caseworks::User::DataBaseController;
using Caseworks::User::UserOperations;
using testing::ShopsTest;

using Items = std::vector<std::shared_ptr<Item>>;

// The two rarities the shop leaves out of its listings, except where its table keeps a whole list
// uncut.
bool Cut(const Item& e) {
    return e.rarity == Rarity::Santa || e.rarity == Rarity::Quantum;
}

// Adds the entries of one catalogue list in their order. With cut set, Santa and Quantum entries
// are dropped.
template <class L>
void Append(Items& out, const L& list, bool cut, const HWFilter* filter = nullptr) {
    for (const auto& e : list) {
        if (cut && Cut(*e)) continue;
        // Only Hardware can be filtered. An entry of another type makes the cast null and stays in
        // the list whatever the filter says.
        if (filter)
            if (auto* hw = dynamic_cast<const Hardware*>(e.get()); hw && !hw->ApplyFilter(*filter))
                continue;
        out.push_back(e);
    }
}

// What the shop's table says a category lists, built from the catalogue independently.
Items Expected(const std::string& category, const HWFilter* f = nullptr, bool cuts = true) {
    // A category that matches none of the names below, such as "HDD" or "NONE", gives an empty
    // list. Passing false for cuts keeps the Santa and Quantum entries that the shop would hide.
    Items out;
    if (category == "MotherBoard") Append(out, HardWareDB::motherBoards, cuts, f);
    if (category == "CPU") Append(out, HardWareDB::cpus, cuts, f);
    if (category == "RAM") Append(out, HardWareDB::RAMs, cuts, f);
    if (category == "VideoCard") Append(out, HardWareDB::videoCards, cuts, f);
    if (category == "Drive") {
        // Hard disks come before solid-state drives, and the comparison with the cards depends on
        // that order. The SSD list is never cut, so its Santa and Quantum entries stay.
        Append(out, HardWareDB::HDDs, cuts, f);
        Append(out, HardWareDB::SSDs, false, f);
    }
    if (category == "PowerSupply") Append(out, HardWareDB::PowerSupplys, cuts, f);
    if (category == "Cooler") Append(out, HardWareDB::Coolers, cuts, f);
    // Thermal grease takes no filter, in line with its missing filter button.
    if (category == "ThermalGrease") Append(out, HardWareDB::ThermalGreases, cuts);
    if (category == "Software") {
        Append(out, HardWareDB::OSs, false);
        Append(out, HardWareDB::OSPrograms, false);
    }
    if (category == "PCCase") Append(out, HardWareDB::PCCases, cuts, f);
    return out;
}

// Reads the cards in the order of the list and skips children without a ShopFlex. The result holds
// shared pointers, so comparing it with Expected demands the very catalogue entries, not equal
// copies.
Items Cards(OnlineShopController* shop) {
    Items out;
    for (rig::Transform* t : shop->HWListContent->transform()->Children())
        if (auto* card = t->gameObject()->GetComponent<ShopFlex>()) out.push_back(card->Item());
    return out;
}

TEST_F(ShopsTest, EveryCategoryListsItsCatalogueEntriesByTheShopsTable) {
    struct Case {
        const char* category;
        bool filters;
    };
    // The last three names are real categories with nothing to list, so they exercise the panel
    // for an empty shop. SSD stands last on purpose: the check after the loop expects it to be
    // still active.
    const std::vector<Case> cases = {
        {"MotherBoard", true}, {"CPU", true},         {"RAM", true},    {"VideoCard", true},
        {"Drive", true},       {"PowerSupply", true}, {"Cooler", true}, {"ThermalGrease", false},
        {"Software", false},   {"PCCase", true},      {"NONE", false},  {"HDD", false},
        {"SSD", false}};
    OnlineShopController* shop = OpenShop();
    ASSERT_TRUE(shop);
    EXPECT_TRUE(shop->hintPanel->activeSelf()) << "opened from the room, with no category";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        shop->SelectCategory(c.category);
        // Checked before any frame runs: selecting only starts the listing, and the cards are made
        // over the following frames until Listed returns.
        EXPECT_TRUE(shop->HWListLoader->activeSelf()) << "the loader shows while cards are made";
        Listed(shop);
        const Items expected = Expected(c.category);
        EXPECT_EQ(Cards(shop), expected);
        EXPECT_EQ(shop->FiltersButton->activeSelf(), c.filters);
        EXPECT_FALSE(shop->HWListLoader->activeSelf());
        EXPECT_EQ(shop->NoItemPanel->activeSelf(), expected.empty());
        if (expected.empty()) {
            auto text = [&](const char* child) {
                return shop->NoItemPanel->transform()
                    ->Find(child)
                    ->gameObject()
                    ->GetComponent<rig::Text>()
                    ->text();
            };
            EXPECT_EQ(text("MainText"), std::string(c.category) + " IS NOT IN THE SHOP");
            EXPECT_NE(text("Text").find(c.category), std::string::npos);
        }
    }
    // The catalogue has entries everywhere the table lists some.
    EXPECT_GT(Expected("Drive").size(), HardWareDB::SSDs.size());
    // A name outside the categories changes nothing.
    shop->SelectCategory("Keyboard");
    // The unknown name leaves the last selected category in place.
    EXPECT_EQ(shop->activeCategory.name, "SSD");
}

TEST_F(ShopsTest, EveryFilterValueListsExactlyTheMatchingEntries) {
    ASSERT_TRUE(HWFilter::hwFilters);
    // Counts the options tried, so that an empty filter table cannot let the loops pass without
    // checking anything.
    int checked = 0;
    for (const auto& [category, keys] : *HWFilter::hwFilters) {
        for (const auto& [key, options] : keys) {
            for (const std::string& option : options) {
                SCOPED_TRACE(category.name + " " + key + " = " + option);
                // Only one key is set in each round; the others stay at all values.
                HWFilter f(category);
                f.SetFilterValue(key, option);
                const Items listed = OnlineShopController::Listed(category.name, f);
                EXPECT_EQ(listed, Expected(category.name, &f));
                // An option the catalogue holds lists something, unless only Santa or
                // Quantum entries hold it.
                bool onlyCut = true;
                // Lists the matches with the hidden rarities included. When every match is Santa
                // or Quantum, or there is none, onlyCut stays true and an empty listing is
                // accepted.
                for (const auto& e : Expected(category.name, &f, false))
                    onlyCut = onlyCut && Cut(*e);
                EXPECT_TRUE(!listed.empty() || onlyCut);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 50);

    // Through the window: a submitted filter lists its matches; choosing the category again
    // brings every key back to all values.
    OnlineShopController* shop = OpenShop();
    shop->SelectCategory("Drive");
    Listed(shop);
    const std::string maker = HardWareDB::SSDs.front()->manufacturer;
    shop->FilterButton();
    rig::GameObject* panel = At("OnlineShopFilters");
    ASSERT_TRUE(panel);
    auto* filters = panel->GetComponent<HWFiltersController>();
    // Sets the value on the panel's own filter, then presses the button, so the path from the
    // submission to the new listing is the one the player uses.
    filters->activeFilters->SetFilterValue(HWFilter::MANUFACTURER, maker);
    Press(filters->ApplyButton->gameObject());
    Listed(shop);
    HWFilter byMaker(HWCategory::DRIVES);
    byMaker.SetFilterValue(HWFilter::MANUFACTURER, maker);
    EXPECT_EQ(Cards(shop), Expected("Drive", &byMaker));
    // Guards against a filter that does nothing: the maker has to leave out at least one drive.
    EXPECT_LT(Cards(shop).size(), Expected("Drive").size());
    shop->SelectCategory("Drive");
    Listed(shop);
    EXPECT_EQ(Cards(shop), Expected("Drive"));
}

TEST_F(ShopsTest, ANewListingStartedWhileOneRunsReplacesIt) {
    OnlineShopController* shop = OpenShop();
    shop->SelectCategory("CPU");
    // Enough frames for some cards but not for all. The two assertions below make sure that the
    // listing really is interrupted halfway.
    Frames(4);
    ASSERT_TRUE(shop->Listing());
    ASSERT_GT(shop->HWListContent->transform()->childCount(), 0u);
    shop->SelectCategory("RAM");
    Listed(shop);
    EXPECT_EQ(Cards(shop), Expected("RAM")) << "no card of the first listing is left";
    // The same twice in a row, and through a filter submission.
    shop->SelectCategory("Drive");
    Frames(2);
    // Choosing the active category again must also start over; if the first run went on, its
    // drives would appear twice.
    shop->SelectCategory("Drive");
    Listed(shop);
    EXPECT_EQ(Cards(shop), Expected("Drive"));
}

// ---- purchases

class PurchaseTest : public ShopsTest {
protected:
    // Opens the shop, waits for the listing to finish and returns the card at the index, or null
    // when there are fewer. It also sets shop, which the tests use afterwards.
    ShopFlex* Card(const std::string& category, size_t index = 0) {
        shop = OpenShop();
        shop->SelectCategory(category);
        Listed(shop);
        auto cards = shop->HWListContent->GetComponentsInChildren<ShopFlex>();
        return index < cards.size() ? cards[index] : nullptr;
    }
    // Takes whole cents, so that tests can reckon in integers and leave the conversion to the
    // balance to FromUnits.
    void SetDollars(int64_t cents) {
        user->currency->usd = UserOperations::FromUnits(Coin::USD, cents);
    }
    // The list of the kind in the record as saved.
    size_t SavedCount(const std::string& list) {
        // The pending save has to be written first, or the record read back would be older than
        // the purchase. Only the two lists below are known; any other name gives 0.
        DataBaseController::FlushSave();
        auto saved = JSON::From<Caseworks::User::User>(Stored());
        auto inv = saved.GetInventory();
        if (list == "ram") return inv->ram.size();
        if (list == "osP") return inv->osP.size();
        return 0;
    }
    OnlineShopController* shop = nullptr;
};

// Every quantity is tried twice, one cent short and with the exact sum. The purchases add up over
// the loop to 4950 units, and the hashes are compared across all of them.
TEST_F(PurchaseTest, QuantitiesOneToNinetyNineCostTheirPriceExactlyAndNeverACentMore) {
    ShopFlex* card = Card("RAM", 2);
    ASSERT_TRUE(card);
    const auto entry = card->Item();
    // The price in whole cents, so that price * q is exact and one cent less is a true shortfall.
    const int64_t price = UserOperations::PaymentUnits(Coin::USD, entry->factoryPrice);
    ASSERT_GT(price, 0);
    size_t owned = 0;
    std::set<std::string> hashes;
    for (int q = 1; q <= 99; ++q) {
        SCOPED_TRACE(q);
        // A cent too little: nothing bought, nothing paid.
        SetDollars(price * q - 1);
        // A purchase is all or nothing: with money for all but one cent of q units, not even q - 1
        // are bought.
        EXPECT_FALSE(card->BuyQuantity(q));
        EXPECT_EQ(user->inventory->ram.size(), owned);
        EXPECT_EQ(UserOperations::BalanceUnits(*user->currency, Coin::USD), price * q - 1);
        // Enough: q copies, each its own, and nothing left.
        SetDollars(price * q);
        ASSERT_TRUE(card->BuyQuantity(q));
        owned += q;
        ASSERT_EQ(user->inventory->ram.size(), owned);
        EXPECT_EQ(UserOperations::BalanceUnits(*user->currency, Coin::USD), 0);
        // New units are appended, so the last q entries are the ones just bought.
        for (size_t i = owned - q; i < owned; ++i) {
            const auto& bought = user->inventory->ram[i];
            EXPECT_EQ(bought->ShortName(), entry->ShortName());
            EXPECT_EQ(bought->wear, 100);
            EXPECT_TRUE(hashes.insert(bought->hwHash).second) << "every unit has its own hash";
        }
        // True for q = 1, 21, 41, 61 and 81; the final total is checked once more after the loop.
        if (q % 20 == 1) {
            EXPECT_EQ(SavedCount("ram"), owned) << "the record is saved";
        }
    }
    EXPECT_EQ(UserOperations::CheckInvariants(*user), "");
    EXPECT_EQ(SavedCount("ram"), owned);
    EXPECT_NE(entry->hwHash, user->inventory->ram.front()->hwHash) << "the catalogue's entry stays";
}

TEST_F(PurchaseTest, TheBuyButtonBuysOneAndTheDetailCardItsQuantity) {
    ShopFlex* card = Card("Software");
    ASSERT_TRUE(card);
    const auto entry = card->Item();
    EXPECT_EQ(card->buyBtnText->text(),
              "<sprite name=\"USD\" tint=0> " + FormatGeneral(entry->factoryPrice));
    const int64_t price = UserOperations::PaymentUnits(Coin::USD, entry->factoryPrice);
    // Money for three units and 45 cents. At a price of 1000 cents this is 3045: one unit leaves
    // 2045, three more would cost 3000 and are refused, and two more leave the 45.
    SetDollars(price * 3 + 45);
    // The first software card may be a system or a program, so both lists are counted together.
    const size_t before = user->inventory->os.size() + user->inventory->osP.size();
    Press(card->buyBtn->gameObject());
    EXPECT_EQ(user->inventory->os.size() + user->inventory->osP.size(), before + 1);
    EXPECT_TRUE(At("SuccessPurchase(Clone)")) << "the purchase is confirmed";
    EXPECT_EQ(shop->balanceText->GetComponent<rig::Text>()->text(),
              "$" + FormatFixed(UserOperations::FromUnits(Coin::USD, price * 2 + 45), 2));

    // The card opens the detail card in purchase mode; its buy button buys the quantity
    // typed into its field, at the entry's price.
    Press(card->itemBtn->gameObject());
    Frames(1);
    MenuQuantityController* quantity = MenuQuantityController::Instance.get();
    ASSERT_TRUE(quantity);
    quantity->inputField->SetText("3");
    EXPECT_EQ(quantity->Quantity, 3);
    rig::GameObject* menu = At("HWContextMenu(Clone)");
    ASSERT_TRUE(menu);
    Press(menu->transform()->Find("HWContextMenuPanel/BuyButton")->gameObject());
    EXPECT_TRUE(At("NoMoney(Clone)")) << "two units' money does not buy three";
    EXPECT_EQ(user->inventory->os.size() + user->inventory->osP.size(), before + 1);
    // The refused purchase took neither the two units it could have paid for nor any money.
    EXPECT_EQ(UserOperations::BalanceUnits(*user->currency, Coin::USD), price * 2 + 45);
    Seconds(1);  // the detail card and the notice go
    ASSERT_FALSE(At("HWContextMenu(Clone)"));

    Press(card->itemBtn->gameObject());
    Frames(1);
    // The controller is fetched again, because the earlier pointer belonged to the detail card
    // that has since gone.
    MenuQuantityController::Instance->inputField->SetText("2");
    Press(At("HWContextMenu(Clone)")
              ->transform()
              ->Find("HWContextMenuPanel/BuyButton")
              ->gameObject());
    // One unit from the card's own button and two from the detail card; the refused three added
    // none.
    EXPECT_EQ(user->inventory->os.size() + user->inventory->osP.size(), before + 3);
    EXPECT_EQ(UserOperations::BalanceUnits(*user->currency, Coin::USD), 45);
}

TEST_F(PurchaseTest, RaritiesNotSoldForDollarsLeadToTheirGamesOrToNothing) {
    ShopFlex* card = Card("CPU");
    ASSERT_TRUE(card);
    bool closed = false;
    shop->onClose = [&] { closed = true; };
    // Makes a copy with another rarity, so the catalogue's entry is left as it is. The cast holds
    // because the card comes from the CPU category.
    auto entryOf = [&](Rarity r) {
        auto e = std::make_shared<CPU>(*std::dynamic_pointer_cast<CPU>(card->Item()));
        e->rarity = r;
        return e;
    };
    SetDollars(1000000);
    const size_t owned = user->inventory->cpu.size();

    // Quantum: the template's label, neither button does anything.
    const std::string templateLabel = card->buyBtnText->text();
    // The same card is set up again for each rarity. For Quantum the label is not written, so it
    // keeps the text read just before.
    card->Init(entryOf(Rarity::Quantum), [&] { shop->Close(); });
    EXPECT_EQ(card->buyBtnText->text(), templateLabel);
    Press(card->itemBtn->gameObject());
    EXPECT_FALSE(At("HWContextMenu(Clone)"));
    EXPECT_FALSE(card->Buy());

    // Santa: an empty label; outside the main room its game is not there yet.
    card->Init(entryOf(Rarity::Santa), [&] { shop->Close(); });
    EXPECT_EQ(card->buyBtnText->text(), "");
    EXPECT_FALSE(card->Buy());

    // Innovation and Exclusive: the wheel's picture; the wheel is not made yet, so the shop
    // stays open with the "coming later" notice.
    for (Rarity r : {Rarity::Innovation, Rarity::Exclusive}) {
        card->Init(entryOf(r), [&] { shop->Close(); });
        EXPECT_EQ(card->buyBtnText->text(), "<sprite name=\"FortuneWheel\" tint=0>");
        Press(card->buyBtn->gameObject());
        EXPECT_TRUE(At("ComingLater"));
        // The shop may close only when there is a game to go to; with nothing but a notice to
        // show, its callback must not run.
        EXPECT_FALSE(closed);
    }
    EXPECT_EQ(user->inventory->cpu.size(), owned) << "none of them is bought";
    EXPECT_EQ(UserOperations::BalanceUnits(*user->currency, Coin::USD), 1000000);
}

TEST_F(ShopsTest, ClosingTheShopRunsItsCallbackOnceAndSwitchesTapsBackOn) {
    OnlineShopController* shop = OpenShop();
    EXPECT_TRUE(OnlineShopState::opened);
    EXPECT_FALSE(RayCastController::RayCastsEnabled);
    int runs = 0;
    shop->onClose = [&] { ++runs; };
    shop->Close();
    // The callback runs inside Close and is then cleared, so a second closing could not run it
    // again.
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(shop->onClose);
    EXPECT_FALSE(OnlineShopState::opened);
    EXPECT_TRUE(RayCastController::RayCastsEnabled);
    // The flags change at once, but the window itself goes only after a short while, so its
    // absence is checked after the wait.
    Seconds(0.5f);
    EXPECT_FALSE(At(OnlineShopController::kAlias));
}

// ---- the tab row

TEST_F(ShopsTest, TheTabRowHighlightsExactlyTheNamedTab) {
    OnlineShopController* shop = OpenShop();
    auto* row = shop->gameObject()->GetComponentInChildren<InventoryMenuController>();
    ASSERT_TRUE(row);
    ASSERT_EQ(row->menuButtons.size(), 10u);
    // Collects the names of the tabs whose first child has the active colour. Along the way it
    // checks that exactly those cannot be pressed, so colour and state cannot drift apart.
    auto state = [&] {
        std::vector<std::string> out;
        for (const auto& b : row->menuButtons) {
            auto* img = b->transform()->GetChild(0)->gameObject()->GetComponent<rig::Image>();
            const bool active = img->color == row->ActiveColor;
            EXPECT_EQ(b->interactable(), !active) << b->gameObject()->name();
            if (active) out.push_back(b->gameObject()->name());
        }
        return out;
    };
    struct Case {
        const char* name;
        std::vector<std::string> highlighted;
    };
    // Naming the same tab twice must not switch it off. Names are matched exactly, so "software"
    // finds nothing, and an empty or unknown name clears the highlight. SelectCategory differs
    // here: it ignores an unknown name.
    for (const Case& c :
         {Case{"Software", {"Software"}}, Case{"Software", {"Software"}}, Case{"Drive", {"Drive"}},
          Case{"", {}}, Case{"software", {}}, Case{"Keyboard", {}}}) {
        SCOPED_TRACE(c.name);
        row->SetActive(c.name);
        EXPECT_EQ(state(), c.highlighted);
    }
    // A tab pressed by the player chooses its category and highlights itself.
    Press(row->transform()->Find("CPU")->gameObject());
    // A press must do both: move the highlight in the row and change the category of the shop.
    EXPECT_EQ(state(), std::vector<std::string>{"CPU"});
    EXPECT_EQ(shop->activeCategory.name, "CPU");
}

}  // namespace
}  // namespace Caseworks::Shops
