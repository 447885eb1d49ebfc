#pragma once
// A developer's shortcut to a well-off player: AddUserFeatures gives the local player 5 bitcoin,
// 20000 dollars and 30000 reputation and saves. No scene the game ships uses it, and it gives
// nothing unless the build is a debug one.

#include "engine/Component.h"

namespace Caseworks::User {

class userFeatures : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "userFeatures";

    // Answers whether anything was given (a debug build with a local player).
    bool AddUserFeatures();

    template <class V>
    void Fields(V&) {}
};

}  // namespace Caseworks::User
