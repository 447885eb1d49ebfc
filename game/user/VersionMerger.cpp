/*
 * Upgrades a local record saved in an older form, using the raw JSON text it was read from, and
 * separately runs an action once per app version. The merge looks up the old fields in the raw
 * text and applies them through UserOperations, which marks the record as changed. Each step
 * fetches the local record again and does nothing without one. The version half shares no state
 * with the merge and relies on one preference key per version.
 */
#include "game/user/VersionMerger.h"

#include <map>
#include <set>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/serial/Serial.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::User {

namespace {

// Follows the keys down from the root and gives null at the first missing key or non-object on the
// way. The result points into the given document, so it must not outlive it.
const rig::serial::Json* At(const rig::serial::Json& json,
                            std::initializer_list<const char*> path) {
    const rig::serial::Json* node = &json;
    for (const char* key : path) {
        if (!node->is_object()) return nullptr;
        auto it = node->find(key);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return node;
}

// A missing, non-integer, negative or over 1000 value counts as 0. The bound also keeps a damaged
// id from making Upto build a huge set.
int IntAt(const rig::serial::Json& json, std::initializer_list<const char*> path) {
    const auto* node = At(json, path);
    if (!node || !node->is_number_integer()) return 0;
    const auto value = node->get<long long>();
    return value < 0 || value > 1000 ? 0 : static_cast<int>(value);
}

// Both ends are included: 3 gives 0, 1, 2 and 3, and 0 gives just 0.
std::set<int32_t> Upto(int id) {
    std::set<int32_t> ids;
    for (int i = 0; i <= id; ++i) ids.insert(i);
    return ids;
}

}  // namespace

void VersionMerger::CheckMerge(const std::string& rawJson) {
    auto user = DataBaseController::localUser();
    if (user && user->version == 0) Merge0_1(rawJson);
    // Runs whatever the record's version is, because the test is for a key in the raw text and not
    // for the format number.
    MarkTutorialPassedIfAbsent(rawJson);
}

void VersionMerger::MarkTutorialPassedIfAbsent(const std::string& rawJson) {
    auto user = DataBaseController::localUser();
    if (!user || user->tutorialPassed) return;
    // With the last argument false, malformed text gives a discarded value instead of an
    // exception.
    const auto json = rig::serial::Json::parse(rawJson, nullptr, false);
    // A document that is no object at all was reset as damaged: nothing to tell from it.
    if (json.is_discarded() || !json.is_object() || json.contains("tutorialPassed")) return;
    // Saved before the tutorial existed: the player is no newcomer, and starting the tour
    // would replace his orders and inventory with the first order and the starter kit.
    rig::Debug::Log("[VersionMerger] A record saved before the tutorial existed counts as past it");
    UserOperations::PassTutorial(*user);
}

int VersionMerger::LevelOfName(const std::string& name) {
    static const std::map<std::string, int> levels{
        {"NOVICE", 1}, {"TALENTED", 2}, {"SKILLED", 3}, {"INTERMEDIATE", 4}, {"SPECIALIST", 5},
        {"SENIOR", 6}, {"EXPERT", 7},   {"PRO", 8},     {"BOSS", 9},         {"GOD", 10}};
    auto it = levels.find(name);
    return it == levels.end() ? 1 : it->second;
}

void VersionMerger::Merge0_1(const std::string& rawJson) {
    auto user = DataBaseController::localUser();
    if (!user) return;
    const auto json = rig::serial::Json::parse(rawJson, nullptr, false);
    const rig::serial::Json empty = rig::serial::Json::object();
    // Unreadable text is merged as an empty document: the record gets the start of level 1, room 0
    // and monitor 0, and still moves on to version 1.
    const auto& doc = json.is_discarded() ? empty : json;
    const auto* name = At(doc, {"stats", "userLevel", "name"});
    MergeUserLvl(name && name->is_string() ? name->get<std::string>() : std::string());
    AddOpenedRooms(IntAt(doc, {"property", "roomId"}));
    AddOpenedMonitors(IntAt(doc, {"property", "monitor", "prefabId"}));
    // CheckMerge merges only at version 0, so raising it last ends the upgrade and keeps a later
    // load from resetting the level and the opened sets.
    UserOperations::Edit(*user, [](User& u) { u.version = 1; });
}

void VersionMerger::MergeUserLvl(const std::string& name) {
    auto user = DataBaseController::localUser();
    // The difference is added, not the level's start itself: with a start of 500 and 120 already
    // held, 380 is added. It is negative when the record holds more than the start.
    if (!user || !user->stats) return;
    UserOperations::AddExperience(
        *user, UserLevel::LevelStart(LevelOfName(name)) - user->stats->usrLvl.EXP());
}

void VersionMerger::AddOpenedRooms(int roomId) {
    // The set is replaced, not extended: room 2 leaves exactly 0, 1 and 2 open.
    if (auto user = DataBaseController::localUser())
        UserOperations::Edit(*user, [&](User& u) { u.openedRooms = Upto(roomId); });
}

void VersionMerger::AddOpenedMonitors(int monitorId) {
    if (auto user = DataBaseController::localUser())
        UserOperations::Edit(*user, [&](User& u) { u.openedMonitors = Upto(monitorId); });
}

void VersionController::OnVersionChange(const std::function<void()>& action) {
    const std::string version = rig::Application::version();
    const bool exists = ExistsInjection(version);
    rig::Debug::Log(std::string("[Version Controller] Key [ ") + kPrefix + version +
                    " ] Exists: " + (exists ? "True" : "False"));
    if (exists) return;
    if (action) action();
    // Marked only after the action returns, so one that throws runs again at the next call. An
    // empty action still marks the version.
    SaveInjection(version);
    rig::Debug::Log(std::string("[Version Controller] Key [ ") + kPrefix + version +
                    " ] Injection complete");
}

void VersionController::SaveInjection(const std::string& version) {
    rig::PlayerPrefs::SetInt(kPrefix + version, 1);
}

bool VersionController::ExistsInjection(const std::string& version) {
    return rig::PlayerPrefs::HasKey(kPrefix + version);
}

}  // namespace Caseworks::User
