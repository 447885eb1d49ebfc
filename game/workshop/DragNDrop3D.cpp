/*
 * Carries a part pulled from the workshop's list to its place in the computer being built. Start
 * fixes the drag depth and sets a see-through ghost at the next anchor; Update keeps the part
 * under the pointer until SnapTest finds both there. Snap hangs the part under its holder, MoveIn
 * glides it to the anchor, and Arrive picks the Commit for its type, which either enters it in the
 * PC and the scene lists or drops it through Reject. _mouseState marks the held phase and isMoving
 * the glide.
 */
#include "game/workshop/DragNDrop3D.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Paint.h"
#include "engine/render/Physics.h"
#include "engine/render/Renderers.h"
#include "engine/ui/EventSystem.h"
#include "game/catalogue/PartKinds.h"
#include "game/pcmodel/PCBuilding.h"
#include "game/workshop/BuildingController.h"
#include "game/workshop/BuildingExceptionPanel.h"
#include "game/workshop/CameraMovement.h"
#include "game/workshop/DragNDropItem.h"
#include "game/workshop/RemovingController.h"

using namespace Caseworks::Data;
using rig::GameObject;
using rig::Ref;
using rig::Transform;

// ---- the kinds

namespace {

// A kind's row of the kinds table with what only the workshop's scene knows of it: the
// holder's anchors it snaps to, whether the anchor is picked by the number of parts of the
// kind installed, and whether a new part replaces the installed one.
template <std::size_t I>
constexpr PartKind Kind3D(SlotList slots, bool byCount, bool replaces) {
    // The names are kept as bare char pointers and later read as C strings, so the table's strings
    // have to end in a null character.
    const auto& row = std::get<I>(kPartKinds);
    return {int(row.index),    row.sceneTag.data(),   row.holderKey.data(), slots,
            byCount,           row.objectName.data(), row.sceneKey.data(),  replaces,
            row.removal.data()};
}

// OfCategory uses the category as an index into this array, so the rows must keep the order of
// kPartKinds.
constexpr PartKind kKinds[PartKinds::kCount] = {
    Kind3D<0>(SlotList::CaseSelf, false, false),   Kind3D<1>(SlotList::CaseMB, false, true),
    Kind3D<2>(SlotList::BoardCPU, false, true),    Kind3D<3>(SlotList::BoardRAM, true, false),
    Kind3D<4>(SlotList::BoardVC, true, false),     Kind3D<5>(SlotList::CaseHDD, true, false),
    Kind3D<6>(SlotList::CaseSSD, true, false),     Kind3D<7>(SlotList::CasePS, false, true),
    Kind3D<8>(SlotList::BoardCOOLER, false, true),
};
static_assert(PartKinds::kCount == int(kPartKindCount));

// How far a snapped part glides each second, in units of the camera's transition speed.
constexpr float kGlideSpeed = 2.0f;

// Null for a missing key, an empty list or an object that is gone. It uses find, not [], because
// [] would add an empty entry and Commit treats the mere presence of some keys as meaningful.
GameObject* FirstUnder(BuildingController& bc, const std::string& key) {
    auto it = bc.ActivePC3DItems.find(key);
    if (it == bc.ActivePC3DItems.end() || it->second.empty()) return nullptr;
    return it->second.front().get();
}

}  // namespace

const PartKind* PartKinds::All() {
    return kKinds;
}

const PartKind* PartKinds::OfCategory(int category) {
    return category >= 0 && category < kCount ? &kKinds[category] : nullptr;
}

const PartKind* PartKinds::OfTag(const std::string& tag) {
    for (const PartKind& k : kKinds)
        if (tag == k.tag) return &k;
    return nullptr;
}

// A kind with an empty holder key stands on the platform; the others hang on the first object
// listed under that key, which is null until such a part has been placed.
GameObject* PartKinds::Holder(const PartKind& kind, BuildingController& bc) {
    if (!*kind.holderKey) return bc.platform.get();
    return FirstUnder(bc, kind.holderKey);
}

// Counts the parts recorded in the PC, not the objects in the scene. No active PC or no matching
// row gives 0.
int PartKinds::Installed(const PartKind& kind, BuildingController& bc) {
    if (!bc.ActivePC) return 0;
    int count = 0;
    WithPartKind(std::size_t(kind.category),
                 [&](const auto& row) { count = int(PartsOf(*bc.ActivePC, row).size()); });
    return count;
}

// Gives the anchor in the holder's own space, or nothing when the holder is absent or its anchors
// are used up. With two RAM modules installed the index is 2, the third anchor; on a board with
// only two anchors the result is empty.
std::optional<HWItemTransform3D> PartKinds::NextSlot(const PartKind& kind, BuildingController& bc) {
    if (kind.slots == SlotList::CaseSelf) {
        GameObject* chosen = bc.ChosenOf<PCCase>().model.get();
        if (!chosen) return std::nullopt;
        return PCCaseManager::Read(chosen).PCCase;
    }
    GameObject* holder = Holder(kind, bc);
    if (!holder) return std::nullopt;
    if (kind.slots == SlotList::CaseMB) return PCCaseManager::Of(holder)->MB;
    // Kinds not picked by count take anchor 0 even when it is occupied, because a replacement goes
    // where the old part sits.
    const size_t index = kind.byCount ? size_t(Installed(kind, bc)) : 0;
    const std::vector<HWItemTransform3D>* list = SlotsOn(kind, holder);
    if (!list) return std::nullopt;
    if (index >= list->size()) return std::nullopt;
    return (*list)[index];
}

// The result points into the holder's component, so it must not be kept beyond the holder's life.
// CaseSelf and CaseMB fall to the default: each has a single anchor, which NextSlot reads
// directly.
const std::vector<HWItemTransform3D>* PartKinds::SlotsOn(const PartKind& kind, GameObject* holder) {
    if (!holder) return nullptr;
    switch (kind.slots) {
        case SlotList::CaseHDD:
            return &PCCaseManager::Of(holder)->HDD;
        case SlotList::CaseSSD:
            return &PCCaseManager::Of(holder)->SSD;
        case SlotList::CasePS:
            return &PCCaseManager::Of(holder)->PS;
        case SlotList::BoardCPU:
            return &MotherBoardController::Of(holder)->CPU;
        case SlotList::BoardRAM:
            return &MotherBoardController::Of(holder)->RAM;
        case SlotList::BoardVC:
            return &MotherBoardController::Of(holder)->VC;
        case SlotList::BoardCOOLER:
            return &MotherBoardController::Of(holder)->COOLER;
        default:
            return nullptr;
    }
}

// ---- the part

void DragNDrop3D::MakeGhost(GameObject* ghost) {
    // Built on first use and shared by all ghosts, so a change to it shows on each of them.
    static const std::shared_ptr<rig::Material> look = [] {
        auto m = std::make_shared<rig::Material>("SlotGhost", rig::Color{0.35f, 0.85f, 1.0f, 0.3f});
        m->SetRenderingMode(rig::RenderingMode::Transparent);
        return m;
    }();
    ghost->SetName("SlotGhost");
    for (auto* r : ghost->GetComponentsInChildren<rig::MeshRenderer>(true)) r->SetMaterials({look});
    for (auto* s : ghost->GetComponentsInChildren<rig::SpriteRenderer>(true)) s->SetEnabled(false);
    for (auto* d : ghost->GetComponentsInChildren<DragNDrop3D>(true)) d->SetEnabled(false);
    for (auto* r : ghost->GetComponentsInChildren<RemovingController>(true)) r->SetEnabled(false);
    for (auto* p : ghost->GetComponentsInChildren<rig::PaintableTexture>(true))
        p->SetEnabled(false);
}

void DragNDrop3D::Start() {
    BuildingController* bc = BuildingController::Instance.get();
    rig::Camera* cam = rig::Camera::main();
    kind_ = PartKinds::OfTag(gameObject()->tag());
    // Only a part pulled out of the workshop's list acts; copies of a template anywhere
    // else (the room's cases, a ghost) stay still.
    if (!bc || !cam || !kind_ || !record) {
        SetEnabled(false);
        return;
    }
    if (CameraMovement::Instance) CameraMovement::Instance->isBuildingNow = true;
    _mouseState = true;
    Transform* t = transform();
    // The part follows with the middle of its collider under the pointer (where it came
    // out), so the pointer's ray keeps passing through it however fast the finger moved.
    glm::vec3 middle = t->position();
    if (auto* c = gameObject()->GetComponent<rig::Collider>())
        middle = t->TransformPoint(c->center());
    // Only the depth, z, is used later: Update pairs it with the moving pointer, so the part stays
    // at the distance from the camera where the drag began.
    screenSpace = cam->WorldToScreenPoint(middle);
    // From the collider's middle back to the object's origin. With the origin at (0, 0, 0) and the
    // middle at (0, 1, 0) it is (0, -1, 0), so the middle, not the origin, lands under the
    // pointer.
    offset = t->position() - middle;

    // Only a part that shows builds a ghost.
    GameObject* shown = gameObject();
    // For category 1 the mesh is looked for on the first child, not on the object itself.
    if (kind_->category == 1 && t->childCount() > 0) shown = t->GetChild(0)->gameObject();
    auto* renderer = shown->GetComponent<rig::MeshRenderer>();
    if (!renderer || !renderer->enabled()) return;

    auto slot = PartKinds::NextSlot(*kind_, *bc);
    GameObject* holder = PartKinds::Holder(*kind_, *bc);
    // Without an anchor or a holder the drag goes on with no ghost.
    if (!slot || !holder) return;
    // Kept in the holder's space: MoveIn converts the position to world space each frame, so the
    // glide still ends at the anchor if the holder moves.
    targetPosition = slot->position;
    targetRotation = slot->rotation;
    targetScale = slot->scale;
    GameObject* ghost = GameObject::Instantiate(gameObject(), holder->transform());
    MakeGhost(ghost);
    Transform* g = ghost->transform();
    if (kind_->category == 0) {
        if (bc->pcCaseLighting) bc->pcCaseLighting->SetActive(false);
        g->SetLocalPosition(slot->position);
        g->SetLocalEulerAngles(slot->rotation);
        g->SetLocalScale(slot->scale);
        // A tag of its own lets SnapTest tell the case's ghost from the case being dragged; ghosts
        // of the other kinds keep the part's tag.
        ghost->SetTag("PlacePCCase");
    } else {
        slot->Apply(g);
    }
    if (DragNDropItem::InAR()) g->SetLocalScale(g->localScale() * 0.06f);
    highliteObject = ghost;
}

// Dropping the reference makes a second call do nothing, so the card gets OnEndDrag at most once
// from here.
void DragNDrop3D::HandBack() {
    if (DragNDropItem* card = hwButton.get()) card->OnEndDrag();
    hwButton.reset();
}

// Ends the drag without installing anything. isMoving is left as it is: a board that has already
// snapped, spared by destroyPart being false, resumes its glide on a later frame.
void DragNDrop3D::Cancel(bool destroyPart) {
    _mouseState = false;
    HandBack();
    if (highliteObject) GameObject::Destroy(highliteObject.get());
    highliteObject.reset();
    if (CameraMovement::Instance) {
        CameraMovement::Instance->isBuildingNow = false;
        CameraMovement::Instance->EnablePCSlot();
    }
    if (destroyPart) GameObject::Destroy(gameObject());
    DragNDropItem::canDrag = true;
}

// Counts what the pointer's ray passes through. For most kinds the part and its ghost share a tag,
// so two hits are needed: the part alone gives 1 and fails, part and ghost give 2. A case needs
// one hit on itself and one on its retagged ghost.
bool DragNDrop3D::SnapTest() const {
    rig::Camera* cam = rig::Camera::main();
    if (!cam) return false;
    const glm::vec2 pointer = rig::Input::mousePosition();
    int own = 0, place = 0;
    for (const auto& hit : rig::Physics::RaycastAll(cam->ScreenPointToRay({pointer, 0.0f}))) {
        if (hit.tag == kind_->tag) ++own;
        if (hit.tag == "PlacePCCase") ++place;
    }
    return kind_->category == 0 ? own >= 1 && place >= 1 : own >= 2;
}

// Passes from the held phase to the glide. targetTag is noted here because Update runs MoveIn only
// while the object still carries that tag.
void DragNDrop3D::Snap() {
    BuildingController& bc = *BuildingController::Instance;
    targetTag = gameObject()->tag();
    _mouseState = false;
    isMoving = true;
    // Makes a second finger spare the board from now on, as Update hands this flag to Cancel.
    if (kind_->category == 1) isCanDestroy = false;
    if (highliteObject) GameObject::Destroy(highliteObject.get());
    highliteObject.reset();
    GameObject* holder = PartKinds::Holder(*kind_, bc);
    gameObject()->SetName(kind_->snapName);
    // Keeps the world position, so the part doesn't jump when it changes parent and the glide
    // starts where it was let in.
    if (holder) transform()->SetParent(holder->transform(), true);
    if (kind_->category == 0 && bc.pcCaseLighting) GameObject::Destroy(bc.pcCaseLighting.get());
    bc.onItemInsert();
}

void DragNDrop3D::Update() {
    BuildingController* bc = BuildingController::Instance.get();
    rig::Camera* cam = rig::Camera::main();
    if (!bc || !cam) return;
    // A second finger gives the part up (a snapped board only waits).
    if (rig::Input::touchCount() >= 2) {
        // Tested before anything else, so a second finger also interrupts a glide that has begun.
        Cancel(isCanDestroy);
        return;
    }
    if (_mouseState && rig::Input::GetMouseButtonUp(0)) return Cancel(true);
    if (_mouseState) {
        const glm::vec2 pointer = rig::Input::mousePosition();
        transform()->SetPosition(cam->ScreenToWorldPoint({pointer.x, pointer.y, screenSpace.z}) +
                                 offset);
        // Bringing the part back over the list gives it up. The return matters: after Cancel the
        // part must not go on to snap in the same frame.
        for (const auto& hit : rig::EventSystem::RaycastAll(pointer))
            if (hit.tag == "HWPanel") return Cancel(true);
        if (SnapTest()) Snap();
    }
    if (isMoving && gameObject()->tag() == targetTag) MoveIn();
}

// Runs once a frame from Snap until the part is settled. The rotation is set at once; only the
// position glides.
void DragNDrop3D::MoveIn() {
    _mouseState = false;
    if (DragNDropItem* card = hwButton.get()) {
        // The card is spent: the list is made again once the part is in or refused.
        GameObject::Destroy(card->gameObject());
    }
    hwButton.reset();
    Transform* t = transform();
    Transform* parent = t->parent();
    // With the fallback of 3 the part covers 3 * 2 = 6 units a second, or 0.1 in a frame of 1/60
    // s.
    const float speed =
        (CameraMovement::Instance ? CameraMovement::Instance->TransitionSpeed : 3.0f) * kGlideSpeed;
    const glm::vec3 goal = parent ? parent->TransformPoint(targetPosition) : targetPosition;
    const glm::vec3 now = t->position();
    const float step = speed * rig::Time::deltaTime();
    // The last step assigns the target itself, which is what lets the exact comparison below
    // succeed. It also keeps a distance of zero away from normalize.
    if (glm::length(goal - now) <= step)
        t->SetLocalPosition(targetPosition);
    else
        t->SetPosition(now + glm::normalize(goal - now) * step);
    t->SetLocalRotation(Transform::Euler(targetRotation));
    if (t->localPosition() != targetPosition) return;
    if (CameraMovement::Instance) CameraMovement::Instance->isBuildingNow = false;
    Arrive();
}

// Turns the category number into a type at run time: the matching row supplies T, and the record
// is cast to it to choose the Commit.
void DragNDrop3D::Arrive() {
    // The category numbers are the rows of the kinds table; a number past it is the cooler's.
    const bool known = WithPartKind(kind_->category, [&](const auto& kind) {
        using T = typename std::decay_t<decltype(kind)>::Type;
        Commit(std::dynamic_pointer_cast<T>(record));
    });
    if (!known) Commit(std::dynamic_pointer_cast<Cooler>(record));
}

// Removes only this component; the object stays as the installed part. Taking its tag away keeps
// it from counting as a hit when SnapTest runs for the next part of the kind.
void DragNDrop3D::Finish() {
    gameObject()->SetTag("Untagged");
    targetTag.clear();
    isMoving = false;
    DragNDropItem::canDrag = true;
    if (BuildingController* bc = BuildingController::Instance.get()) bc->NotePlaced();
    Destroy(this);
}

// Drops the part for good, object included. The panel appears only for a failed task; a part that
// is already in the PC passes the task and goes without a message.
void DragNDrop3D::Reject(const BuildingTask& task) {
    BuildingController& bc = *BuildingController::Instance;
    if (!task.isCompleted) BuildingExceptionPanel{task};
    if (highliteObject) GameObject::Destroy(highliteObject.get());
    highliteObject.reset();
    GameObject::Destroy(gameObject());
    isMoving = false;
    targetTag.clear();
    if (CameraMovement::Instance) CameraMovement::Instance->isBuildingNow = false;
    DragNDropItem::canDrag = true;
    bc.ShowItemList(false);
}

// Clears the slot for a kind that holds one part. False means only that the key led to a dead
// object: the key is erased and the caller tries again. True covers a finished removal, an empty
// slot and an old object with no RemovingController.
bool DragNDrop3D::Replace() {
    BuildingController& bc = *BuildingController::Instance;
    auto it = bc.ActivePC3DItems.find(kind_->key);
    if (it == bc.ActivePC3DItems.end() || it->second.empty()) return true;
    GameObject* old = it->second.front().get();
    if (!old) {
        bc.ActivePC3DItems.erase(it);
        return false;
    }
    auto* removing = old->GetComponent<RemovingController>();
    if (!removing) return true;
    PC& pc = *bc.ActivePC;
    // The part in the slot goes first; a number past the table's rows is the cooler's.
    const bool known = WithPartKind(kind_->category, [&](const auto& kind) {
        const auto held = PartsOf(pc, kind);
        // The removal is built for the part now recorded in the PC, so this has to run before
        // Commit stores the new one.
        removing->removeHWItemAction = bc.RemovalOf(held.empty() ? nullptr : held.front());
    });
    if (!known) removing->removeHWItemAction = bc.RemovalOf(std::shared_ptr<Cooler>());
    removing->RemoveItem();
    return true;
}

namespace {

// Whether the computer already holds the part (its slot or list, from the kinds table).
template <class T>
bool Holds(const PC& pc, const std::shared_ptr<T>& part) {
    bool held = false;
    ForEachPartKind([&](const auto& kind) {
        if constexpr (std::is_same_v<typename std::decay_t<decltype(kind)>::Type, T>)
            for (const auto& p : PartsOf(pc, kind)) held = held || p == part;
    });
    return held;
}

}  // namespace

// Enters the part in the PC and its object in ActivePC3DItems, and gives its RemovingController
// the action that takes it out again. It needs an active PC. A case skips AddHW and its reports;
// the other types are entered from inside the AddHW callback.
template <class T>
void DragNDrop3D::Commit(const std::shared_ptr<T>& part) {
    BuildingController& bc = *BuildingController::Instance;
    PC& pc = *bc.ActivePC;
    GameObject* self = gameObject();
    auto& items = bc.ActivePC3DItems;
    auto* removing = self->GetComponent<RemovingController>();
    auto setAction = [&](BuildingController::Action a) {
        if (removing) removing->removeHWItemAction = std::move(a);
    };

    if constexpr (std::is_same_v<T, PCCase>) {
        pc.pcCase = part;
        items["PCCase"].emplace_back(self);
        bc.PrepareCase(self);
        PCCaseManager::Of(self);
        // A new case arrives closed, with its four fasteners in; screws and keys count down from
        // here.
        bc.ActiveScrewCount = 4;
        bc.SetCupButtonLook(false);
        if (CameraMovement::Instance) CameraMovement::Instance->target = self;
        bc.ReturnToMainMenu();
        Finish();
        return;
    }

    flagShown_ = false;
    bool settled = false, retry = false;
    // The callback captures locals by reference, so it relies on being called before AddHW
    // returns. Only the first report decides: if it fails and a second one passes, the part has
    // already been rejected and the second is ignored.
    AddHW(pc, part, [&](const BuildingTask& task) {
        if (settled) return;  // a warning refused the part; the reports after it change nothing
        if (!task.isCompleted || Holds(pc, part)) {
            settled = true;
            flagShown_ = !task.isCompleted;
            Reject(task);
            return;
        }
        settled = true;
        // Leaving here without Finish keeps isMoving and the tag, so Update comes back through
        // MoveIn to a fresh Commit, where the erased key no longer stands in the way.
        if (kind_->single && !Replace()) {
            retry = true;
            return;
        }
        if constexpr (std::is_same_v<T, MotherBoard>) {
            if (items.count("Motherboard")) {
                items["Motherboard"] = {Ref<GameObject>(self)};
                // A new board comes bare: every kind it or the case holds after it.
                ForEachPartKind([&](const auto& row) {
                    if (row.index > KindOf<MotherBoard>().index)
                        items[std::string(row.sceneKey)] = {};
                });
            } else {
                items["Motherboard"] = {Ref<GameObject>(self)};
            }
            pc.motherBoard = part;
            setAction(bc.RemoveMB());
            // Finish takes the tag off the root only, so the children lose theirs here and can't
            // be hit under a part's tag in a later SnapTest.
            for (Transform* child : transform()->Children())
                child->gameObject()->SetTag("Untagged");
            MotherBoardController::Of(self);
        } else if constexpr (std::is_same_v<T, CPU>) {
            if (items.count("CPU")) {
                items["CPU"].emplace_back(self);
                items["RAM"] = {};
                items["Cooler"] = {};
            } else {
                items["CPU"] = {Ref<GameObject>(self)};
            }
            pc.CPUs.push_back(part);
            if (GameObject* canvas = GameObject::Find("Canvas"))
                if (Transform* paste = canvas->transform()->Find("TGSpreadPanel"))
                    paste->gameObject()->SetActive(true);
            setAction(bc.RemoveCPU(pc.CPUs.back()));
        } else {
            // Any other kind: its objects under its key, the part in its slot or list.
            using Kind = std::decay_t<decltype(KindOf<T>())>;
            items[std::string(KindOf<T>().sceneKey)].emplace_back(self);
            // Chosen at compile time, as inPC names a single pointer for some kinds and a list for
            // others: the first is overwritten, the second grows by one.
            if constexpr (Kind::single)
                pc.*Kind::inPC = part;
            else
                (pc.*Kind::inPC).push_back(part);
            setAction(bc.RemovalOf(part));
        }
        // Finish comes first so that dragging is allowed again and the part is noted as placed
        // before the list is shown.
        Finish();
        bc.ShowItemList(false);
    });
    (void)retry;  // a stale key: the part waits at its slot and commits on the next frame
}
