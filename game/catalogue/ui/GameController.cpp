/*
 * Configures card templates from item records and answers colour lookups from the tables of the
 * scene's controller. Awake publishes the controller in a static slot and gives Item a function
 * that finds the rarity table through that slot; without a controller the cards are tinted
 * neutral. The card factories end in ConfigureButton or ConfigureItem, which overwrite a shared
 * template and return it, so a result holds only until the next call for that template. They
 * differ in where the icon comes from and in which rarity turns on the sparkle.
 */
#include "game/catalogue/ui/GameController.h"

#include "engine/Log.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/RecordOps.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/ThermalGrease.h"
#include "game/catalogue/VideoCard.h"
#include "game/catalogue/ui/CardParts.h"
#include "game/core/ui/PrefabsController.h"
#include "services/Device.h"

using namespace Caseworks::Data;

namespace {

// The sign is tested before the cast because a negative int would turn into a huge size_t. With
// four entries, 0 to 3 are read, while -1 and 4 log a warning and give the neutral colour.
rig::Color Lookup(const std::vector<rig::Color>& table, int index, const char* tableName) {
    if (index >= 0 && static_cast<size_t>(index) < table.size())
        return table[static_cast<size_t>(index)];
    rig::Debug::LogWarning(std::string("The colour table ") + tableName + " has no entry " +
                           std::to_string(index) + "; the neutral colour is shown");
    return GameController::NeutralColor();
}

rig::Color TableRarityColor(const Item& item) {
    GameController* gc = GameController::GetGameControllerInstance();
    return gc ? gc->RarityColor(static_cast<int>(item.rarity)) : GameController::NeutralColor();
}

// The flat card's icon: the folder of the flat card's table and the record's maker field.
// The store's folders are case-sensitive, so the cooler's flat card uses the folder its
// record's own icon uses ("Cooler"): one picture per cooler, wherever it is shown.
rig::Sprite* FlatIcon(const Item& r, const std::string& folder, const std::string& maker) {
    // With iconIndex 3, folder "Cooler" and maker "Acme" the path ends in Cooler/3_Acme.
    return detail::LoadSprite("Sprites/Inventory/HWIcons/" + folder + "/" +
                              std::to_string(r.iconIndex) + "_" + maker);
}

// The sparkle is switched off as well as on, because the template still carries the last record's
// state.
rig::GameObject* ConfigureButton(const Item& r, rig::Sprite* icon, Rarity blicksRarity) {
    rig::GameObject* tpl = PrefabsController::GetPrefab("HWButton");
    CardParts::SetActive(tpl, "Blicks", r.rarity == blicksRarity);
    CardParts::SetText(tpl, "ShortName", r.ShortName());
    CardParts::SetSprite(tpl, "Icon", icon);
    CardParts::Tint(tpl, "", TableRarityColor(r));
    return tpl;
}

rig::GameObject* ConfigureItem(const Item& r, Rarity blicksRarity) {
    rig::GameObject* tpl = PrefabsController::GetPrefab("HWItem");
    CardParts::SetActive(tpl, "HWButton/Blicks", r.rarity == blicksRarity);
    CardParts::SetText(tpl, "HWButton/ShortName", r.ShortName());
    CardParts::SetSprite(tpl, "HWButton/Icon", r.IconSprite());
    rig::Color c = TableRarityColor(r);
    CardParts::Tint(tpl, "HWButton", c);
    CardParts::Tint(tpl, "HWButton/Mark", c);
    CardParts::Tint(tpl, "HWButton/TradeMark/Mark", c);
    return tpl;
}

}  // namespace

rig::Color RarityColorOf(const Item& item) {
    return item.RarityColor();
}

GameController* GameController::GetGameControllerInstance() {
    return gameControllerInstance.get();
}

bool GameController::InternetIsAvailable() {
    return rig::Device::IsReachable();
}

rig::Color GameController::RarityColor(int rarity) const {
    return Lookup(rarityColors, rarity, "rarityColors");
}

// Levels wrap round the table. In C++ the remainder keeps the sign of level, so n is added and the
// remainder taken again: with 5 colours, level 7 gives entry 2 and level -1 gives -1 + 5 = 4. An
// empty table is handled first, as a remainder by 0 is undefined.
rig::Color GameController::UserLevelColor(int level) const {
    if (userLevelColors.empty()) return Lookup(userLevelColors, level, "userLevelColors");
    int n = static_cast<int>(userLevelColors.size());
    return userLevelColors[static_cast<size_t>(((level % n) + n) % n)];
}

rig::Color GameController::CaseColor(PCCaseColor color) const {
    return Lookup(pcCaseColors, static_cast<int>(color), "pcCaseColors");
}

std::shared_ptr<rig::Material> GameController::CaseMaterial(PCCaseColor color) const {
    // Gradient takes its colours from gradientMaterial, so pcCaseColors needs no entry for it.
    if (color == PCCaseColor::Gradient) {
        auto m = std::make_shared<rig::Material>("Gradient", gradientMaterial.bottom);
        m->SetGradient(rig::Gradient{gradientMaterial.bottom, gradientMaterial.top});
        return m;
    }
    return std::make_shared<rig::Material>("Case", CaseColor(color));
}

void GameController::Awake() {
    gameControllerInstance = this;
    // Every item's RarityColor reads the table of the scene's controller.
    Item::rarityColorTable = []() -> const std::vector<rig::Color>* {
        // The controller is looked up at each call, not captured, so a cleared slot yields null
        // instead of a pointer into a destroyed controller.
        GameController* gc = GetGameControllerInstance();
        return gc ? &gc->rarityColors : nullptr;
    };
}

void GameController::Start() {
    int same =
        static_cast<int>(rig::GameObject::FindGameObjectsWithTag(gameObject()->tag()).size());
    // Objects with the default tag are exempt, since sharing it does not make them duplicates.
    if (same >= 2 && gameObject()->tag() != "Untagged") {
        rig::Object::Destroy(gameObject());
        return;
    }
    gameControllerInstance = this;
}

void GameController::OnDestroy() {
    // A controller that took the slot later must keep it when an older one goes.
    if (gameControllerInstance.get() == this) gameControllerInstance = nullptr;
}

// Flat cards.
rig::GameObject* GameController::PartButton(const Item& r, std::string_view folder,
                                            const std::string& maker) {
    return ConfigureButton(r, FlatIcon(r, std::string(folder), maker), Rarity::Innovation);
}
rig::GameObject* GameController::GenerateHWButtonPrefab(const OS& r) {
    return ConfigureButton(r, r.IconSprite(), Rarity::Innovation);
}
rig::GameObject* GameController::GenerateHWButtonPrefab(const OSProgram& r) {
    return ConfigureButton(r, r.IconSprite(), Rarity::Innovation);
}

// Trade cards.
rig::GameObject* GameController::PartItem(const Item& r) {
    return ConfigureItem(r, Rarity::Innovation);
}
rig::GameObject* GameController::GenerateHWItemPrefab(const OS& r) {
    return ConfigureItem(r, Rarity::Exclusive);
}
// A program's trade card is its flat card, with the sparkle for Exclusive programs.
rig::GameObject* GameController::GenerateHWItemPrefab(const OSProgram& r) {
    // This writes to the "HWButton" template, so it also replaces what an earlier flat card call
    // put there.
    return ConfigureButton(r, r.IconSprite(), Rarity::Exclusive);
}
