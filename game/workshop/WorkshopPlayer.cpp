#include "game/workshop/WorkshopPlayer.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "game/core/json/JSON.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "services/PlayerPrefs.h"

using Caseworks::Data::Property;
using Json = nlohmann::ordered_json;

namespace {

// The loaded player record, when there is one with an inventory in use.
std::shared_ptr<Caseworks::User::User> LocalUser() {
    auto user = Caseworks::User::DataBaseController::localUser();
    return user && user->GetInventory() ? user : nullptr;
}

constexpr const char* kUserKey = "User";

// Gives an object in every case: a missing key, text that does not parse and JSON of another kind
// all become an empty one. The last argument of parse turns exceptions off, so bad text yields a
// discarded value that fails is_object.
Json ReadUserDocument() {
    if (!rig::PlayerPrefs::HasKey(kUserKey)) return Json::object();
    Json doc = Json::parse(rig::PlayerPrefs::GetString(kUserKey), nullptr, false);
    return doc.is_object() ? doc : Json::object();
}
}  // namespace

WorkshopPlayer::StandIn& WorkshopPlayer::Local() {
    static StandIn local;
    return local;
}

void WorkshopPlayer::Reload() {
    if (inventory || LocalUser()) return;
    StandIn& s = Local();
    Json doc = ReadUserDocument();
    s.inventory = doc.contains("inventory")
                      ? JSON::From<Caseworks::Data::Inventory>(doc["inventory"].dump())
                      : Caseworks::Data::Inventory();
    s.property =
        doc.contains("property") ? JSON::From<Property>(doc["property"].dump()) : Property();
    // The stored skill is reduced to none or full: 0.4 becomes 0, while 1 or 3 becomes 1. A
    // missing or non-numeric entry counts as 0.
    s.buildingSkill = 0;
    if (auto skills = doc.find("skills"); skills != doc.end() && skills->is_object())
        if (auto b = skills->find("building"); b != skills->end() && b->is_number())
            s.buildingSkill = b->get<float>() >= 1 ? 1.0f : 0.0f;
    s.loaded = true;
}

Caseworks::Data::Inventory& WorkshopPlayer::Inventory() {
    if (inventory) return inventory();
    if (auto user = LocalUser()) return *user->GetInventory();
    StandIn& s = Local();
    if (!s.loaded) Reload();
    return s.inventory;
}

int WorkshopPlayer::MaxCapacityPC() {
    if (maxCapacityPC) return maxCapacityPC();
    if (auto user = LocalUser()) return user->property ? user->property->maxCapacityPC : 0;
    StandIn& s = Local();
    if (!s.loaded) Reload();
    return s.property.maxCapacityPC;
}

float WorkshopPlayer::BuildingSkill() {
    if (buildingSkill) return buildingSkill();
    if (auto user = LocalUser())
        return user->skills ? user->skills->GetSkillAmount(Caseworks::User::SkillType::Building)
                            : 0.0f;
    StandIn& s = Local();
    if (!s.loaded) Reload();
    return s.buildingSkill;
}

void WorkshopPlayer::Save() {
    if (save) return save();
    if (LocalUser()) return Caseworks::User::DataBaseController::SaveLocalUser();
    StandIn& s = Local();
    // Saving before anything was read would otherwise write an empty inventory over the stored
    // one.
    if (!s.loaded) Reload();
    // The document is read afresh and only two keys are replaced, so the others, skills among
    // them, are kept as stored.
    Json doc = ReadUserDocument();
    doc["inventory"] = Json::parse(JSON::To(s.inventory), nullptr, false);
    doc["property"] = Json::parse(JSON::To(s.property), nullptr, false);
    if (!rig::PlayerPrefs::SetString(kUserKey, doc.dump()))
        rig::Debug::LogError("The player record could not be saved");
}
