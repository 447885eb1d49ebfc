#include "game/catalogue/RecordOps.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Texture.h"

namespace Caseworks::Data::detail {

std::string NewHWHash() {
    static constexpr char kAlphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string hash;
    for (int i = 0; i < 5; ++i) hash += kAlphabet[rig::Random::Range(0, 62)];
    return hash;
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
