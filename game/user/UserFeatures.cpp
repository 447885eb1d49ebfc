/*
 * Gives the local player money and reputation in debug builds, through the checked operations;
 * other builds log a warning and refuse.
 */
#include "game/user/UserFeatures.h"

#include "engine/Log.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"

namespace Caseworks::User {

bool userFeatures::AddUserFeatures() {
#ifdef NDEBUG
    rig::Debug::LogWarning("[userFeatures] Giving balances is for debug builds only.");
    return false;
#else
    auto user = DataBaseController::localUser();
    if (!user) return false;
    // Stops at the first refused step; what was given before it stays and is saved.
    const bool given = UserOperations::Earn(*user, Coin::BTC, 5).ok() &&
                       UserOperations::Earn(*user, Coin::USD, 20000).ok() &&
                       UserOperations::ChangeReputation(*user, 30000).ok();
    DataBaseController::SaveLocalUser();
    return given;
#endif
}

}  // namespace Caseworks::User
