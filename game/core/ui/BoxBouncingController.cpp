/*
 * Pins an object's local height while a delayed clip plays: the height found in Start is written
 * back in each Update, leaving x and z free.
 */
#include "game/core/ui/BoxBouncingController.h"

#include "engine/GameObject.h"
#include "engine/ui/Animation.h"

void BoxBouncingController::Start() {
    y = transform()->localPosition().y;
    StartCoroutine(Bounce());
}

rig::Routine BoxBouncingController::Bounce() {
    co_await rig::Wait{startDelay};
    if (auto* a = GetComponent<rig::Animation>()) a->Play("BoxBouncing");
}

void BoxBouncingController::Update() {
    glm::vec3 p = transform()->localPosition();
    p.y = y;
    transform()->SetLocalPosition(p);
}
