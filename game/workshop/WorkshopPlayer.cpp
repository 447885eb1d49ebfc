#include "game/workshop/WorkshopPlayer.h"

#include "engine/Log.h"
#include "game/user/DataBaseController.h"
#include "game/user/GameLoading.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"

using Caseworks::User::DataBaseController;

namespace {

// The loaded player record, when there is one with an inventory in use.
std::shared_ptr<Caseworks::User::User> LocalUser() {
    auto user = DataBaseController::localUser();
    return user && user->GetInventory() ? user : nullptr;
}

// The local record; a workshop opened without the loading scene reads the stored one (or
// starts a new, empty one) as the loading scene would.
std::shared_ptr<Caseworks::User::User> Record() {
    if (auto user = LocalUser()) return user;
    if (!DataBaseController::LoadLocalUser())
        DataBaseController::SetLocalUser(Caseworks::User::GameLoading::ProcessNullFields(
            std::make_shared<Caseworks::User::User>()));
    return LocalUser();
}

Caseworks::Data::Inventory& Empty() {
    static Caseworks::Data::Inventory none;
    none = Caseworks::Data::Inventory();
    return none;
}

}  // namespace

void WorkshopPlayer::Reload() {
    if (inventory) return;
    Record();
}

Caseworks::Data::Inventory& WorkshopPlayer::Inventory() {
    if (inventory) return inventory();
    if (auto user = Record()) return *user->GetInventory();
    rig::Debug::LogError("The workshop has no player record");
    return Empty();
}

int WorkshopPlayer::MaxCapacityPC() {
    if (maxCapacityPC) return maxCapacityPC();
    auto user = Record();
    return user && user->property ? user->property->maxCapacityPC : 0;
}

float WorkshopPlayer::BuildingSkill() {
    if (buildingSkill) return buildingSkill();
    auto user = Record();
    return user && user->skills ? user->skills->GetSkillAmount(Caseworks::User::SkillType::Building)
                                : 0.0f;
}

void WorkshopPlayer::Save() {
    if (save) return save();
    if (auto user = LocalUser()) Caseworks::User::UserOperations::MarkChanged(*user);
}

const std::vector<std::shared_ptr<Caseworks::Data::PC>>* WorkshopPlayer::Rack() {
    if (inventory) return nullptr;
    auto user = LocalUser();
    return user && user->miningRoom && !BattleService::IsBattleActive ? &user->miningRoom->miningPC
                                                                      : nullptr;
}
