/*
 * Keeps one shared root for service objects; if that root is destroyed, the next CreateIfEmpty
 * call makes a new one.
 */
#include "game/core/base/ServicesFolder.h"

rig::Ref<rig::GameObject> ServicesFolder::folder;

rig::GameObject* ServicesFolder::Folder() {
    return folder.get();
}

rig::GameObject* ServicesFolder::CreateIfEmpty() {
    if (rig::GameObject* existing = folder.get()) return existing;
    rig::GameObject* root = rig::GameObject::Create("Services");
    rig::Object::DontDestroyOnLoad(root);
    folder = root;
    return root;
}
