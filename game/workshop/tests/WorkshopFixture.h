#pragma once
// The workshop on a test world: the scene loader and build list that open it, the player's
// hooks on an inventory the test owns, owned copies of catalogue parts, and the steps most
// workshop tests take (open the scene, close the popups, take the cover off, fit every part).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/render/PointerEvents.h"
#include "engine/scene/Templates.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/HardWareDB.h"
#include "game/core/json/JSON.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/TutorialController.h"
#include "game/setup/GameSetup.h"
#include "game/workshop/BuildingController.h"
#include "game/workshop/BuildingExceptionPanel.h"
#include "game/workshop/Cover.h"
#include "game/workshop/WorkshopPlayer.h"

namespace workshoptesting {

// An owned copy of the first catalogue entry that passes `pick`, with its own hash.
template <class T>
std::shared_ptr<T> Owned(const std::vector<std::shared_ptr<T>>& catalogue, const std::string& hash,
                         std::type_identity_t<std::function<bool(const T&)>> pick = {}) {
    for (const auto& e : catalogue)
        if (e && (!pick || pick(*e))) {
            auto copy = std::make_shared<T>(JSON::UFrom<T>(JSON::UTo(*e)));
            copy->hwHash = hash;
            return copy;
        }
    ADD_FAILURE() << "no catalogue entry fits";
    return nullptr;
}

class WorkshopFixture : public rig::testing::WorldTest {
protected:
    // The world with the game registered, the workshop reachable and the shipped catalogue;
    // the test then picks its parts and calls Stock and HookPlayer.
    void SetUp() override {
        WorldTest::SetUp();
        GameSetup::Register();
        Install();
        ASSERT_TRUE(Caseworks::Data::LoadShippedHardWareDB());
    }
    void TearDown() override {
        BuildingExceptionPanel::Clear();
        rig::Templates::ClearCache();
        WorldTest::TearDown();
    }

    // The scene loader, pointer events and build list on the current world.
    void Install() {
        rig::Templates::ClearCache();
        rig::Templates::InstallSceneLoader();
        rig::ColliderPointerEvents::Install(*world);
        world->SetBuildList({"GameLoading", "Main", "", "", "", "", "", "", "", "", "3DBuilding"});
    }
    // Owned copies of shipped parts that fit together: a case of the second model, a board
    // for one processor that fits it and passes `boardFits`, a processor for its socket that
    // passes `cpuFits`, memory of its type, a drive, a supply, a cooler for its socket and
    // a paste.
    void PickParts(std::function<bool(const Caseworks::Data::MotherBoard&)> boardFits,
                   std::function<bool(const Caseworks::Data::CPU&)> cpuFits) {
        using namespace Caseworks::Data;
        pcCase = Owned(HardWareDB::PCCases, "CASE1", [](const PCCase& c) {
            return c.prefabIndex == 2 && c.rarity != Rarity::Quantum;
        });
        board = Owned(HardWareDB::motherBoards, "MBRD1", [&](const MotherBoard& m) {
            return std::find(pcCase->suppff.begin(), pcCase->suppff.end(), m.ff) !=
                       pcCase->suppff.end() &&
                   m.cpuCount == 1 && boardFits(m);
        });
        cpu = Owned(HardWareDB::cpus, "CPU01",
                    [&](const CPU& c) { return c.socket == board->socket && cpuFits(c); });
        ram = Owned(HardWareDB::RAMs, "RAM01",
                    [this](const RAM& r) { return r.ramType == board->ramType.value; });
        hdd = Owned(HardWareDB::HDDs, "HDD01");
        ps = Owned(HardWareDB::PowerSupplys, "PSU01");
        cooler = Owned(HardWareDB::Coolers, "COOL1", [this](const Cooler& c) {
            return std::find(c.suppSockets.begin(), c.suppSockets.end(), board->socket) !=
                   c.suppSockets.end();
        });
        paste = Owned(HardWareDB::ThermalGreases, "TGRS1");
    }
    // A new inventory holding one of each picked part.
    void Stock() {
        player = Caseworks::Data::Inventory();
        player.pcCase = {pcCase};
        player.mb = {board};
        player.cpu = {cpu};
        player.ram = {ram};
        player.hdd = {hdd};
        player.ps = {ps};
        player.cool = {cooler};
        player.tg = {paste};
    }
    // The workshop's player is `player`: its room holds `capacity` computers, every save
    // is kept in `saved` and counted.
    void HookPlayer() {
        WorkshopPlayer::inventory = [this]() -> Caseworks::Data::Inventory& { return player; };
        WorkshopPlayer::maxCapacityPC = [this] { return capacity; };
        WorkshopPlayer::buildingSkill = [] { return 0.0f; };
        WorkshopPlayer::save = [this] {
            saved = JSON::To(player);
            ++saves;
        };
    }
    // The builder's mode, with no tutorial running.
    static void BuilderMode() {
        BuildingController::buildingMode = BuildingMode::Builder;
        TutorialController::isPlaying = false;
    }

    BuildingController* Open() {
        EXPECT_TRUE(world->LoadScene("3DBuilding"));
        Frames(2);
        return BuildingController::Instance.get();
    }

    // The message of the newest popup, closing every popup.
    std::string TakePopup() {
        std::string message;
        for (rig::GameObject* box : PopupDialog::OpenDialogs()) {
            if (rig::Transform* m = box->transform()->Find("Window/Message"))
                message = m->gameObject()->GetComponent<rig::Text>()->text();
            rig::GameObject::DestroyImmediate(box);
        }
        return message;
    }

    // Turns every screw of the cover out, as taps do, and lets the cover come off.
    void TurnScrewsOut(BuildingController* bc) {
        for (auto* screw : bc->Cover()->gameObject()->GetComponentsInChildren<ScrewController>()) {
            screw->TurnOut();
            Seconds(0.7f);
        }
        Seconds(1.0f);
    }

    // The picked case on the workbench with its cover off, and every other picked part
    // fitted in it.
    void FitEveryPart(BuildingController* bc) {
        bc->Select(pcCase);
        TakePopup();
        TurnScrewsOut(bc);
        bc->Select(board);
        bc->Select(cpu);
        bc->Select(ram);
        bc->Select(hdd);
        bc->Select(ps);
        bc->Select(cooler);
    }

    Caseworks::Data::Inventory player;
    int capacity = 2;
    std::string saved;
    int saves = 0;
    std::shared_ptr<Caseworks::Data::PCCase> pcCase;
    std::shared_ptr<Caseworks::Data::MotherBoard> board;
    std::shared_ptr<Caseworks::Data::CPU> cpu;
    std::shared_ptr<Caseworks::Data::RAM> ram;
    std::shared_ptr<Caseworks::Data::HDD> hdd;
    std::shared_ptr<Caseworks::Data::PowerSupply> ps;
    std::shared_ptr<Caseworks::Data::Cooler> cooler;
    std::shared_ptr<Caseworks::Data::ThermalGrease> paste;
};

}  // namespace workshoptesting
