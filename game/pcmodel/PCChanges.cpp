/*
 * Finds the kinds of parts in which two computers differ and tests them against a list of
 * permitted kinds. GetHWChanges walks the kinds in report order and picks a comparison for each at
 * compile time: one slot, a one-way list or a two-way list. IsStolenParts only filters its
 * outcome.
 */
#include "game/pcmodel/PCChanges.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "game/catalogue/PartKinds.h"

namespace Caseworks::Data {

namespace {

template <class T>
bool SameSlot(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    // With a part missing on either side, the slots match only if both are empty; this also guards
    // the reads below.
    if (!a || !b) return !a && !b;
    return a->hwHash == b->hwHash;
}

// Some part of `from` has no part of the same hash in `in`.
template <class T>
bool AnyMissing(const std::vector<std::shared_ptr<T>>& from,
                const std::vector<std::shared_ptr<T>>& in) {
    // Only presence counts, not how often a hash occurs. An empty `from` misses nothing, and
    // neither list may hold a null part.
    return std::any_of(from.begin(), from.end(), [&](const auto& part) {
        return std::none_of(in.begin(), in.end(),
                            [&](const auto& other) { return other->hwHash == part->hwHash; });
    });
}

template <class T>
bool ListChanged(const std::vector<std::shared_ptr<T>>& a,
                 const std::vector<std::shared_ptr<T>>& b) {
    // One direction alone would overlook parts that only b has: {1} against {1, 2} shows up only
    // in the second test.
    return AnyMissing(a, b) || AnyMissing(b, a);
}

}  // namespace

std::vector<HWCategory> GetHWChanges(const PC& pc, const PC& targetPC) {
    std::vector<HWCategory> changes;
    auto add = [&](bool changed, const HWCategory& category) {
        // Keeps a category single even if several kinds map to it.
        if (changed && std::find(changes.begin(), changes.end(), category) == changes.end())
            changes.push_back(category);
    };
    ForEachKindInReportOrder([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (K::fitted) {
            const auto& mine = pc.*K::inPC;
            const auto& target = targetPC.*K::inPC;
            bool changed;
            if constexpr (K::single)
                changed = !SameSlot(mine, target);
            else if constexpr (std::is_same_v<typename K::Type, CPU>)
                changed = AnyMissing(mine, target);  // a CPU taken away is not a change
            else
                changed = ListChanged(mine, target);
            add(changed, *kind.category);
        }
    });
    return changes;
}

bool IsStolenParts(const PC& pc, const PC& originalPC,
                   const std::vector<HWCategory>& allowedChanges) {
    // The argument order matters because CPUs are compared one way. With an empty allowed list,
    // any change gives true.
    for (const auto& change : GetHWChanges(pc, originalPC))
        if (std::find(allowedChanges.begin(), allowedChanges.end(), change) == allowedChanges.end())
            return true;
    return false;
}

}  // namespace Caseworks::Data
