#pragma once
// DragNDrop3D: a part pulled out of the workshop's part list, on its way into its slot.
// Every part template carries one (switched off on parts rebuilt from a saved computer).
// When the part starts it freezes the orbit camera and puts a ghost of itself in the slot
// it will go to: a copy that shows as a translucent highlight, is never dragged itself
// and is tagged like the part (a case's ghost on the workbench: "PlacePCCase"). The part
// follows the pointer; when the pointer's ray passes through the part and its ghost it
// snaps: it takes its installed name, goes under its new parent and glides into the slot.
// On arrival the computer is asked whether the part fits (AddHW): the kind's commit then
// installs it in the working computer and in the registry ActivePC3DItems, or refuses it
// on the building-exception panel and takes it away.
//
// Releasing the pointer before the snap, moving it back over the part list or a second
// finger cancels the drop: nothing changes and the card goes back into the list.
//
// PartKind is the table of the nine kinds: tag, slot anchors, holder, installed name and
// registry key; the commits follow it.

#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/catalogue/Item.h"
#include "game/pcmodel/BuildingTask.h"
#include "game/workshop/SlotAnchors.h"

class BuildingController;
class DragNDropItem;

// Which anchor list of the holder a kind fills.
enum class SlotList {
    CaseSelf,
    CaseMB,
    CaseHDD,
    CaseSSD,
    CasePS,
    BoardCPU,
    BoardRAM,
    BoardVC,
    BoardCOOLER
};

struct PartKind {
    int category;           // position in the workshop's category order, 0 (case) to 8
    const char* tag;        // of the template, the dragged part and its ghost
    const char* holderKey;  // the registry key of the holder; "" for the workbench itself
    SlotList slots;         // the holder's anchors
    bool byCount;           // anchor index: the number of parts of the kind installed (else 0)
    const char* snapName;   // the installed object's name
    const char* key;        // its registry key in ActivePC3DItems
    bool single;            // one per computer: a new one replaces the installed one
    const char* removal;    // the name of its removal action
};

namespace PartKinds {
// The nine kinds in category order.
const PartKind* All();
inline constexpr int kCount = 9;
const PartKind* OfCategory(int category);
const PartKind* OfTag(const std::string& tag);
// The object that holds a kind's parts (the workbench, the installed case or board), or
// null while there is none.
rig::GameObject* Holder(const PartKind& kind, BuildingController& bc);
// The slot the next part of the kind goes to, as far as the holder has one.
std::optional<HWItemTransform3D> NextSlot(const PartKind& kind, BuildingController& bc);
// The number of parts of the kind in the working computer.
int Installed(const PartKind& kind, BuildingController& bc);
// The anchors of a kind of many slots on its holder (the installed case or board); null for
// the case itself and the board.
const std::vector<HWItemTransform3D>* SlotsOn(const PartKind& kind, rig::GameObject* holder);
}  // namespace PartKinds

class DragNDrop3D : public rig::MonoBehaviour {
public:
    // The tag of the part that snapped last; "" after every commit.
    static inline std::string targetTag;

    bool _mouseState = false;
    glm::vec3 screenSpace{0.0f};
    glm::vec3 offset{0.0f};
    rig::Ref<rig::GameObject> highliteObject;
    bool isMoving = false;
    glm::vec3 targetPosition{0.0f};
    glm::vec3 targetRotation{0.0f};
    glm::vec3 targetScale{1.0f};
    rig::Ref<DragNDropItem> hwButton;
    bool isCanDestroy = true;
    // The part being placed, taken when it came out of the list: pressing another card
    // while it glides does not change what is installed.
    std::shared_ptr<Caseworks::Data::Item> record;

    void Start() override;
    void Update() override;

    // The ghost's look: one translucent colour over every renderer.
    static void MakeGhost(rig::GameObject* ghost);

private:
    const PartKind* kind_ = nullptr;
    void Cancel(bool destroyPart);
    bool SnapTest() const;
    void Snap();
    void MoveIn();
    void Arrive();
    void Finish();
    void Reject(const Caseworks::Data::BuildingTask& task);
    void HandBack();
    // Replaces the installed part of a single kind; false when its first object is gone (the
    // key is dropped and the commit waits for the next frame).
    bool Replace();
    template <class T>
    void Commit(const std::shared_ptr<T>& part);
    bool flagShown_ = false;  // this attempt has shown a panel (memory, video cards)
    bool committing_ = false;
};
