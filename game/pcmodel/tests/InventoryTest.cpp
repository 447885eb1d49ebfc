// The inventory: additions, the bag views, lookups by hash within a kind, withdrawals, and
// its saved form.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/catalogue/tests/CatalogueFixture.h"
#include "game/core/json/JSON.h"
#include "game/pcmodel/Inventory.h"
#include "game/pcmodel/tests/PCParts.h"

namespace Caseworks::Data {
namespace {

using namespace Caseworks::Data::testing;

// Sets the hash on the object it is given and returns that same pointer, so a maker call can be
// wrapped in place. MakeRAM gives "ram01" to each module, so tests that need different hashes, or
// two equal ones on purpose, set them through here. Being a template it keeps the concrete type,
// and the result fits the typed lists of the inventory.
template <class T>
std::shared_ptr<T> WithHash(std::shared_ptr<T> part, const std::string& hash) {
    part->hwHash = hash;
    return part;
}

// Adds nothing of its own: the class gives these tests their suite name, while Add and logs are
// inherited from CatalogueTest.
class InventoryTest : public CatalogueTest {};

TEST_F(InventoryTest, NewInventoryIsEmpty) {
    Inventory inventory;
    EXPECT_TRUE(inventory.Items().empty());
    EXPECT_EQ(inventory.GetItemStack().ItemsCount(), 0);
    // The comparison is of whole text, so the order of the keys counts as well as the empty lists.
    // Here "vc" stands before "ram"; the hash stack tested at the end of the file writes them the
    // other way round.
    EXPECT_EQ(JSON::To(inventory),
              R"({"pc":[],"pcCase":[],"mb":[],"cpu":[],"vc":[],"ram":[],"hdd":[],"ssd":[],)"
              R"("ps":[],"cool":[],"tg":[],"os":[],"osP":[]})");
}

TEST_F(InventoryTest, AddItemStoresTheCatalogueStateUnderANewHash) {
    // The returned pointer is edited after the call, and the test relies on those edits reaching
    // the catalogue: the stored CPU must show 4000, not the 3450 that MakeCPU sets.
    auto entry = Add(MakeCPU());
    entry->hwHash = "";
    entry->wear = 0;
    entry->frequency = 4000;

    auto mine = MakeCPU();  // the same model, worn, tuned and pasted
    mine->wear = 40;
    // Each source has its own figure, so the stored value tells where it came from: 4000 is the
    // catalogue's, 9999 the worn part's.
    mine->frequency = 9999;
    mine->thermalGreaseArea = 0.5f;
    mine->hwHash = "old00";
    Inventory inventory;
    inventory.AddItem(mine);

    ASSERT_EQ(inventory.cpu.size(), 1u);
    const auto& stored = inventory.cpu[0];
    EXPECT_NE(stored, mine);
    // Wear is copied from neither side: the entry has 0 and the added part 40, yet the stored part
    // starts at 100.
    EXPECT_EQ(stored->wear, 100);
    EXPECT_EQ(stored->frequency, 4000);
    EXPECT_EQ(stored->thermalGreaseArea, 0);
    EXPECT_NE(stored->hwHash, "old00");
    EXPECT_EQ(stored->hwHash.size(), 5u);
    // The new hash is also written back to the caller's part, which can then be used to find the
    // stored one. Nothing else is synchronised, so its wear stays at 40.
    EXPECT_EQ(mine->hwHash, stored->hwHash);
    EXPECT_EQ(mine->wear, 40);

    // A part whose model the catalogue lacks is not stored at all; the log names it by
    // manufacturer and model.
    auto unknown = MakeRAM("NOT LISTED");
    inventory.AddItem(unknown);
    EXPECT_TRUE(inventory.ram.empty());
    EXPECT_TRUE(logs.Contains("The object wasnt found! [ MEMCO NOT LISTED ]"));
}

TEST_F(InventoryTest, AddItemsKeepsTheObjectsAndTheViewsLeaveComputersOut) {
    ItemStack bag;
    bag.pc = {std::make_shared<PC>(MakeCompletePC())};
    bag.pcCase = {MakeCase()};
    bag.ram = {MakeRAM()};
    bag.os = {std::make_shared<OS>()};
    bag.tg = {std::make_shared<ThermalGrease>()};
    Inventory inventory;
    inventory.AddItems(bag);
    // Unlike AddItem, AddItems keeps the given pointers, asks no catalogue and does not filter
    // repeats. A second call with the same bag therefore leaves two entries that point to one
    // object.
    inventory.AddItems(bag);

    ASSERT_EQ(inventory.pc.size(), 2u);
    EXPECT_EQ(inventory.pc[0], bag.pc[0]);
    EXPECT_EQ(inventory.pc[1], bag.pc[0]);
    EXPECT_EQ(inventory.ram[1], bag.ram[0]);

    const ItemStack view = inventory.GetItemStack();
    EXPECT_TRUE(view.pc.empty());
    ASSERT_EQ(view.pcCase.size(), 2u);
    EXPECT_EQ(view.pcCase[0], bag.pcCase[0]);
    // The two views differ: GetItemStack leaves out computers only and still carries the systems,
    // while Items leaves out both.
    EXPECT_EQ(view.os.size(), 2u);

    const auto items = inventory.Items();  // cases, RAM, paste: no computers or systems
    // Three kinds with two entries each make six. They follow one another by kind: cases at 0 and
    // 1, memory at 2 and 3, paste at 4 and 5.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0], bag.pcCase[0]);
    EXPECT_EQ(items[2], bag.ram[0]);
    EXPECT_EQ(items[5], bag.tg[0]);
}

TEST_F(InventoryTest, LookupsSearchOnlyTheListOfTheirKind) {
    Inventory inventory;
    auto first = WithHash(MakeRAM("A"), "dup00");
    auto second = WithHash(MakeRAM("B"), "dup00");
    // Two modules share a hash on purpose: the lookup has to return the one that stands first in
    // the list.
    inventory.ram = {first, second};
    inventory.pcCase = {WithHash(MakeCase(), "case9")};
    auto pc = std::make_shared<PC>();
    pc->hwHash = "pc001";
    // Lookups among computers have to step over an entry whose hash holds no value.
    inventory.pc = {pc, std::make_shared<PC>()};  // the second has no hash yet

    EXPECT_EQ(inventory.GetItemByHash<RAM>("dup00"), first);
    EXPECT_EQ(inventory.GetItemByHash<PC>("pc001"), pc);
    EXPECT_TRUE(inventory.HasItemByHash<PCCase>("case9"));
    // The hash exists, but on a case. The template argument picks the list that is searched, so
    // asking for a CPU must miss it.
    EXPECT_FALSE(inventory.HasItemByHash<CPU>("case9"));
    EXPECT_FALSE(inventory.HasItemByHash<RAM>("DUP00"));
    EXPECT_FALSE(inventory.HasItemByHash<PC>(""));
    // The base type has no list of its own, so this finds nothing although two modules carry the
    // hash.
    EXPECT_FALSE(inventory.HasItemByHash<Item>("dup00"));
}

// The blocks below share one inventory and run in order, each starting from what the one before
// left behind. Moving or removing a block changes the contents the later ones expect.
TEST_F(InventoryTest, WithdrawalsHandOverExactlyWhatLeaves) {
    Inventory inventory;
    auto a = WithHash(MakeRAM("A"), "dup00");
    auto b = WithHash(MakeRAM("B"), "dup00");
    auto other = WithHash(MakeRAM("C"), "ram77");
    auto box = WithHash(MakeCase(), "case9");
    auto program = WithHash(std::make_shared<OSProgram>(), "prog1");
    // The unrelated module stands between the two that share a hash, so the remaining list shows
    // whether the first, the last or both were taken.
    inventory.ram = {a, other, b};
    inventory.pcCase = {box};
    inventory.osP = {program};

    {
        SCOPED_TRACE("an empty stack");
        ItemHashesStack none;
        EXPECT_TRUE(inventory.CanWithdraw(none));
        EXPECT_EQ(inventory.WithdrawItems(none).ItemsCount(), 0);
        EXPECT_EQ(inventory.ram.size(), 3u);
    }
    {
        SCOPED_TRACE("a case's hash in the cpu list");
        ItemHashesStack wrong;
        wrong.cpu = {"case9"};
        EXPECT_FALSE(inventory.CanWithdraw(wrong));
        // The withdrawal is called although the check said no: it has to return an empty stack by
        // itself and leave the case where it is.
        EXPECT_EQ(inventory.WithdrawItems(wrong).ItemsCount(), 0);
        EXPECT_EQ(inventory.pcCase.size(), 1u);
    }
    {
        SCOPED_TRACE("a shared hash: only the first item goes, the second stays");
        ItemHashesStack once;
        once.ram = {"dup00"};
        once.osP = {"prog1"};
        // The count runs over all kinds: one module and one program make 2.
        EXPECT_EQ(once.ItemsCount(), 2);
        ASSERT_TRUE(inventory.CanWithdraw(once));
        ItemStack taken = inventory.WithdrawItems(once);
        ASSERT_EQ(taken.ram.size(), 1u);
        EXPECT_EQ(taken.ram[0], a);
        EXPECT_EQ(taken.osP, std::vector<std::shared_ptr<OSProgram>>{program});
        EXPECT_EQ(inventory.ram, (std::vector<std::shared_ptr<RAM>>{other, b}));
        EXPECT_TRUE(inventory.osP.empty());
    }
    {
        SCOPED_TRACE("a hash listed twice with one item held");
        ItemHashesStack twice;
        twice.pcCase = {"case9", "case9"};
        // The check asks whether each listed hash is held, not how often. Two mentions of one case
        // pass, and the withdrawal then returns a single object, so a caller can receive fewer
        // items than it listed.
        EXPECT_TRUE(inventory.CanWithdraw(twice));
        ItemStack taken = inventory.WithdrawItems(twice);
        EXPECT_EQ(taken.pcCase, std::vector<std::shared_ptr<PCCase>>{box});
        EXPECT_TRUE(inventory.pcCase.empty());
    }
    {
        SCOPED_TRACE("the withdrawn objects move to another inventory unchanged");
        ItemHashesStack give;
        give.ram = {"ram77"};
        // After the earlier block b is the only module left with "dup00". The unusual wear shows
        // below that AddItems does not restore it to 100, as AddItem would.
        b->wear = 35;
        give.ram.push_back("dup00");
        Inventory receiver;
        ASSERT_TRUE(inventory.CanWithdraw(give));
        receiver.AddItems(inventory.WithdrawItems(give));
        // The request and the list name the modules in the same order, so this does not settle
        // which of the two decides the order of the result.
        EXPECT_EQ(receiver.ram, (std::vector<std::shared_ptr<RAM>>{other, b}));
        EXPECT_EQ(receiver.ram[1]->wear, 35);
        EXPECT_TRUE(inventory.ram.empty());
    }
}

TEST_F(InventoryTest, SavedFormRoundTripsAndDropsNullEntries) {
    Inventory inventory;
    inventory.pc = {std::make_shared<PC>(MakeCompletePC())};
    inventory.cpu = {MakeCPU()};
    const std::string saved = JSON::To(inventory);
    Inventory back = JSON::From<Inventory>(saved);
    // Reading creates new objects, so the pointers cannot be equal; the saved texts are compared
    // instead.
    EXPECT_EQ(JSON::To(back), saved);
    // The second pair of conversions must end in the same saved text as the first.
    Inventory fieldWise = JSON::UFrom<Inventory>(JSON::UTo(inventory));
    EXPECT_EQ(JSON::To(fieldWise), saved);

    Inventory damaged = JSON::From<Inventory>(R"({"cpu":[null,{"model":"C5"}],"tg":[null]})");
    // The null is removed rather than kept as an empty pointer, so the processor moves up to index
    // 0. Code that walks the list can count on each entry being there.
    ASSERT_EQ(damaged.cpu.size(), 1u);
    EXPECT_EQ(damaged.cpu[0]->model, "C5");
    EXPECT_TRUE(damaged.tg.empty());
    EXPECT_TRUE(damaged.pc.empty());
    EXPECT_TRUE(logs.Contains("[Inventory] 1 empty entry of 'cpu' dropped on reading"));
}

TEST(ItemHashesStackTest, SavedFormListsThirteenKindsInOrder) {
    ItemHashesStack stack;
    stack.ram = {"a", "b"};
    stack.osP = {"c"};
    EXPECT_EQ(stack.ItemsCount(), 3);
    // In this form "ram" comes before "vc", the reverse of the inventory's own order. Both texts
    // are compared exactly, so the two orders cannot be merged without changing a saved form.
    EXPECT_EQ(JSON::To(stack),
              R"({"pc":[],"pcCase":[],"mb":[],"cpu":[],"ram":["a","b"],"vc":[],"hdd":[],)"
              R"("ssd":[],"ps":[],"cool":[],"tg":[],"os":[],"osP":["c"]})");
}

}  // namespace
}  // namespace Caseworks::Data
