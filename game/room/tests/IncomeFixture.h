#pragma once
// A world with the game registered and a new local player record, a computer maker, and the
// device clock pinned to a fixed start (UTC) that the tests move.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Clock.h"
#include "game/catalogue/HardWareDB.h"
#include "game/pcmodel/tests/PCParts.h"
#include "game/setup/GameSetup.h"
#include "game/user/tests/UserFixture.h"

namespace Caseworks::Income::testing {

class IncomeTest : public Caseworks::User::testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        GameSetup::SetUp(*world);
        clock->Set(rig::WallTime{std::chrono::seconds{1772366400}});  // 2026-03-01 12:00 UTC
        user = NewLocalUser();
        user->tutorialPassed = true;  // a player past the first-run tour
        // No Mining skill: amounts are the bare rates (the tests that need it pass it).
        user->skills->skillsDictionary[Caseworks::User::SkillType::Mining] = 0;
    }

    // A computer of the inventory with the given cards (price, wear), hash `hash`.
    std::shared_ptr<Data::PC> Computer(const std::string& hash,
                                       std::vector<std::pair<float, float>> cards) {
        auto pc = std::make_shared<Data::PC>(Data::testing::MakeCompletePC());
        pc->hwHash = hash;
        pc->videoCards.clear();
        int n = 0;
        for (auto [price, wear] : cards) {
            auto card = Data::testing::MakeCard();
            card->factoryPrice = price;
            card->wear = wear;
            card->hwHash = hash.substr(0, 3) + std::to_string(n++);
            pc->videoCards.push_back(card);
        }
        return pc;
    }
    rig::DateTime Now() const { return rig::DateTime::Now(); }
    void Advance(double seconds) { clock->Advance(std::chrono::duration<double>(seconds)); }

    rig::testing::ZoneScope zone{"UTC"};
    std::shared_ptr<Caseworks::User::User> user;
};

}  // namespace Caseworks::Income::testing
