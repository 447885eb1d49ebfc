#include "game/pcmodel/PCChanges.h"

#include <algorithm>
#include <memory>

namespace Caseworks::Data {

namespace {

template <class T>
bool SameSlot(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    if (!a || !b) return !a && !b;
    return a->hwHash == b->hwHash;
}

// Some part of `from` has no part of the same hash in `in`.
template <class T>
bool AnyMissing(const std::vector<std::shared_ptr<T>>& from,
                const std::vector<std::shared_ptr<T>>& in) {
    return std::any_of(from.begin(), from.end(), [&](const auto& part) {
        return std::none_of(in.begin(), in.end(),
                            [&](const auto& other) { return other->hwHash == part->hwHash; });
    });
}

template <class T>
bool ListChanged(const std::vector<std::shared_ptr<T>>& a,
                 const std::vector<std::shared_ptr<T>>& b) {
    return AnyMissing(a, b) || AnyMissing(b, a);
}

}  // namespace

std::vector<HWCategory> GetHWChanges(const PC& pc, const PC& targetPC) {
    std::vector<HWCategory> changes;
    auto add = [&](bool changed, const HWCategory& category) {
        if (changed && std::find(changes.begin(), changes.end(), category) == changes.end())
            changes.push_back(category);
    };
    add(!SameSlot(pc.pcCase, targetPC.pcCase), HWCategory::PCCase);
    add(!SameSlot(pc.motherBoard, targetPC.motherBoard), HWCategory::MB);
    add(AnyMissing(pc.CPUs, targetPC.CPUs), HWCategory::CPU);
    add(ListChanged(pc.RAMs, targetPC.RAMs), HWCategory::RAM);
    add(ListChanged(pc.videoCards, targetPC.videoCards), HWCategory::VC);
    add(ListChanged(pc.HDDs, targetPC.HDDs), HWCategory::HDD);
    add(ListChanged(pc.SSDs, targetPC.SSDs), HWCategory::SSD);
    add(!SameSlot(pc.cooler, targetPC.cooler), HWCategory::COOLER);
    add(!SameSlot(pc.powerSupply, targetPC.powerSupply), HWCategory::PS);
    return changes;
}

bool IsStolenParts(const PC& pc, const PC& originalPC,
                   const std::vector<HWCategory>& allowedChanges) {
    for (const auto& change : GetHWChanges(pc, originalPC))
        if (std::find(allowedChanges.begin(), allowedChanges.end(), change) == allowedChanges.end())
            return true;
    return false;
}

}  // namespace Caseworks::Data
