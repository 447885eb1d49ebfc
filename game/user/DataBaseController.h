#pragma once
// DataBaseController: the loading scene's database component, and the global state every
// feature uses: the local player record, the cloud database root and the player's own node,
// the push token, and the moves of the record between memory and the preference "User".
//
// Saving. The record is saved whole after every change, so a save must never cost a frame:
//  - SaveLocalUser() only marks the record; when the frame is over (first thing in the next
//    frame) the record is copied once (however many saves the frame asked for) into a snapshot
//    nothing changes (rig::serial::Snapshot; the inventory's lists of parts are copied into one
//    block per list), and the snapshot handed to the preference store's writer thread
//    (PlayerPrefs::SetStringDeferred with a maker), which writes its JSON text, commits it in
//    WAL mode with synchronous=NORMAL and lets the snapshot go. A save never waits for the
//    writer: a newer one replaces a snapshot still waiting. A reader of "User" before then gets
//    the same text, written for it. Called outside a frame (tools, tests) it saves at once.
//  - A kill at any moment leaves the last committed record or the newest, never a broken one;
//    at most the saves of the last frame or two are lost. FlushSave() writes a marked record
//    and waits for the writer; the game calls it when it quits and when it loses focus.
//  - The record's checked operations (UserOperations) are what mark it; nothing else changes
//    the record, and nothing but this save point writes the preference "User".
//
// The player's node is "Rigsmith/Users/<userHash>". The hash is the setting tempUserHash,
// else the preference "UserHash", else the record's own userHash (stored in "UserHash" as
// soon as a record is loaded), so that the node is never the shared "Rigsmith/Users/".
//
// Push prizes: only values that are finite numbers from 0 to kMaxPushPrize pay; others are
// dropped with a warning.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/ProcessState.h"
#include "game/user/User.h"
#include "services/CloudDatabase.h"
#include "services/PushMessages.h"

namespace Caseworks::Data {
class HWPattern;
}

namespace Caseworks::User {

class DataBaseController : public rig::MonoBehaviour {
public:
    static constexpr const char* kUserKey = "User";
    static constexpr const char* kUserHashKey = "UserHash";
    static constexpr double kMaxPushPrize = 1e7;

    // ---- the local record
    static std::shared_ptr<User> localUser() { return localUser_; }
    // Stores the record and saves it.
    static void SetLocalUser(std::shared_ptr<User> user);
    // Marks the record to be saved at the end of this frame (at once outside a frame).
    static void SaveLocalUser();
    // Saves the record now (a snapshot of it to the store's writer, which writes its text).
    static void SaveLocalUserNow();
    // Writes a marked record and waits until the store has committed it.
    static bool FlushSave();
    // Records written since the process started (one per coalesced save).
    static long long SavesWritten() { return savesWritten_; }
    // Reads "User", repairs, stores (and saves), migrates, marks loaded. False, with the
    // record left as it was, when the stored text is not a JSON object.
    //
    // A record that cannot be read whole (GameLoading::ReadStoredRecord) is first copied, as
    // it is, to "User_Damaged_<date>"; then its sound members are used and the others start
    // anew, with an error line naming them (lastDamage() tells the loading screen). When the
    // copy cannot be committed, no save is written over the stored record in this run.
    static bool LoadLocalUser();

    struct Damage {
        std::vector<std::string> reset;  // the members that start anew
        std::string keptAs;              // the key of the copy; "" when it could not be made
    };
    // What the last LoadLocalUser had to reset; none when the record read whole.
    static const std::optional<Damage>& lastDamage() { return lastDamage_; }
    // Whether saves are held back (a damaged record that could not be copied).
    static bool savesHeld() { return savesHeld_; }

    static inline std::string userHash;
    static inline std::string PUSH_TOKEN = "null";
    static inline bool dataLoaded = false;
    static rig::DatabaseReference GetReference();
    static rig::DatabaseReference GetUserReference();
    static std::shared_ptr<rig::CloudDatabase> defaultInstance() { return defaultInstance_; }

    // The catalogue from a document (forwards to the catalogue's loader).
    static void LoadHWDB(const Caseworks::Data::HWPattern& pattern);

    // The push-data keys that pay, in the order they are paid.
    static const std::vector<std::string>& pushKeys();
    // The prizes a message's data pays: (key, value text) in pushKeys order, sound values only.
    static std::vector<std::pair<std::string, std::string>> PushPrizes(
        const std::map<std::string, std::string>& data);
    // Opens the prize panel with the prizes; a hook, as the prize panel's screen that sets it
    // sits in the orders, above the player record.
    static inline std::function<void(const std::vector<std::pair<std::string, std::string>>&)>
        showPrizes;

    // Settings (scene data): the catalogue asset the start builds the catalogue from, the
    // database's address, a user hash that overrides the stored one.
    std::string hardwareController = "HardWareController";
    std::string DataBaseURL;
    std::string tempUserHash;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Losing focus may be the last moment the game has (a phone closes it unseen): a marked
    // record is written at once.
    void OnApplicationFocus(bool focus) override;

    template <class V>
    void Fields(V& v) {
        v("hardwareController", hardwareController);
        v("DataBaseURL", DataBaseURL);
        v("tempUserHash", tempUserHash);
    }

    // Forgets the record and the state (a fresh run, tests).
    static void ResetState();

private:
    void OnMessage(const rig::PushMessage& message);
    static void AdoptRecordHash();

    static inline std::shared_ptr<User> localUser_;
    static inline bool saveMarked_ = false;
    static inline bool savesHeld_ = false;
    static inline std::optional<Damage> lastDamage_;
    static inline long long savesWritten_ = 0;
    static inline rig::DatabaseReference reference_;
    static inline std::shared_ptr<rig::CloudDatabase> defaultInstance_;
    static inline rig::Ref<DataBaseController> instance_;
    // Back to the start for each test (ProcessState).
    // Back to the start for each test (ProcessState): forgotten, not written (the test's
    // data folder may be gone).
    static void Forget();
    static void ForgetRecord();
    static inline const bool kReset = rig::ProcessState::OnReset("DataBaseController", &Forget);
    bool duplicate_ = false;
    int tokenHandler_ = -1;
    int messageHandler_ = -1;
};

}  // namespace Caseworks::User
