// The picture and 3D model paths each record type asks the resources for.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/ThermalGrease.h"
#include "game/catalogue/VideoCard.h"

namespace Caseworks::Data {
namespace {

// The manufacturer is assigned only for types derived from Hardware, decided at compile time, so
// the same helper also builds systems and programs. Their tests set osName or programName, which
// takes the manufacturer's place in the icon path.
template <class X>
std::shared_ptr<X> Part(int prefab, int icon) {
    auto x = std::make_shared<X>();
    x->prefabIndex = prefab;
    x->iconIndex = icon;
    if constexpr (std::is_base_of_v<Hardware, X>) x->manufacturer = "DEEPCOL";
    return x;
}

// Replaces the sprite and model loaders with ones that note the requested path and load nothing,
// so the paths can be checked without any asset on disk.
class ResourcePathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig::Resources::RegisterLoader<rig::Sprite>([this](const std::string& path) {
            asked = path;
            return static_cast<rig::Sprite*>(nullptr);
        });
        rig::Resources::RegisterLoader<rig::GameObject>([this](const std::string& path) {
            asked = path;
            return static_cast<rig::GameObject*>(nullptr);
        });
    }
    // The loaders from SetUp hold a pointer to this fixture, which is destroyed after each test.
    // Replacing them keeps a later load from writing through a dangling pointer.
    void TearDown() override {
        rig::Resources::RegisterLoader<rig::Sprite>([](const std::string&) { return nullptr; });
        rig::Resources::RegisterLoader<rig::GameObject>([](const std::string&) { return nullptr; });
    }

    // Calls `load` and gives the path it asked for.
    template <class F>
    std::string Asked(F&& load) {
        // Without clearing, a call that asks for no resource would seem to ask for the path of the
        // call before it.
        asked.clear();
        EXPECT_EQ(load(), nullptr);  // missing resources give nothing
        return asked;
    }

    // Holds only the latest path, so a method that asked for several would be judged by the last.
    std::string asked;
};

// The icon path is built from iconIndex and the maker, the model path from prefabIndex alone. The
// card with prefab 4 and icon 9 gives "GPU/9_RMD" and "VC/4": the two folders differ in name, and
// the chip maker stands where other parts have their manufacturer. Most rows use two different
// indices, so mixing them up would show.
TEST_F(ResourcePathsTest, EveryRecordTypeLooksInItsOwnFolder) {
    auto card = Part<VideoCard>(4, 9);
    card->chipManufacturer = "RMD";
    auto system = Part<OS>(0, 2);
    system->osName = "WINDOS";
    auto program = Part<OSProgram>(0, 5);
    program->programName = "CHAT";

    struct Case {
        const char* name;
        std::function<rig::Sprite*()> icon;
        std::function<rig::GameObject*()> model;
        const char* iconPath;
        const char* modelPath;
    } cases[] = {
        {"case", [] { return Part<PCCase>(3, 1)->IconSprite(); },
         [] { return Part<PCCase>(3, 1)->GetPrefabGameobject(); },
         "Sprites/Inventory/HWIcons/CASE/1_DEEPCOL", "Prefabs/BodyTypes/3"},
        {"board", [] { return Part<MotherBoard>(12, 7)->IconSprite(); },
         [] { return Part<MotherBoard>(12, 7)->GetPrefabGameobject(); },
         "Sprites/Inventory/HWIcons/MB/7_DEEPCOL", "Prefabs/HWProducts/MB/12"},
        {"cpu", [] { return Part<CPU>(0, 0)->IconSprite(); },
         [] { return Part<CPU>(0, 0)->GetPrefabGameobject(); },
         "Sprites/Inventory/HWIcons/CPU/0_DEEPCOL", "Prefabs/HWProducts/CPU/0"},
        {"ram", [] { return Part<RAM>(2, 3)->IconSprite(); },
         [] { return Part<RAM>(2, 3)->GetPrefabGameobject(); },
         "Sprites/Inventory/HWIcons/RAM/3_DEEPCOL", "Prefabs/HWProducts/RAM/2"},
        {"card_by_chip_maker", [&] { return card->IconSprite(); },
         [&] { return card->GetPrefabGameobject(); }, "Sprites/Inventory/HWIcons/GPU/9_RMD",
         "Prefabs/HWProducts/VC/4"},
        {"hdd", [] { return Part<HDD>(1, 1)->IconSprite(); },
         [] { return Part<HDD>(1, 1)->GetPrefabGameobject(); },
         "Sprites/Inventory/HWIcons/HDD/1_DEEPCOL", "Prefabs/HWProducts/HDD/1"},
        {"ssd", [] { return Part<SSD>(5, 6)->IconSprite(); },
         [] { return Part<SSD>(5, 6)->GetPrefabGameobject(); },
         "Sprites/Inventory/HWIcons/SSD/6_DEEPCOL", "Prefabs/HWProducts/SSD/5"},
        {"supply", [] { return Part<PowerSupply>(8, 2)->IconSprite(); },
         [] { return Part<PowerSupply>(8, 2)->GetPrefabGameobject(); },
         "Sprites/Inventory/HWIcons/PS/2_DEEPCOL", "Prefabs/HWProducts/PS/8"},
        {"cooler", [] { return Part<Cooler>(10, 11)->IconSprite(); },
         [] { return Part<Cooler>(10, 11)->GetPrefabGameobject(); },
         "Sprites/Inventory/HWIcons/Cooler/11_DEEPCOL", "Prefabs/HWProducts/COOL/10"},
        {"paste", [] { return Part<ThermalGrease>(0, 4)->IconSprite(); }, nullptr,
         "Sprites/Inventory/HWIcons/TG/4_DEEPCOL", ""},
        {"os", [&] { return system->IconSprite(); }, nullptr,
         "Sprites/Inventory/HWIcons/OS/2_WINDOS", ""},
        {"program_shares_the_os_folder", [&] { return program->IconSprite(); }, nullptr,
         "Sprites/Inventory/HWIcons/OS/5_CHAT", ""},
        {"program_picture", [&] { return program->ProgramSprite(); }, nullptr,
         "Sprites/Inventory/ProgramIcons/CHAT", ""},
    };
    for (const auto& c : cases) {
        // Names the case in every failure of this round, including the null check inside Asked.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Asked(c.icon), c.iconPath);
        // Paste, systems and programs have no model row. Their function is empty, and calling an
        // empty std::function throws std::bad_function_call, so it is tested first; their empty
        // modelPath is never compared.
        if (c.model) {
            EXPECT_EQ(Asked(c.model), c.modelPath);
        }
    }
}

}  // namespace
}  // namespace Caseworks::Data
