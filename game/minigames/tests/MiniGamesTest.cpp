// The mini-games on the shipped catalogue with a seeded generator: the wheel's rarity draw
// (edges, and frequencies over many spins against the weights by a chi-square bound), its
// payment, prize and strip; the Santa game's pages, picks and payouts; the memory game's deal,
// turns and prize.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Transform.h"
#include "game/catalogue/PartKinds.h"
#include "game/core/json/JSON.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/PrefabsController.h"
#include "game/minigames/MiniGames.h"
#include "game/shops/tests/ShopsFixture.h"
#include "game/user/UserOperations.h"

namespace Caseworks::MiniGames {
namespace {

using Data::Rarity;
using Rewards::SantaGift;
using Rewards::SantaGiftKey;

// Adds window and inventory helpers to the shop fixture, which supplies the user record, the frame
// clock and the stored save text that the tests below read.
class MiniGamesTest : public Shops::testing::ShopsTest {
protected:
    // Opens a window by its prefab alias and runs one frame before handing out its controller,
    // because the tests read the window's opening state straight away. A failed open only records
    // a failure and returns null, so callers must assert the result before using it.
    template <class T>
    T* OpenWindow(const std::string& alias) {
        rig::GameObject* w = PrefabsController::OpenUI(alias);
        EXPECT_TRUE(w) << alias;
        Frames(1);
        return w ? w->GetComponent<T>() : nullptr;
    }
    // Counts parts of every kind by visiting the inventory in use; the tests compare this number
    // before and after a payout.
    int Parts() const {
        int n = 0;
        Data::ForEachPart(*user->inventory, [&](const auto&, const auto&) { ++n; });
        return n;
    }
    std::vector<std::shared_ptr<Data::Item>> AllParts() const {
        std::vector<std::shared_ptr<Data::Item>> out;
        Data::ForEachPart(*user->inventory, [&](const auto&, const auto& p) { out.push_back(p); });
        return out;
    }
    // A null object counts as not interactable, while an existing one must carry a Button, since
    // the component is used without a check.
    static bool Interactable(rig::GameObject* go) {
        return go && go->GetComponent<rig::Button>()->interactable();
    }
};

// ---- the fortune wheel

TEST_F(MiniGamesTest, TheWheelsDrawGivesEachRarityItsRange) {
    // Both ends of each range are listed, so moving a limit by one breaks a pair: 50 must still be
    // Rare and 51 already UnReal.
    for (const auto& [r, rarity] : std::vector<std::pair<int, Rarity>>{{0, Rarity::Rare},
                                                                       {50, Rarity::Rare},
                                                                       {51, Rarity::UnReal},
                                                                       {75, Rarity::UnReal},
                                                                       {76, Rarity::Exclusive},
                                                                       {90, Rarity::Exclusive},
                                                                       {91, Rarity::Innovation},
                                                                       {100, Rarity::Innovation}})
        EXPECT_EQ(FortuneWheelController::RarityFor(r), rarity) << r;
}

TEST_F(MiniGamesTest, ManySpinsMatchTheRarityWeightsAndNeverGiveAnHDD) {
    FortuneWheelController wheel;
    // The fixed seed makes the counts repeat from run to run, so the bound below cannot fail now
    // and then by chance.
    rig::Random::InitState(2026);
    const int n = 10000;
    std::map<Rarity, int> counts;
    std::set<std::string> innovationKinds;
    for (int i = 0; i < n; ++i) {
        auto prize = wheel.DrawPrize();
        ASSERT_TRUE(prize);
        ++counts[prize->rarity];
        EXPECT_FALSE(std::dynamic_pointer_cast<Data::HDD>(prize)) << "no prize is an HDD";
        // Records which kinds turn up at the top rarity. With about 990 such prizes expected, a
        // kind that can be drawn at all should appear, so the exact set can be compared at the
        // end.
        if (prize->rarity == Rarity::Innovation)
            Data::WithKindOf(prize, [&](const auto& kind, const auto&) {
                innovationKinds.insert(std::string(kind.key));
            });
    }
    // The draw includes both 0 and 100, which makes 101 outcomes. Rare owns 0 to 50, so its share
    // is 51/101 and not one half: about 5049.5 of 10000 spins.
    const std::map<Rarity, double> expected = {{Rarity::Rare, 51.0 / 101},
                                               {Rarity::UnReal, 25.0 / 101},
                                               {Rarity::Exclusive, 15.0 / 101},
                                               {Rarity::Innovation, 10.0 / 101}};
    double chi2 = 0;
    // Sums the squared distance from the expected count, divided by that count: 5100 Rare prizes
    // against 5049.5 would add about 0.5. Reading counts creates a missing rarity with 0, so the
    // size check below only catches a fifth rarity. One that was never drawn shows up in the sum
    // instead, where Innovation alone would add 990.
    for (const auto& [rarity, p] : expected) {
        const double e = p * n;
        chi2 += (counts[rarity] - e) * (counts[rarity] - e) / e;
    }
    EXPECT_EQ(counts.size(), 4u);
    // Three degrees of freedom: 16.27 is the bound a fair draw passes 999 times in 1000.
    EXPECT_LT(chi2, 16.27);
    EXPECT_EQ(innovationKinds, (std::set<std::string>{"cpu", "pcCase", "vc"}));
}

TEST_F(MiniGamesTest, ASpinPaysGrantsAndSavesBeforeTheStripTurns) {
    user->currency->btc = 0.02f;
    auto* wheel = OpenWindow<FortuneWheelController>("FortuneWheelPanel");
    ASSERT_TRUE(wheel);
    rig::Transform* strip = wheel->WheelContent->transform();
    // The strip opens with five tiles, the same number that a later spin carries over from the one
    // before.
    EXPECT_EQ(strip->childCount(), 5);

    // Not enough: the popup, nothing else.
    user->currency->btc = 0.00999f;
    // The balance lies just under the price of 0.01, so a check that rounds or allows a tolerance
    // would let this spin through.
    EXPECT_FALSE(wheel->Buy());
    EXPECT_EQ(PopupDialog::OpenDialogs().size(), 1u);
    EXPECT_EQ(Parts(), 0);

    // The price exactly: paid, granted and saved while the strip turns.
    user->currency->btc = 0.01f;
    ASSERT_TRUE(wheel->Buy());
    ASSERT_TRUE(wheel->lastPrize);
    const std::string hash = wheel->lastPrize->hwHash;
    // Compared as saved text, so a tiny float remainder after paying the exact price would show
    // here.
    EXPECT_EQ(JSON::To(user->currency->btc), "0.0");
    EXPECT_EQ(Parts(), 1);
    Frames(2);
    // The buttons are still locked at this point, so finding the hash in the store proves that the
    // save does not wait for the clip to end.
    EXPECT_NE(Stored().find("\"hwHash\":\"" + hash + "\""), std::string::npos);
    EXPECT_FALSE(Interactable(wheel->BuyButton.get()));
    EXPECT_FALSE(Interactable(wheel->CloseButton.get()));
    ASSERT_EQ(strip->childCount(), FortuneWheelController::kStripLength);
    auto* shown = strip->GetChild(FortuneWheelController::kPrizePosition)
                      ->gameObject()
                      ->GetComponent<FlexHWButton>();
    ASSERT_TRUE(shown);
    // Compares pointers, not values: the tile under the marker must show the very part that was
    // granted, not a lookalike with another hash.
    EXPECT_EQ(shown->Item(), wheel->lastPrize);
    // Keeps tiles 25 to 29, the end of a strip of 30. The next spin must move them to positions 0
    // to 4 and add 25 new ones, so the prize at 27 is then found at 2.
    std::vector<rig::GameObject*> lastFive;
    for (int i = 25; i < 30; ++i) lastFive.push_back(strip->GetChild(i)->gameObject());

    // The clip's end unlocks the window and opens the prize's card.
    Seconds(3.5f);
    EXPECT_TRUE(Interactable(wheel->BuyButton.get()));
    EXPECT_TRUE(Interactable(wheel->CloseButton.get()));
    // The card is accepted wherever it was opened, either at the path the fixture looks up or by
    // name in the scene.
    EXPECT_TRUE(At("HWContextMenu(Clone)") || rig::GameObject::Find("HWContextMenu(Clone)"));

    // A second spin starts from where the first stopped.
    user->currency->btc = 0.01f;
    ASSERT_TRUE(wheel->Buy());
    ASSERT_EQ(strip->childCount(), FortuneWheelController::kStripLength);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(strip->GetChild(i)->gameObject(), lastFive[size_t(i)]);
    EXPECT_EQ(User::UserOperations::CheckInvariants(*user), "");
}

// Pressing the free button must leave both buttons usable, because no clip follows that could
// unlock them again.
TEST_F(MiniGamesTest, TheFreeButtonLocksNothing) {
    auto* wheel = OpenWindow<FortuneWheelController>("FortuneWheelPanel");
    ASSERT_TRUE(wheel);
    wheel->Free();
    EXPECT_TRUE(Interactable(wheel->BuyButton.get()));
    EXPECT_TRUE(Interactable(wheel->CloseButton.get()));
}

// ---- the Santa gift game

TEST_F(MiniGamesTest, SantaPagesOfferFourDistinctGiftsAndTheBoxesCanBeTappedEachStage) {
    // This is exactly the entry price, so the balance must reach zero and the entry cannot be paid
    // a second time.
    user->currency->btc = 0.005f;
    auto* santa = OpenWindow<SantaGameController>("SantaGame");
    ASSERT_TRUE(santa);
    ASSERT_TRUE(santa->CanDeal());
    ASSERT_TRUE(santa->Buy());
    EXPECT_EQ(JSON::To(user->currency->btc), "0.0");
    Frames(2);
    EXPECT_NE(Stored().find("\"btc\":0.0"), std::string::npos) << "the entry is saved at once";
    // KeybordClicksToGift is 30, so 29 taps must not open the page and the next one must. Opening
    // it also resets the progress to 0% for the following stage.
    for (int i = 0; i < 29; ++i) santa->KeyboardClick();
    EXPECT_FALSE(santa->PrizePanel->activeSelf());
    santa->KeyboardClick();
    EXPECT_TRUE(santa->PrizePanel->activeSelf());
    EXPECT_EQ(santa->ProgressText->text(), "0%");

    std::set<int> keys;
    for (const SantaGift& g : santa->realGiftList) {
        keys.insert(int(g.key));
        EXPECT_LE(int(g.key), 4) << "stage 0 offers first-stage gifts only, never MONITOR_2";
    }
    // The set drops repeats, so a size of four means that no gift was offered in two boxes.
    EXPECT_EQ(keys.size(), 4u);
    for (const auto& box : santa->GiftBoxes) EXPECT_TRUE(box->interactable());
    santa->SelectGift(0);
    // The boxes lock within the call itself, before any frame runs, so a second tap during the
    // reveal cannot pick again.
    for (const auto& box : santa->GiftBoxes) EXPECT_FALSE(box->interactable());
    // The pick plays out over time; the pile and the stage are read only once it has finished.
    Seconds(4.5f);
    // The list has no losing gift and stage 0 inserts none: the first pick always wins.
    ASSERT_EQ(santa->playerGifts.size(), 1u);
    EXPECT_EQ(santa->ActiveStage, 1);

    // Stage 1: exactly one box is the losing one, and every box can be tapped again.
    for (int i = 0; i < 30; ++i) santa->KeyboardClick();
    EXPECT_TRUE(santa->PrizePanel->activeSelf());
    int losing = 0;
    for (const SantaGift& g : santa->realGiftList) losing += g.key == SantaGiftKey::LOOSE;
    EXPECT_EQ(losing, 1);
    for (const auto& box : santa->GiftBoxes) EXPECT_TRUE(box->interactable());
    EXPECT_TRUE(santa->TakeButton->gameObject()->activeSelf());
}

// In these gift literals the last two values are the quantity and the chance, so both entries
// start with quantity 1 and chance 0.
TEST_F(MiniGamesTest, SantaPicksHitTheirTargetAndWinningTwiceSumsTheGift) {
    // All chances 0: the target is the first gift of the list.
    std::vector<SantaGift> none = {{SantaGiftKey::USD, nullptr, nullptr, 1, 0},
                                   {SantaGiftKey::REP, nullptr, nullptr, 1, 0}};
    EXPECT_EQ(SantaGameController::SelectRandomGift(none)->key, SantaGiftKey::USD);
    none[1].chance = 0.5f;
    EXPECT_EQ(SantaGameController::SelectRandomGift(none)->key, SantaGiftKey::REP);

    user->currency->btc = 1;
    auto* santa = OpenWindow<SantaGameController>("SantaGame");
    ASSERT_TRUE(santa);
    ASSERT_TRUE(santa->Buy());
    // Each pass plays one stage of the same paid game with its own seed and stops early at the
    // losing box. A single entry price therefore covers the whole loop.
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        rig::Random::InitState(seed);
        for (int i = 0; i < 30; ++i) santa->KeyboardClick();
        // The target is worked out before the tap, and the box is read after it, because the
        // touched box must by then hold that target. The picked gift is copied, so that it stays
        // valid while the game moves on during the wait.
        const auto target = SantaGameController::SelectRandomGift(santa->realGiftList)->key;
        const size_t pile = santa->playerGifts.size();
        santa->SelectGift(2);
        const SantaGift picked = santa->realGiftList[2];
        Seconds(4.5f);
        if (picked.key == SantaGiftKey::LOOSE) {
            EXPECT_TRUE(santa->MoreChanceHeader->activeSelf());
            break;
        }
        EXPECT_EQ(picked.key, target) << "the touched box holds the target";
        // The pile grows by one for a new key and stays the same for a repeated one, whose
        // quantity is added to the existing entry.
        EXPECT_LE(santa->playerGifts.size(), pile + 1);
    }
    std::set<int> keys;
    // The insert reports false for a key already seen, so this fails if one gift has two entries
    // in the pile.
    for (const SantaGift& g : santa->playerGifts) EXPECT_TRUE(keys.insert(int(g.key)).second);
}

TEST_F(MiniGamesTest, SantaPayoutsFollowTheirKeys) {
    user->property->monitor.prefabId = 1;
    user->currency->btc = 0;
    const int reputation = user->stats->reputation;
    auto* santa = OpenWindow<SantaGameController>("SantaGame");
    ASSERT_TRUE(santa);
    // Fills the pile by hand, which tests the payout of many keys at once without paying an entry
    // or playing stages. The quantities include fractions to show how they are cut.
    santa->playerGifts = {{SantaGiftKey::REP, nullptr, nullptr, 99.9f, 1},
                          {SantaGiftKey::BTC, nullptr, nullptr, 0.123456f, 1},
                          {SantaGiftKey::MONITOR_4, nullptr, nullptr, 1, 1},
                          {SantaGiftKey::MONITOR_3, nullptr, nullptr, 1, 1},
                          {SantaGiftKey::SANTA_CASE, nullptr, nullptr, 2, 1},
                          {SantaGiftKey::SANTA_VIDEOCARD, nullptr, nullptr, 0.5f, 1},
                          {SantaGiftKey::EXITEMS, nullptr, nullptr, 2.5f, 1},
                          {SantaGiftKey::CTREE, nullptr, nullptr, 1, 1}};
    santa->WithdrawPrizes();
    // Reputation is granted in whole points, and 99.9 gives 99.
    EXPECT_EQ(user->stats->reputation, reputation + 99);
    // Bitcoin is cut after five decimals and not rounded: 0.123456 pays 0.12345, where rounding
    // would give 0.12346.
    EXPECT_EQ(JSON::To(user->currency->btc), "0.12345");
    EXPECT_EQ(user->property->monitor.prefabId, 3);
    EXPECT_EQ(user->property->monitor.frequencyLimit, 240);
    EXPECT_TRUE(user->property->cTree);
    int santaCases = 0, exclusive = 0;
    std::set<std::string> hashes;
    for (const auto& p : AllParts()) {
        // Two parts paid by one gift must still be separate copies, each with its own hash.
        EXPECT_TRUE(hashes.insert(p->hwHash).second);
        santaCases +=
            p->rarity == Rarity::Santa && std::dynamic_pointer_cast<Data::PCCase>(p) != nullptr;
        exclusive += p->rarity == Rarity::Exclusive;
        EXPECT_FALSE(std::dynamic_pointer_cast<Data::VideoCard>(p) && p->rarity == Rarity::Santa)
            << "half a video card gives none";
    }
    EXPECT_EQ(santaCases, 2);
    // A quantity of 2.5 is expected to give three parts here, while the 0.5 above gives no video
    // card, so fractions are not treated alike for every key.
    EXPECT_EQ(exclusive, 3);
    // The pile is emptied by the payout, so withdrawing again has nothing left to pay.
    EXPECT_TRUE(santa->playerGifts.empty());
    EXPECT_EQ(User::UserOperations::CheckInvariants(*user), "");
}

TEST_F(MiniGamesTest, SantaRefusesWithoutTheEntryPrice) {
    user->currency->btc = 0.00499f;
    auto* santa = OpenWindow<SantaGameController>("SantaGame");
    ASSERT_TRUE(santa);
    EXPECT_FALSE(santa->Buy());
    EXPECT_EQ(PopupDialog::OpenDialogs().size(), 1u);
    EXPECT_TRUE(santa->StartPanel->activeSelf());
    // A refused entry must leave the balance untouched and the start panel open.
    EXPECT_FLOAT_EQ(user->currency->btc, 0.00499f);
}

// ---- the memory game

TEST_F(MiniGamesTest, TheMemoryGameDealsThreePairsAndPaysAPairOnce) {
    auto* game = OpenWindow<CoronaGameController>("CoronaBattlePanel");
    ASSERT_TRUE(game);
    Seconds(0.7f);
    ASSERT_TRUE(game->dealt);
    ASSERT_EQ(game->ActivePrizes.size(), 6u);
    // The two cards of a prize share one stack object, so grouping by pointer turns six cards into
    // three entries.
    std::map<Data::ItemStack*, std::vector<int>> pairs;
    for (int i = 0; i < 6; ++i) {
        pairs[game->ActivePrizes[size_t(i)].get()].push_back(i);
        EXPECT_TRUE(Interactable(game->Cards[size_t(i)].get()))
            << "the deal makes the cards tappable";
        EXPECT_TRUE(game->Cards[size_t(i)]->transform()->Find("HWButton"));
    }
    ASSERT_EQ(pairs.size(), 3u);
    // The map is ordered by address, so which prize comes first is arbitrary. Taking the first and
    // the last entry still gives two different prizes, because there are three.
    const auto& [stack, cards] = *pairs.begin();
    std::string hash;
    // Keeps the hash as text, so it can still be compared after the next deal has replaced the
    // prizes.
    Data::ForEachPart(*stack, [&](const auto&, const auto& p) { hash = p->hwHash; });
    game->CardClick(cards[0]);
    game->CardClick(cards[0]);  // the same card counts once
    EXPECT_EQ(game->CardsOpened, 1);
    game->CardClick(cards[1]);
    const int other = pairs.rbegin()->second[0];
    game->CardClick(other);  // a third card is ignored
    EXPECT_EQ(game->CardsOpened, 2);
    // The turned pair is judged only after a delay, so the win and the payout are checked once it
    // has passed.
    Seconds(2.5f);
    EXPECT_TRUE(game->IsWin());
    ASSERT_EQ(Parts(), 1);
    EXPECT_EQ(AllParts()[0]->hwHash, hash) << "the prize is the part shown on the cards";
    EXPECT_TRUE(game->ResultPanel->transform()->Find("Success")->gameObject()->activeSelf());
    game->CardClick(other);
    Seconds(2.5f);
    EXPECT_EQ(Parts(), 1) << "a deal pays once";

    // A new deal: new hashes; two different prizes lose.
    game->RestartGame();
    Seconds(0.7f);
    ASSERT_TRUE(game->dealt);
    std::map<Data::ItemStack*, int> first;
    int a = -1, b = -1;
    // Looks for the first card and the nearest one with another prize. As only two cards share a
    // prize, the search ends at index 2 at the latest: a deal beginning A, A, B gives a = 0 and b
    // = 2.
    for (int i = 0; i < 6 && b < 0; ++i) {
        Data::ItemStack* s = game->ActivePrizes[size_t(i)].get();
        if (a < 0)
            a = i;
        else if (s != game->ActivePrizes[size_t(a)].get())
            b = i;
        Data::ForEachPart(*s, [&](const auto&, const auto& p) { EXPECT_NE(p->hwHash, hash); });
    }
    game->CardClick(a);
    game->CardClick(b);
    Seconds(2.5f);
    EXPECT_FALSE(game->IsWin());
    EXPECT_EQ(Parts(), 1);
    EXPECT_TRUE(game->ResultPanel->transform()->Find("Fail")->gameObject()->activeSelf());

    // Closing takes the parts off the cards and keeps the one won.
    game->Close();
    // Closing must clear the part buttons from the cards without touching the inventory.
    for (const auto& card : game->Cards) EXPECT_FALSE(card->transform()->Find("HWButton"));
    EXPECT_EQ(Parts(), 1);
}

}  // namespace
}  // namespace Caseworks::MiniGames
