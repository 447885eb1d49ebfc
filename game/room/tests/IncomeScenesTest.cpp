// The rooms in play on a stepped world with the device clock injected: buying the mining room,
// placing a computer from the picker and collecting after an hour away; the quantum room paying
// the time away on entry and a minute of real time inside.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "game/core/time/ServerTime.h"
#include "game/room/IncomeScreens.h"
#include "game/room/MainController.h"
#include "game/room/PCCaseController.h"
#include "game/room/tests/IncomeFixture.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::Income {
namespace {

class IncomeScenesTest : public testing::IncomeTest {
protected:
    std::string TextAt(const char* path) {
        auto* go = rig::GameObject::Find(path);
        auto* t = go ? go->GetComponent<rig::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
    void Click(const char* path) {
        auto* go = rig::GameObject::Find(path);
        ASSERT_NE(go, nullptr) << path;
        auto* b = go->GetComponent<rig::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->onClick.Invoke();
        Frames(1);
    }
};

TEST_F(IncomeScenesTest, BuyTheMiningRoomPlaceAComputerAndCollectAfterAnHour) {
    user->currency->SetUSD(600);
    user->GetInventory()->pc = {Computer("rig01", {{9750, 100}})};
    ASSERT_TRUE(world->LoadScene("MiningRoom"));
    Frames(2);
    auto* room = rig::GameObject::FindObjectOfType<MiningRoomController>();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(rig::GameObject::Find("Canvas/PromotionPanel")->activeSelf());

    Click("Canvas/PromotionPanel/BuyButton");
    EXPECT_TRUE(user->miningRoom->status.bought);
    EXPECT_FLOAT_EQ(user->currency->USD(), 100);
    EXPECT_TRUE(rig::GameObject::Find("Canvas/MainPanel")->activeSelf());
    EXPECT_EQ(rig::GameObject::Find("Canvas/MainPanel/Lots")->transform()->childCount(), 5);

    room->OpenAddFlow();
    Frames(1);
    room->ChooseComputer(0);
    Frames(1);
    auto* window = rig::GameObject::FindObjectOfType<PCMineController>();
    ASSERT_NE(window, nullptr);
    window->StartMining();
    Frames(1);
    ASSERT_EQ(user->miningRoom->miningPC.size(), 1u);
    EXPECT_TRUE(user->GetInventory()->pc.empty());
    EXPECT_EQ(rig::GameObject::Find("Canvas/MainPanel/Lots")->transform()->childCount(), 5);

    // The scene is entered again an hour later: the totals cover the time away.
    Advance(3600);
    ASSERT_TRUE(world->LoadScene("MiningRoom"));
    Seconds(1.5f);
    // The computer's case stands on the first shelf, below the second (its model's root is a
    // side panel as tall as the case).
    rig::GameObject* place = rig::GameObject::Find("Room/Places/Place0");
    ASSERT_NE(place, nullptr);
    ASSERT_EQ(place->transform()->childCount(), 1);
    const rig::Transform* model = place->transform()->GetChild(0);
    const float half = model->lossyScale().y / 2;
    const float shelf0Top = 0.12f, shelf1Bottom = 0.58f;
    EXPECT_NEAR(model->position().y - half, shelf0Top, 0.02f);
    EXPECT_LT(model->position().y + half, shelf1Bottom);
    const float expected = 1.6f / 7200 * 3600;
    EXPECT_NEAR(std::stof(TextAt("Canvas/MainPanel/Totals/Profit")), expected, 2e-3f);
    EXPECT_NE(TextAt("Canvas/MainPanel/Totals/Rate"), "0.000 TH/s");
    Click("Canvas/MainPanel/Withdraw");
    EXPECT_NEAR(user->currency->BTC(), expected, 2e-3f);
}

TEST_F(IncomeScenesTest, TheMainRoomResumesTableMiningAndAWithdrawalFindsTheComputerByHash) {
    user->property->roomId = 1;  // room for four
    user->property->maxCapacityPC = 4;
    user->GetInventory()->pc = {Computer("idle1", {{9750, 100}}), Computer("mine1", {{9750, 100}}),
                                Computer("mine2", {{9750, 100}})};
    for (int i : {1, 2}) {
        auto& pc = user->GetInventory()->pc[i];
        pc->miningInfo = Data::MiningInfo(true, Now());
        pc->miningInfo.perfomance = 0.5f;
    }
    Advance(3600);
    ASSERT_TRUE(world->LoadScene("Main"));
    Frames(2);
    // The first mining computer holds the table; the second goes back to its waypoint.
    auto caseAt = [](int i) {
        return TableController::pcCases[static_cast<std::size_t>(i)]
            ->GetComponent<PCCaseController>();
    };
    ASSERT_EQ(TableController::pcCases.size(), 3u);
    EXPECT_TRUE(caseAt(1)->Is(PCCaseController::State::Mining));
    EXPECT_TRUE(caseAt(2)->Is(PCCaseController::State::NativePosition));
    auto* overlay = MiningController::Overlay();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->Run(), nullptr);
    EXPECT_EQ(overlay->PCID, 1);
    // The mining computer's case shows the working effect above it; the smoke waits for a
    // worn-out card.
    rig::Transform* miner = TableController::pcCases[1]->transform();
    rig::Transform* working = miner->Find("MiningWorkingEffect(Clone)");
    rig::Transform* smoking = miner->Find("MiningSmokingEffect(Clone)");
    ASSERT_NE(working, nullptr);
    ASSERT_NE(smoking, nullptr);
    EXPECT_TRUE(working->gameObject()->activeSelf());
    EXPECT_FALSE(smoking->gameObject()->activeSelf());
    EXPECT_EQ(working->localPosition(), overlay->EffectsPosition);
    EXPECT_GT(overlay->EffectsPosition.y, 0);
    // The idle computer leaves the inventory meanwhile (an order took it): the withdrawal still
    // pays the hour and writes the worn cards back to the mining computer, not its neighbour.
    user->GetInventory()->pc.erase(user->GetInventory()->pc.begin());
    overlay->Withdraw();
    EXPECT_NEAR(user->currency->BTC(), 1.6f / 7200 * 3600, 2e-3f);
    const auto& pcs = user->GetInventory()->pc;
    EXPECT_FALSE(pcs[0]->miningInfo.active);
    EXPECT_NEAR(pcs[0]->videoCards[0]->wear, 50, 0.1f);
    EXPECT_TRUE(pcs[1]->miningInfo.active);
    EXPECT_FLOAT_EQ(pcs[1]->videoCards[0]->wear, 100);
    // The overlay is hidden and found again for the next start; the effects are gone.
    Frames(1);
    EXPECT_EQ(miner->Find("MiningWorkingEffect(Clone)"), nullptr);
    EXPECT_EQ(miner->Find("MiningSmokingEffect(Clone)"), nullptr);
    EXPECT_EQ(MiningController::Overlay(), overlay);
}

TEST_F(IncomeScenesTest, TheQuantumRoomPaysTheTimeAwayOnEntryAndEachMinuteInside) {
    user->quantumRoom->isBought = true;
    user->quantumRoom->SetLVL(3);
    ASSERT_TRUE(world->LoadScene("Room_Quantum"));
    Frames(2);
    const rig::DateTime now = rig::DateTime::Now();  // no service clock runs here
    // Leave, and come back 90 minutes later by the stored times.
    ASSERT_TRUE(world->LoadScene("Main"));
    Frames(1);
    WriteStoredTime(kExitedTimeKey, now.AddSeconds(-90 * 60));
    WriteStoredTime(kEnteredTimeKey, now.AddSeconds(-200 * 60));
    user->currency->SetQBTC(0);
    ASSERT_TRUE(world->LoadScene("Room_Quantum"));
    Frames(2);
    EXPECT_NEAR(user->currency->QBTC(), 3.6f, 2e-3f);
    EXPECT_EQ(TextAt("Canvas/MainPanel/Info/Income"), "0.040 QBTC / m");
    EXPECT_EQ(TextAt("Canvas/MainPanel/Upgrade/Price"), "3500");
    // The first three quantum computers stand.
    auto* pcs = rig::GameObject::Find("Room")->transform()->Find("QuantumPCs");
    ASSERT_NE(pcs, nullptr);
    EXPECT_TRUE(pcs->Find("QuantumPC2")->gameObject()->activeSelf());
    EXPECT_FALSE(pcs->Find("QuantumPC3")->gameObject()->activeSelf());
    const float before = user->currency->QBTC();
    Seconds(61);
    EXPECT_NEAR(user->currency->QBTC(), before + 0.04f, 2e-3f);
    // The branch cards show the four branches.
    EXPECT_EQ(TextAt("Canvas/MainPanel/Branches/Branch0/Name"), "MEDICINE");
    EXPECT_EQ(TextAt("Canvas/MainPanel/Branches/Branch3/Name"), "BIOCHEMISTRY");
}

}  // namespace
}  // namespace Caseworks::Income
