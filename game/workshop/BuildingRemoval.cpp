// The removal actions of the workshop's installed parts, and the bookkeeping that keeps the
// 3D registry and the rebuild of a computer in step with parts put in by drag or taken out
// by tap.

#include <algorithm>
#include <type_traits>

#include "engine/Transform.h"
#include "game/catalogue/PartKinds.h"
#include "game/workshop/BuildingController.h"
#include "game/workshop/DragNDrop3D.h"
#include "game/workshop/RemovingController.h"

using namespace Caseworks::Data;
using rig::GameObject;
using rig::Ref;
using rig::Transform;

namespace {

// Removes the first entry that is this very record; nothing when it is not there.
template <class T>
void EraseFirst(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& part) {
    auto it = std::find(list.begin(), list.end(), part);
    if (it != list.end()) list.erase(it);
}

// The removable parts directly under `holder`, in child order, as they are now.
std::vector<RemovingController*> RemovableChildren(Transform* holder) {
    std::vector<RemovingController*> out;
    if (!holder) return out;
    for (Transform* child : holder->Children())
        if (auto* r = child->gameObject()->GetComponent<RemovingController>()) out.push_back(r);
    return out;
}

// Runs RemoveItem on parts that may go away while others are removed.
void RemoveAll(const std::vector<RemovingController*>& parts) {
    std::vector<Ref<RemovingController>> refs(parts.begin(), parts.end());
    for (auto& r : refs)
        if (RemovingController* p = r.get()) p->RemoveItem();
}

template <class T>
std::vector<std::string> HashesOf(const std::vector<std::shared_ptr<T>>& list) {
    std::vector<std::string> out;
    for (auto& p : list)
        if (p) out.push_back(p->hwHash);
    return out;
}
template <class T>
std::vector<std::string> HashesOf(const std::shared_ptr<T>& one) {
    if (!one) return {};
    return {one->hwHash};
}

}  // namespace

BuildingController::Action BuildingController::RemoveMB() {
    Ref<BuildingController> self(this);
    return [self] {
        BuildingController* bc = self.get();
        if (!bc || !bc->ActivePC) return;
        Transform* pcCase = bc->platform ? bc->platform->transform()->Find("PCCASE") : nullptr;
        std::vector<RemovingController*> drives;
        for (RemovingController* r : RemovableChildren(pcCase))
            if (r->gameObject()->name() != "MOTHERBOARD") drives.push_back(r);
        RemoveAll(drives);
        PC& pc = *bc->ActivePC;
        ForEachPartKind([&](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<typename K::Type, PCCase>)
                return;  // the case stays on the stand
            else if constexpr (K::single)
                pc.*K::inPC = nullptr;
            else
                (pc.*K::inPC).clear();
        });
        bc->RefreshFinishButton();
    };
}

BuildingController::Action BuildingController::RemoveCPU(const std::shared_ptr<CPU>& part) {
    Ref<BuildingController> self(this);
    return [self, part] {
        BuildingController* bc = self.get();
        if (!bc || !bc->ActivePC) return;
        Transform* board =
            bc->platform ? bc->platform->transform()->Find("PCCASE/MOTHERBOARD") : nullptr;
        std::vector<RemovingController*> memory, coolers;
        for (RemovingController* r : RemovableChildren(board)) {
            if (r->gameObject()->name() == "RAM") memory.push_back(r);
            if (r->gameObject()->name() == "COOLER") coolers.push_back(r);
        }
        std::reverse(memory.begin(), memory.end());
        std::reverse(coolers.begin(), coolers.end());
        RemoveAll(memory);
        RemoveAll(coolers);
        EraseFirst(bc->ActivePC->CPUs, part);
        bc->RefreshFinishButton();
    };
}

void BuildingController::NotePlaced() {
    if (!ActivePC) return;
    const PC& pc = *ActivePC;
    ForEachPartKind([&](const auto& kind) {
        placed_[std::string(kind.sceneKey)] = HashesOf(PartsOf(pc, kind));
    });
}

void BuildingController::WireInstalled(GameObject* go, const std::shared_ptr<Item>& part) {
    if (!go) return;
    if (auto* drag = go->GetComponent<DragNDrop3D>()) drag->SetEnabled(false);
    auto* removing = go->GetComponent<RemovingController>();
    if (!removing) return;
    WithKindOf(part, [&](const auto&, const auto& typed) {
        if (auto action = RemovalOf(typed)) removing->removeHWItemAction = std::move(action);
    });
}
