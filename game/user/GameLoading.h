#pragma once
// The start-up of the loading scene: after the first-launch hook of this version and the name
// lists, a 3-second wait, then either registration (no stored "User") or the stored record,
// loaded, repaired and migrated; then the user-loaded event, the daily reward armed for the
// main scene, and the main scene (build index 1).
//
// A stored "User" that is not a JSON object is not overwritten: its text moves to the key
// "User_Damaged_<date>", the player is told in a popup, and registration is offered. One that
// is an object but cannot be read whole is copied there too; the game goes on with its sound
// members and the popup names the ones that start anew.
//
// A preference store that cannot save is told in a popup with the store's reason. When its
// file exists but cannot be opened, the saved game in it is not taken as missing: the loading
// screen stays, and registration is not offered over it. A read-only store is played from
// without saving, and so is a new player's record where no store can be made (a read-only
// data folder); the store's one log line says so, not each refused save.
//
// Registration: a nickname of at least 2 characters with none of the 17 refused symbols and
// nothing the cloud database cannot keep as a key (the nickname becomes one), then an avatar.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/ui/InputField.h"
#include "game/user/User.h"

namespace Caseworks::User {

// The start-up log file, "GameLoadingLogs.log" in the persistent data folder: made when loading
// starts, with no line in it yet; WriteLog appends "[ <local time> ] <text>" and a line break.
class LoadingDebuger {
public:
    explicit LoadingDebuger(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    // Creates the file empty when there is none; answers whether it made one.
    bool Open() const;
    void WriteLog(const std::string& text) const;

private:
    std::string path_;
};

class GameLoading : public rig::MonoBehaviour {
public:
    static constexpr const char* kDamagedPrefix = "User_Damaged_";

    rig::Ref<rig::GameObject> RegistrationPanel;
    rig::Ref<rig::GameObject> LoadingCircle;
    std::function<void()> onLoadingComplete;
    // The start-up log, opened when loading starts.
    std::optional<LoadingDebuger> loadingDebuger;

    static rig::Event<User&>& OnUserLoaded();

    void Start() override;
    void StartLoading();
    void StartRegistrating();
    void FinishLoading();

    // The newest format of the record.
    static constexpr uint16_t kRecordVersion = 1;

    // A stored document read as a record. A member that cannot be read whole (of the wrong
    // type, a number out of range or not finite, a version this game does not know) is read
    // as if it were missing and named in `reset`; the other members are kept as read. A
    // record with an unknown version gets the newest one, so it is never migrated.
    struct StoredUser {
        std::shared_ptr<User> user;         // none when the text is not a JSON object
        std::vector<std::string> reset;     // in the record's order
        std::vector<std::string> problems;  // what the reader found, one sentence each
    };
    static StoredUser ReadStoredRecord(const std::string& text);
    // The record of a stored document when it reads whole; none otherwise (not a JSON object,
    // or a member that had to be reset).
    static std::shared_ptr<User> ReadStoredUser(const std::string& text);
    // Creates every missing sub-record; returns the same record.
    static std::shared_ptr<User> ProcessNullFields(std::shared_ptr<User> user);
    // Readies a record from elsewhere: repaired, consent cleared, task computers and orders
    // removed, reputation 100.
    static std::shared_ptr<User> ProcessDownloadedUser(std::shared_ptr<User> user);
    // Moves an unreadable "User" aside; answers the key it now has.
    static std::string KeepDamagedUser();
    // Stores `text` under a new "User_Damaged_<date>" key; answers the key once the copy is
    // committed, "" when it could not be.
    static std::string KeepDamagedCopy(const std::string& text);
    // The path of the start-up log file.
    static std::string LoadingLogPath();

    template <class V>
    void Fields(V& v) {
        v("RegistrationPanel", RegistrationPanel);
        v("LoadingCircle", LoadingCircle);
    }

private:
    void OnRegistered(std::shared_ptr<User> user);
    void SetCircleAlpha(float alpha);
    int sceneLoadedHandler_ = -1;
};

class Registration : public rig::MonoBehaviour {
public:
    static constexpr const char* notAllowedSymbolsInNickName = ":;<=>?@~.!\"'/,&^%";

    rig::Ref<rig::InputField> NicknameInputField;
    std::function<void(std::shared_ptr<User>)> onEndRegistration;
    std::shared_ptr<User> registratingUser;

    void StartRegistration(std::function<void(std::shared_ptr<User>)> action) {
        onEndRegistration = std::move(action);
    }
    void SetNickname();
    void SelectAvatar(int index);
    void Close();
    void FinishRegistration();
    static bool isAllowedNickname(const std::string& nickname);

    template <class V>
    void Fields(V& v) {
        v("NicknameInputField", NicknameInputField);
    }
};

// Turns the registration's next-button decoration: `speed` degrees a second.
class RotatingDecoration : public rig::MonoBehaviour {
public:
    float speed = 90;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("speed", speed);
    }
};

enum class Sex : int { Male, Female };

class RandomNameGenerator {
public:
    static inline std::vector<std::string> boys;
    static inline std::vector<std::string> girls;
    static inline std::vector<std::string> last;

    // Reads the text asset "names"; false (lists left empty) when it is missing or unreadable.
    static bool LoadNames();
    // A first name, then a last name for each of 2..count, separated by single spaces.
    static std::string Generate(Sex sex, int count);
};

}  // namespace Caseworks::User
