#pragma once
// Shared steps of the record operations (Find, CreateHWHash, Restore, icons and models)
// behind PartRecord and the records that do more than it does.

#include <memory>
#include <string>

#include "engine/Log.h"
#include "game/catalogue/CatalogueHook.h"
#include "game/catalogue/Restored.h"

namespace rig {
class GameObject;
struct Sprite;
}  // namespace rig

namespace Caseworks::Data::detail {

// A new 5-character owned-copy hash.
std::string NewHWHash();

// "The object wasnt found! [ <first> <second> ]"
std::string NotFoundMessage(const std::string& first, const std::string& second);

// Resources by path; null when missing.
rig::Sprite* LoadSprite(const std::string& path);
rig::GameObject* LoadModel(const std::string& path);

// A deep copy of the first catalogue template of type X that `matches`; otherwise the
// not-found error goes to the log and the result is null.
template <class X, class Pred>
std::shared_ptr<X> FindFirst(const Pred& matches, const std::string& first,
                             const std::string& second) {
    if (CatalogueHook<X>::entries) {
        for (const auto& entry : CatalogueHook<X>::entries())
            if (entry && matches(*entry)) return entry->CloneRecord();
    }
    rig::Debug::LogError(NotFoundMessage(first, second));
    return nullptr;
}

// The shared owner of `record`. A record that no shared_ptr owns (a nested record held
// by value) cannot be handed out itself; it is then returned as a copy that carries the
// same values.
template <class X>
std::shared_ptr<X> SharedSelf(X& record) {
    if (auto owner = record.weak_from_this().lock()) return std::static_pointer_cast<X>(owner);
    return record.CloneRecord();
}

// Restore's result from the fresh template copy (already given the saved identity) or,
// when the catalogue lacks the model, from an unchanged copy of the saved record.
template <class X>
Restored<X> RestoreOutcome(const X& saved, std::shared_ptr<X> fresh, const std::string& first,
                           const std::string& second) {
    if (fresh) return {std::move(fresh), true, {}};
    return {saved.CloneRecord(), false, NotFoundMessage(first, second)};
}

}  // namespace Caseworks::Data::detail
