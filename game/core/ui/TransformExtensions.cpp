/*
 * Lists, destroys or deactivates the children of a transform, converts between rectangle offsets
 * and inward edge distances, and eases vectors. The child helpers work on direct children, except
 * GetAllChilds, which recurses. Pointers passed in are used without a null check, so callers must
 * supply valid ones.
 */
#include "game/core/ui/TransformExtensions.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/Object.h"

std::vector<rig::Transform*> TransformExtensions::GetChilds(const rig::Transform* t) {
    return t->Children();
}

std::vector<rig::Transform*> TransformExtensions::GetChilds(
    const rig::Transform* t, const std::function<bool(rig::Transform*)>& pred) {
    std::vector<rig::Transform*> out;
    for (rig::Transform* c : t->Children())
        if (pred(c)) out.push_back(c);
    return out;
}

std::vector<rig::Transform*> TransformExtensions::GetAllChilds(const rig::Transform* t) {
    std::vector<rig::Transform*> out;
    for (rig::Transform* c : t->Children()) {
        out.push_back(c);
        // A child without children returns an empty list, which ends the recursion. For children A
        // and B, where A holds A1, the result is A, A1, B.
        auto sub = GetAllChilds(c);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

void TransformExtensions::DestroyChilds(const rig::Transform* t) {
    for (rig::Transform* c : t->Children()) rig::Object::Destroy(c->gameObject());
}

void TransformExtensions::DestroyChildsFrom(const rig::Transform* t, int lastChildIndex) {
    auto kids = t->Children();
    // The position is cast to int so that a lastChildIndex of -1 destroys every child; an unsigned
    // comparison would turn -1 into a huge number and keep them all.
    for (size_t i = 0; i < kids.size(); ++i)
        if (static_cast<int>(i) > lastChildIndex) rig::Object::Destroy(kids[i]->gameObject());
}

void TransformExtensions::DestroyChildsExcept(const rig::Transform* t, int childIndex) {
    auto kids = t->Children();
    // An index that matches no child, such as -1, spares none.
    for (size_t i = 0; i < kids.size(); ++i)
        if (static_cast<int>(i) != childIndex) rig::Object::Destroy(kids[i]->gameObject());
}

void TransformExtensions::DisableChilds(const rig::Transform* t) {
    for (rig::Transform* c : t->Children()) c->gameObject()->SetActive(false);
}

void TransformExtensions::DisableChildsExcept(const rig::Transform* t, int childIndex) {
    auto kids = t->Children();
    for (size_t i = 0; i < kids.size(); ++i)
        if (static_cast<int>(i) != childIndex) kids[i]->gameObject()->SetActive(false);
}

void TransformExtensions::DestroyImmidiateChilds(const rig::Transform* t) {
    for (rig::Transform* c : t->Children()) rig::Object::DestroyImmediate(c->gameObject());
}

void TransformExtensions::SetLeft(rig::RectTransform* rt, float left) {
    rt->SetOffsetMin({left, rt->offsetMin().y});
}
// The sign flips because offsetMax grows outwards: a right distance of 20 is stored as x = -20,
// and Right turns it back into 20. The y part is written back as it was.
void TransformExtensions::SetRight(rig::RectTransform* rt, float right) {
    rt->SetOffsetMax({-right, rt->offsetMax().y});
}
void TransformExtensions::SetTop(rig::RectTransform* rt, float top) {
    rt->SetOffsetMax({rt->offsetMax().x, -top});
}
void TransformExtensions::SetBottom(rig::RectTransform* rt, float bottom) {
    rt->SetOffsetMin({rt->offsetMin().x, bottom});
}
float TransformExtensions::Left(const rig::RectTransform* rt) {
    return rt->offsetMin().x;
}
float TransformExtensions::Right(const rig::RectTransform* rt) {
    return -rt->offsetMax().x;
}
float TransformExtensions::Top(const rig::RectTransform* rt) {
    return -rt->offsetMax().y;
}
float TransformExtensions::Bottom(const rig::RectTransform* rt) {
    return rt->offsetMin().y;
}

void TransformExtension::SetGlobalScale(rig::Transform* t, glm::vec3 scale) {
    // With the local scale at 1, the world scale read next is what the parents contribute. Under a
    // parent scaled by 2, a wanted scale of 3 gives a local scale of 1.5.
    t->SetLocalScale(glm::vec3(1.0f));
    glm::vec3 world = t->lossyScale();
    // A parent axis scaled to zero cannot be divided out; the wanted value is then used as it is,
    // which avoids infinities.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    t->SetLocalScale({div(scale.x, world.x), div(scale.y, world.y), div(scale.z, world.z)});
}

glm::vec3 Vector::SmoothStep(glm::vec3 from, glm::vec3 to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // At t = 0.25 the eased factor is 0.0625 x 2.5 = 0.15625; at 0.5 it is exactly 0.5.
    float e = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * e;
}

glm::vec3 Vector::SmoothStepEndup(glm::vec3 from, glm::vec3 to, float t) {
    // A caller that feeds the result back in as `from` would only creep toward the target; this
    // lets it arrive.
    if (glm::distance(from, to) < 0.02f) return to;
    return SmoothStep(from, to, t);
}
