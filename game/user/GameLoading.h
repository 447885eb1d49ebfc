#pragma once
// The start-up of the loading scene: after the first-launch hook of this version and the name
// lists, a 3-second wait, then either registration (no stored "User") or the stored record,
// loaded, repaired and migrated; then the user-loaded event, the daily reward armed for the
// main scene, and the main scene (build index 1).
//
// A stored "User" that is not a JSON object is not overwritten: its text moves to the key
// "User_Damaged_<date>", the player is told in a popup, and registration is offered.
//
// Registration: a nickname of at least 2 characters with none of the 17 refused symbols and
// nothing the cloud database cannot keep as a key (the nickname becomes one), then an avatar.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/ui/InputField.h"
#include "game/user/User.h"

namespace Caseworks::User {

class GameLoading : public rig::MonoBehaviour {
public:
    static constexpr const char* kDamagedPrefix = "User_Damaged_";

    rig::Ref<rig::GameObject> RegistrationPanel;
    rig::Ref<rig::GameObject> LoadingCircle;
    std::function<void()> onLoadingComplete;

    static rig::Event<User&>& OnUserLoaded();

    void Start() override;
    void StartLoading();
    void StartRegistrating();
    void FinishLoading();

    // The record of a stored document; none when the text is not a JSON object.
    static std::shared_ptr<User> ReadStoredUser(const std::string& text);
    // Creates every missing sub-record; returns the same record.
    static std::shared_ptr<User> ProcessNullFields(std::shared_ptr<User> user);
    // Readies a record from elsewhere: repaired, consent cleared, task computers and orders
    // removed, reputation 100.
    static std::shared_ptr<User> ProcessDownloadedUser(std::shared_ptr<User> user);
    // Moves an unreadable "User" aside; answers the key it now has.
    static std::string KeepDamagedUser();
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
