#pragma once
// A development helper, for tests only and never in a shipped scene: when its scene starts
// and the inventory in use holds at most one motherboard, it adds a fresh copy of every
// hardware part of the catalogue (software excluded) and marks the record for saving.

#include "engine/Component.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"

class AddAllInventory : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "AddAllInventory";
    void Start() override {
        auto user = Caseworks::User::DataBaseController::localUser();
        if (!user || !user->GetInventory() || user->GetInventory()->mb.size() > 1) return;
        Caseworks::User::UserOperations::Edit(*user,
                                              [](Caseworks::User::User& u) { u.AddAllItems(); });
    }
};
