#include "game/user/DataBaseController.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/World.h"
#include "game/catalogue/HWPattern.h"
#include "game/catalogue/HardWareDB.h"
#include "game/core/json/JSON.h"
#include "game/core/time/TimeService.h"
#include "game/core/time/TrustedClock.h"
#include "game/user/GameLoading.h"
#include "game/user/VersionMerger.h"
#include "services/GamesServices.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::User {
namespace {

using Caseworks::Data::Inventory;

// f(member) for each inventory list whose parts are copied in one block: the parts of every
// kind, systems and programs (computers hold parts of their own and are copied one by one).
template <class F>
void ForEachBlockList(F&& f) {
    Caseworks::Data::ForEachOwnedKind([&](const auto& kind) {
        f(static_cast<
            std::vector<std::shared_ptr<typename std::decay_t<decltype(kind)>::Type>> Inventory::*>(
            std::decay_t<decltype(kind)>::inStack));
    });
    f(&Inventory::os);
    f(&Inventory::osP);
}

// The record copied for its writer, and the blocks its lists of parts point into.
struct RecordSnapshot {
    std::vector<std::shared_ptr<const void>> blocks;  // let go after the record
    User user;
};

// A copy of a list of parts for a snapshot: the parts that copy whole go into one block, one
// allocation for the list rather than one for each part, which `blocks` keeps; the copy's
// pointers do not own them (no count to keep for each part). The others are copied as the
// serializer's snapshot copies them. Empty entries stay empty.
template <class T>
std::vector<std::shared_ptr<T>> CopyParts(const std::vector<std::shared_ptr<T>>& live,
                                          std::vector<std::shared_ptr<const void>>& blocks) {
    static_assert(std::is_final_v<T>, "a part of the list may be of a class of its own");
    std::vector<std::shared_ptr<T>> copy;
    copy.reserve(live.size());
    if (live.empty()) return copy;
    auto block = std::make_shared<std::vector<T>>();
    block->reserve(live.size());  // never moves: the copy's pointers point into it
    blocks.push_back(block);
    for (const auto& part : live) {
        if (!part) {
            copy.emplace_back();
        } else if (rig::serial::detail::IsWholeCopyable(*part)) {
            block->emplace_back(*part);
            copy.emplace_back(std::shared_ptr<T>(), &block->back());
        } else {
            copy.push_back(std::make_shared<T>(rig::serial::Snapshot(*part)));
        }
    }
    return copy;
}

// The record copied for its writer: as rig::serial::Snapshot copies it, with the inventory's
// long lists of parts copied in blocks. The live lists are moved aside for the record's copy
// and back at once (also when the copy throws).
std::shared_ptr<const RecordSnapshot> SnapshotOf(User& live) {
    auto snapshot = std::make_shared<RecordSnapshot>();
    Inventory* inventory = live.inventory.get();
    if (!inventory) {
        snapshot->user = rig::serial::Snapshot(std::as_const(live));
        return snapshot;
    }
    Inventory aside;
    ForEachBlockList([&](auto list) { std::swap(aside.*list, inventory->*list); });
    struct PutBack {
        Inventory& aside;
        Inventory& inventory;
        ~PutBack() {
            ForEachBlockList([&](auto list) { std::swap(aside.*list, inventory.*list); });
        }
    };
    {
        PutBack putBack{aside, *inventory};
        snapshot->user = rig::serial::Snapshot(std::as_const(live));
    }
    if (Inventory* copy = snapshot->user.inventory.get())
        ForEachBlockList(
            [&](auto list) { copy->*list = CopyParts(inventory->*list, snapshot->blocks); });
    return snapshot;
}

}  // namespace

void DataBaseController::SetLocalUser(std::shared_ptr<User> user) {
    localUser_ = std::move(user);
    AdoptRecordHash();
    SaveLocalUser();
}

void DataBaseController::SaveLocalUser() {
    rig::World* world = rig::World::CurrentOrNull();
    if (world && world->inFrame()) {
        // One write when this frame is over (the next frame's first step), however many
        // saves the frame asks for.
        if (!saveMarked_) {
            saveMarked_ = true;
            rig::MainThread::Post([] {
                if (saveMarked_) SaveLocalUserNow();
            });
        }
        return;
    }
    SaveLocalUserNow();
}

void DataBaseController::SaveLocalUserNow() {
    saveMarked_ = false;
    if (!localUser_ || savesHeld_) return;
    // The frame pays for the copy only; the text is written from it on the store's writer
    // thread (or by a reader of "User" that comes first).
    auto snapshot = SnapshotOf(*localUser_);
    if (rig::PlayerPrefs::SetStringDeferred(kUserKey,
                                            [snapshot] { return JSON::To(snapshot->user); }))
        ++savesWritten_;
}

bool DataBaseController::FlushSave() {
    if (saveMarked_) SaveLocalUserNow();
    return rig::PlayerPrefs::Flush();
}

bool DataBaseController::LoadLocalUser() {
    const std::string text = rig::PlayerPrefs::GetString(kUserKey);
    GameLoading::StoredUser read = GameLoading::ReadStoredRecord(text);
    if (!read.user) return false;
    lastDamage_.reset();
    if (!read.reset.empty()) {
        Damage damage{read.reset, GameLoading::KeepDamagedCopy(text)};
        std::string names;
        for (const std::string& name : damage.reset) names += (names.empty() ? "" : ", ") + name;
        for (const std::string& problem : read.problems)
            rig::Debug::LogWarning("[DataBaseController] " + problem);
        if (damage.keptAs.empty()) {
            savesHeld_ = true;
            rig::Debug::LogError(
                "[DataBaseController] The saved player record could not be read whole (" + names +
                " start anew) nor copied aside; nothing is saved over it in this run.");
        } else {
            rig::Debug::LogError(
                "[DataBaseController] The saved player record could not be read whole: " + names +
                " start anew. The record as it was is kept as \"" + damage.keptAs + "\".");
        }
        lastDamage_ = std::move(damage);
    }
    SetLocalUser(GameLoading::ProcessNullFields(read.user));
    VersionMerger::CheckMerge(text);
    dataLoaded = true;
    return true;
}

void DataBaseController::AdoptRecordHash() {
    if (!userHash.empty() || !localUser_ || localUser_->userHash.empty()) return;
    // The key rule of the cloud database applies to the hash too.
    if (!rig::CloudDatabase::CheckKey(localUser_->userHash).empty()) return;
    userHash = localUser_->userHash;
    rig::PlayerPrefs::SetString(kUserHashKey, userHash);
}

rig::DatabaseReference DataBaseController::GetReference() {
    if (!reference_.IsValid()) {
        if (!defaultInstance_) defaultInstance_ = rig::CloudDatabase::DefaultInstance();
        if (defaultInstance_) reference_ = defaultInstance_->RootReference();
    }
    return reference_;
}

rig::DatabaseReference DataBaseController::GetUserReference() {
    AdoptRecordHash();
    // Without any hash there is no own node: a reference that fails every call, never the
    // node that all such players would share.
    if (userHash.empty()) return GetReference().Child("Rigsmith/Users/.");
    return GetReference().Child("Rigsmith").Child("Users").Child(userHash);
}

void DataBaseController::LoadHWDB(const Caseworks::Data::HWPattern& pattern) {
    Caseworks::Data::LoadHWDB(pattern);
}

const std::vector<std::string>& DataBaseController::pushKeys() {
    static const std::vector<std::string> keys = {"btc", "usd", "exp", "rep"};
    return keys;
}

std::vector<std::pair<std::string, std::string>> DataBaseController::PushPrizes(
    const std::map<std::string, std::string>& data) {
    std::vector<std::pair<std::string, std::string>> prizes;
    for (const auto& key : pushKeys()) {
        auto it = data.find(key);
        if (it == data.end()) continue;
        const std::string& text = it->second;
        char* end = nullptr;
        const double value = text.empty() ? NAN : std::strtod(text.c_str(), &end);
        const bool whole = end && *end == '\0';
        if (!whole || !std::isfinite(value) || value < 0 || value > kMaxPushPrize) {
            rig::Debug::LogWarning("[DataBaseController] A push prize \"" + key +
                                   "\" with an unusable value is ignored.");
            continue;
        }
        prizes.emplace_back(key, text);
    }
    return prizes;
}

void DataBaseController::Awake() {
    // The first one lives on across scenes; the loading scene entered again brings a copy
    // that leaves at once.
    if (instance_ && instance_.get() != this) {
        duplicate_ = true;
        rig::Object::Destroy(gameObject());
        return;
    }
    instance_ = this;
    rig::Object::DontDestroyOnLoad(gameObject());
}

void DataBaseController::Start() {
    if (duplicate_) return;
    dataLoaded = false;
    rig::GamesServices::Current().Activate();
    if (!tempUserHash.empty()) {
        userHash = tempUserHash;
        rig::PlayerPrefs::SetString(kUserHashKey, userHash);
    } else if (rig::PlayerPrefs::HasKey(kUserHashKey)) {
        userHash = rig::PlayerPrefs::GetString(kUserHashKey);
        tempUserHash = userHash;
    }
    // The client the settings name (its address is one of them).
    defaultInstance_ = rig::CloudDatabase::DefaultInstance();
    reference_ = defaultInstance_ ? defaultInstance_->RootReference() : rig::DatabaseReference();

    tokenHandler_ = rig::PushMessages::TokenReceived().Add(
        [](const std::string& token) { PUSH_TOKEN = token; });
    rig::Ref<DataBaseController> self(this);
    messageHandler_ = rig::PushMessages::MessageReceived().Add([self](const rig::PushMessage& m) {
        if (auto* c = self.get()) c->OnMessage(m);
    });

    Caseworks::Data::LoadShippedHardWareDB(hardwareController);
    TrustedClock::NetworkTimeLoader(this);
}

void DataBaseController::OnDestroy() {
    if (tokenHandler_ >= 0) rig::PushMessages::TokenReceived().Remove(tokenHandler_);
    if (messageHandler_ >= 0) rig::PushMessages::MessageReceived().Remove(messageHandler_);
}

void DataBaseController::OnApplicationFocus(bool focus) {
    if (!focus && !duplicate_) FlushSave();
}

void DataBaseController::OnMessage(const rig::PushMessage& message) {
    if (rig::SceneManager::GetActiveScene().name != "GameLoading") return;
    auto data = message.data;
    auto from = message.from;
    TimeService::WaitUntil(
        [] {
            auto user = localUser();
            return rig::SceneManager::GetActiveScene().name == "Main" && user &&
                   user->tutorialPassed;
        },
        [data, from] {
            TimeService::Delay(1.0f, [data, from] {
                rig::Debug::Log("Received a new message from: " + from);
                auto prizes = PushPrizes(data);
                if (prizes.empty()) return;
                if (showPrizes) showPrizes(prizes);
            });
        });
}

void DataBaseController::ResetState() {
    FlushSave();
    ForgetRecord();
}

void DataBaseController::Forget() {
    showPrizes = nullptr;
    instance_.reset();
    ForgetRecord();
}

void DataBaseController::ForgetRecord() {
    localUser_.reset();
    saveMarked_ = false;
    savesHeld_ = false;
    lastDamage_.reset();
    userHash.clear();
    PUSH_TOKEN = "null";
    dataLoaded = false;
    reference_ = rig::DatabaseReference();
    defaultInstance_.reset();
}

}  // namespace Caseworks::User
