#pragma once
// The persistent root object "Services" under which every service object lives.
// It is created by the first service that initializes and survives every scene load.

#include "engine/GameObject.h"
#include "engine/Object.h"

class ServicesFolder {
public:
    // The "Services" root, or null until the first service has initialized.
    static rig::GameObject* Folder();

    // The root, created (and marked to survive scene loads) when it does not exist yet.
    static rig::GameObject* CreateIfEmpty();

private:
    static rig::Ref<rig::GameObject> folder;
};
