#pragma once
// Small holders around the player record for tools and later features: a version record
// compared with the running app's, the result of a loading step, a text accumulator, the
// record on display in a debugging component, and an asset naming a record.

#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "game/user/User.h"

namespace Caseworks::User {

class AppInformation {
public:
    std::string bundle;
    std::string version;
    bool GameIsClosedToDevelopment = false;

    // The number of a version text: without its first four characters, then without the
    // character at position 2 of the rest, read as a decimal integer ("1.2.34.5" gives 345).
    // None when the text is too short or the rest is not a number.
    static std::optional<long long> VersionNumber(const std::string& text);
    // Versions compared by number; a text without a number compares as nothing.
    bool IsOutDatedVersion() const;
    bool IsNewerVersion() const;
    bool IsLatestVersion() const;

    template <class V>
    void Fields(V& v) {
        v("bundle", bundle);
        v("version", version);
        v("GameIsClosedToDevelopment", GameIsClosedToDevelopment);
    }
};

class LoadingBlockResult {
public:
    bool isDone = false;
    std::string errorMessage;

    LoadingBlockResult(bool done, std::string message)
        : isDone(done), errorMessage(std::move(message)) {}
    static const LoadingBlockResult DONE;
    static const LoadingBlockResult ERROR;

    LoadingBlockResult& AddErrorMessage(const std::string& message) {
        errorMessage = message;
        return *this;
    }
    friend bool operator==(const LoadingBlockResult& a, const LoadingBlockResult& b) {
        return a.isDone == b.isDone;
    }
};

class Debuger {
public:
    std::string value;
    void Add(const std::string& key, const std::string& text) {
        value += "\n[" + key + "] " + text;
    }
    const std::string& ToString() const { return value; }
};

class UserInfoDebuger : public rig::MonoBehaviour {
public:
    std::shared_ptr<User> activeUser;
    static inline rig::Ref<UserInfoDebuger> instance;
    void Awake() override { instance = this; }
    template <class V>
    void Fields(V&) {}
};

enum class UserReferenceType : int { UserHash = 0 };

class UserController {
public:
    UserReferenceType referenceType = UserReferenceType::UserHash;
    std::string referenceValue;
    std::shared_ptr<User> user;
};

}  // namespace Caseworks::User
