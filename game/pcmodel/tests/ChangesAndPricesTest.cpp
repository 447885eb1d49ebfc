// Part changes between two computers by hash, stolen parts, and coin prices.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/pcmodel/ItemPrice.h"
#include "game/pcmodel/PCChanges.h"
#include "game/pcmodel/tests/PCParts.h"
#include "services/RemoteConfigService.h"

namespace Caseworks::Data {
namespace {

using namespace Caseworks::Data::testing;

// A complete computer with two modules, one card, a hard disk and two SSDs, every part
// with its own hash.
PC Original() {
    PC pc = MakeCompletePC();
    pc.RAMs = {MakeRAM(), MakeRAM()};
    pc.RAMs[1]->hwHash = "ram02";
    pc.videoCards = {MakeCard()};
    pc.HDDs = {MakeHDD()};
    // MakeCompletePC already brings one SSD, so this one lands at index 1, the entry whose hash
    // the next line changes.
    pc.SSDs.push_back(MakeSSD(CInterface::M2));
    pc.SSDs[1]->hwHash = "ssd02";
    return pc;
}

// Works on a copy because parts are held by shared pointer: writing the new hash into the given
// part would also change every other holder of it. The result differs from its source by hash
// alone, which is what the comparison tests need.
template <class T>
std::shared_ptr<T> Renamed(const std::shared_ptr<T>& part, const std::string& hash) {
    auto copy = part->Copy();
    copy->hwHash = hash;
    return copy;
}

// Each case edits a copy of one computer and names the kinds that GetHWChanges must report. The
// expected list is compared as a vector, so its order counts as well as its content: case, board,
// CPU, memory, video card, hard disk, SSD, cooler, supply.
TEST(PCChanges, KindsThatDifferByHash) {
    using H = HWCategory;
    struct Case {
        const char* name;
        std::function<void(PC&)> change;
        std::vector<HWCategory> expected;
    };
    const std::vector<Case> cases = {
        {"own copy", [](PC&) {}, {}},
        {"modules swapped in place", [](PC& pc) { std::swap(pc.RAMs[0], pc.RAMs[1]); }, {}},
        {"same model, new hash",
         [](PC& pc) { pc.RAMs[1] = Renamed(pc.RAMs[1], "ramXX"); },
         {H::RAM}},
        {"a hard disk more",
         [](PC& pc) { pc.HDDs.push_back(Renamed(pc.HDDs[0], "hdd02")); },
         {H::HDD}},
        {"a hard disk fewer", [](PC& pc) { pc.HDDs.clear(); }, {H::HDD}},
        {"cooler replaced and a card added",
         [](PC& pc) {
             // The cooler is edited before the cards, yet the expected list has VC before COOLER:
             // the order comes from GetHWChanges and not from the order of the edits.
             pc.cooler = Renamed(pc.cooler, "coolX");
             pc.videoCards.push_back(Renamed(pc.videoCards[0], "vc002"));
         },
         {H::VC, H::COOLER}},
        {"a CPU taken away is not seen", [](PC& pc) { pc.CPUs.clear(); }, {}},
        {"a CPU added is",
         [](PC& pc) { pc.CPUs.push_back(Renamed(pc.CPUs[0], "cpu02")); },
         {H::CPU}},
        {"everything",
         [](PC& pc) {
             pc.pcCase = Renamed(pc.pcCase, "x1");
             pc.motherBoard = Renamed(pc.motherBoard, "x2");
             // The CPU is replaced and not removed, because a removed CPU is not reported, as an
             // earlier case shows. Memory, cards and SSDs lose entries instead, so replacement and
             // removal are both covered in one comparison.
             pc.CPUs[0] = Renamed(pc.CPUs[0], "x3");
             pc.RAMs.pop_back();
             pc.videoCards.clear();
             pc.HDDs[0] = Renamed(pc.HDDs[0], "x4");
             pc.SSDs.pop_back();
             pc.cooler = Renamed(pc.cooler, "x5");
             pc.powerSupply = Renamed(pc.powerSupply, "x6");
         },
         {H::PCCase, H::MB, H::CPU, H::RAM, H::VC, H::HDD, H::SSD, H::COOLER, H::PS}},
        {"a supply missing on one side", [](PC& pc) { pc.powerSupply.reset(); }, {H::PS}},
    };
    const PC original = Original();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps edits from piling up. The cases swap or replace
        // pointers and never write into a part, so the shared original stays a valid reference
        // throughout the loop.
        PC changed = *original.Copy();
        c.change(changed);
        // The argument order matters: the edited computer comes first. An extra CPU in the first
        // argument is reported, while one found only in the second is not.
        EXPECT_EQ(GetHWChanges(changed, original), c.expected);
    }
}

// The third argument lists the kinds that may change. An added card passes while VC is listed and
// counts as stolen with an empty list; a changed supply then makes the result true although the
// card is still allowed, so one kind outside the list is enough.
TEST(PCChanges, StolenPartsAreChangesOutsideTheAllowedKinds) {
    const PC original = Original();
    PC changed = *original.Copy();
    changed.videoCards.push_back(Renamed(changed.videoCards[0], "vc002"));
    EXPECT_FALSE(IsStolenParts(changed, original, {HWCategory::VC, HWCategory::RAM}));
    EXPECT_TRUE(IsStolenParts(changed, original, {}));
    changed.powerSupply = Renamed(changed.powerSupply, "psXX");
    EXPECT_TRUE(IsStolenParts(changed, original, {HWCategory::VC, HWCategory::RAM}));
    // An empty list allows no change, but identical computers have none to object to.
    EXPECT_FALSE(IsStolenParts(original, original, {}));
}

// Answers the coin rates from a table; a key it lacks is missing.
class Rates final : public rig::RemoteConfigService {
public:
    explicit Rates(std::map<std::string, std::string> values) : values_(std::move(values)) {}
    // This and the two calls below report success at once, inside the call, so a test never has to
    // wait for a rate.
    void SetDefaultsAsync(std::map<std::string, std::string>, Done done) override {
        done(true, "");
    }
    void FetchAsync(double, Done done) override { done(true, ""); }
    void ActivateAsync(Done done) override { done(true, ""); }
    rig::ConfigValue GetValue(const std::string& key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? rig::ConfigValue() : rig::ConfigValue(it->second);
    }

private:
    std::map<std::string, std::string> values_;
};

class ItemPriceTest : public ::testing::Test {
protected:
    // The current service is global, so it is cleared after each test; otherwise the next one
    // would still read this test's rates.
    void TearDown() override { rig::RemoteConfigService::SetCurrent(nullptr); }
    // Replaces the whole table and merges nothing, which is how Install({}) later comes to mean
    // that no rate is known.
    void Install(std::map<std::string, std::string> values) {
        rig::RemoteConfigService::SetCurrent(std::make_shared<Rates>(std::move(values)));
    }
};

TEST_F(ItemPriceTest, CoinEquivalentsAtTheConfiguredRates) {
    Install({{"btc_to_usd", "10000"}, {"eth_to_usd", "2000"}, {"dgc_to_usd", "0"}});
    // The conversion starts from the dollar amount, 500, and not from the price of 2: 500 / 10000
    // = 0.05 and 500 / 2000 = 0.25.
    const ItemPrice p{2, 500, "QBTC"};
    EXPECT_FLOAT_EQ(p.BTCEquivalent(), 0.05f);
    EXPECT_FLOAT_EQ(p.ETHEquivalent(), 0.25f);
    EXPECT_EQ(p.DGCEquivalent(), 0);  // a zero rate
    Install({});
    EXPECT_EQ(p.BTCEquivalent(), 0);  // no rate at all
    // A negative rate and one that does not parse must give 0 too, not a negative or undefined
    // amount.
    Install({{"btc_to_usd", "-5"}, {"eth_to_usd", "not a number"}});
    EXPECT_EQ(p.BTCEquivalent(), 0);
    EXPECT_EQ(p.ETHEquivalent(), 0);
}

TEST_F(ItemPriceTest, EqualityArithmeticAndText) {
    // a and b share only the currency and are equal; a and c share both amounts and are not.
    // Equality between two prices therefore goes by currency, and the hash has to agree for a and
    // b.
    const ItemPrice a{2, 10, "QBTC"};
    const ItemPrice b{7, 99, "QBTC"};
    const ItemPrice c{2, 10, "USD"};
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_TRUE(a != c);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_EQ(ItemPrice{}.GetHashCode(), 1884646566);
    // Against a plain number it is the price that is compared, here 2, not the dollar amount of
    // 10.
    EXPECT_TRUE(a == 2.0f);
    EXPECT_TRUE(a != 3.0f);

    // Scaling multiplies both amounts, 2 to 6 and 10 to 30, and keeps the currency, with the
    // factor on either side and as int or float.
    for (const ItemPrice& m : {a * 3, 3 * a, a * 3.0f}) {
        EXPECT_FLOAT_EQ(m.price, 6);
        EXPECT_FLOAT_EQ(m.usdEquivalent, 30);
        EXPECT_EQ(m.currency, "QBTC");
    }
    // Amounts are added field by field with no conversion, 2 + 2 and 10 + 10, and the left operand
    // gives the currency: c is in USD, so the sum is too.
    const ItemPrice sum = c + a;
    EXPECT_FLOAT_EQ(sum.price, 4);
    EXPECT_FLOAT_EQ(sum.usdEquivalent, 20);
    EXPECT_EQ(sum.currency, "USD");

    EXPECT_EQ((ItemPrice{2.5f, 10, "QBTC"}).ToString(), "Price: 2.5 QBTC\nUSD Equivalent: $10");
}

}  // namespace
}  // namespace Caseworks::Data
