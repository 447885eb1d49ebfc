/*
 * Holds the non-template steps behind PartRecord, which keeps the engine's resource headers out of
 * the record headers. The not-found text serves both the log and the error that Restore returns.
 */
#include "game/catalogue/RecordOps.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "game/core/ui/EditorHelper.h"

namespace Caseworks::Data::detail {

std::string NewHWHash() {
    return EditorHelper::createUserHash(5);
}

std::string NotFoundMessage(const std::string& first, const std::string& second) {
    return "The object wasnt found! [ " + first + " " + second + " ]";
}

rig::Sprite* LoadSprite(const std::string& path) {
    return rig::Resources::Load<rig::Sprite>(path);
}

rig::GameObject* LoadModel(const std::string& path) {
    return rig::Resources::Load<rig::GameObject>(path);
}

}  // namespace Caseworks::Data::detail
