/*
 * Registers the battle and company component types with the engine and fills the world map's hooks
 * with functions over CompaniesController. The map thereby reads the same local companies tree as
 * the rest of the game. Each hook answers for a tree that is not loaded yet, and asking `loaded`
 * is what starts the read.
 */
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"

#include <optional>
#include <string>
#include "game/companies/BattleSystem.h"
#include "game/companies/CompaniesController.h"
#include "game/companies/CompaniesScreen.h"
#include "game/shops/WorldMap.h"

namespace {

// The world map's company menu, served from the companies record. The record is read when
// the map first asks for it (again after a failed read); until it is in, the menu waits.
void ServeTheWorldMap() {
    using Caseworks::Companies::CompaniesController;
    using Hooks = Caseworks::Shops::CompaniesHooks;
    Hooks::loaded = [] {
        // Shared by all calls, so that repeated asking starts no second read while one is under
        // way. The callback clears it on success and failure alike, which lets the next ask try
        // again.
        static bool reading = false;
        if (CompaniesController::localCompaniesSystem) return true;
        if (!reading) {
            reading = true;
            const auto& now = Caseworks::Companies::CompanyInvestmentHandler::NetworkTime();
            // The time only dates the placeholder battle of a node that has none, so a default
            // date will do when no clock is set.
            CompaniesController::Load(now ? now() : rig::DateTime(), [](bool) { reading = false; });
        }
        return false;
    };
    // The company is looked up on each call instead of being held, because Load and Reset replace
    // the tree it lives in.
    auto company = [](const std::string& name) -> const Caseworks::Companies::Company* {
        auto& system = CompaniesController::localCompaniesSystem;
        return system ? system->GetCompany(name) : nullptr;
    };
    Hooks::participants = [company](const std::string& name) {
        const auto* c = company(name);
        return c ? static_cast<int>(c->participants.size()) : 0;
    };
    Hooks::hasOwner = [company](const std::string& name) {
        const auto* c = company(name);
        return c && c->HasOwner();
    };
    // No value means either that the tree is not loaded or that the player is in no company.
    Hooks::userCompany = []() -> std::optional<std::string> {
        auto& system = CompaniesController::localCompaniesSystem;
        const auto* own = system ? system->GetUserCompany(CompaniesController::OwnHash()) : nullptr;
        if (!own) return std::nullopt;
        return own->name;
    };
    // Both functions check for a loaded tree and an existing membership themselves, so the map can
    // pass a click straight on.
    Hooks::join = &CompaniesController::JoinToCompany;
    Hooks::buy = &CompaniesController::BuyCompany;
}

}  // namespace

void CompaniesComponents::Register() {
    ServeTheWorldMap();
    using rig::ComponentTypes;
    using rig::Methods;
    CompaniesScreenComponents::Register();
    ComponentTypes::Register<BattleSystem>();
    ComponentTypes::Register<BattleMiniPanelController>();
    ComponentTypes::Register<BattleLock>();
    Methods::Register<BattleSystem>("BattleSystem", "Close", &BattleSystem::Close);
}
