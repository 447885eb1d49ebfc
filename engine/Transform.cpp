/*
 * Keeps each object's local pose and its place in the hierarchy, and derives world values from
 * them by way of the parent chain. World setters convert into the parent's space and end in the
 * local setters, which mark the cached matrices of the subtree dirty; localToWorldMatrix rebuilds
 * them on demand. Child lists hold null holes after removals, so code that works with indices
 * compacts them first.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace rig {
namespace {
// Maps an angle into 0 to 360: -90 becomes 270. Results within 1e-4 of a full turn snap to 0, so
// rounding noise just below zero does not read as almost 360.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}
}  // namespace

// Copies the local pose alone. Parent, children, slot and cached matrix keep their defaults, so
// the copy starts detached and dirty.
Transform::Transform(const Transform& o)
    : Component(o),
      localPosition_(o.localPosition_),
      localRotation_(o.localRotation_),
      localScale_(o.localScale_) {}

Transform::~Transform() = default;

namespace {
uint64_t g_worldEpoch = 1;
}

uint64_t Transform::worldEpoch() {
    return g_worldEpoch;
}

void Transform::MarkWorldDirty() {
    // A dirty transform has only dirty descendants, so the walk stops at the first one.
    if (worldDirty_) return;
    worldDirty_ = true;
    // The epoch is shared by all transforms, so each stamp handed out is higher than those before
    // it.
    worldStamp_ = ++g_worldEpoch;
    for (Transform* c : children_)
        if (c) c->MarkWorldDirty();
}

std::vector<Transform*> Transform::Children() const {
    CompactChildren();
    return children_;
}

void Transform::AppendChild(Transform* child) {
    // Compacts once there are more than 8 holes and at least as many holes as children, which
    // spreads the cost over many removals: 9 holes among 9 children go, 9 among 10 stay.
    if (childHoles_ > 8 && childHoles_ >= childCount_) CompactChildren();
    child->slot_ = static_cast<int>(children_.size());
    children_.push_back(child);
    ++childCount_;
}

void Transform::RemoveChild(Transform* child) {
    int s = child->slot_;
    // The stored slot is checked before use. If it does not lead to this child, a search finds the
    // entry, and a child that is not in the list changes nothing.
    if (s < 0 || s >= static_cast<int>(children_.size()) || children_[size_t(s)] != child) {
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it == children_.end()) return;
        s = static_cast<int>(it - children_.begin());
    }
    children_[size_t(s)] = nullptr;
    child->slot_ = -1;
    --childCount_;
    ++childHoles_;
    if (childCount_ == 0) {
        children_.clear();
        childHoles_ = 0;
    }
}

void Transform::CompactChildren() const {
    if (childHoles_ == 0) return;
    std::erase(children_, nullptr);
    childHoles_ = 0;
    RebuildChildSlots();
}

void Transform::RebuildChildSlots() const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]) children_[i]->slot_ = static_cast<int>(i);
}

glm::quat Transform::Euler(glm::vec3 d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first, which gives the order Z, X, Y. ToEuler depends on this same
    // product.
    return glm::normalize(qy * qx * qz);
}

// Reads the angles back from the matrix of the product built in Euler, where row 1, column 2 holds
// -sin(x).
glm::vec3 Transform::ToEuler(glm::quat q) {
    glm::mat3 M = glm::mat3_cast(glm::normalize(q));
    // GLM stores matrices by column, so the indices are swapped here to read as row and column.
    auto m = [&](int row, int col) { return M[col][row]; };
    float x, y, z;
    // Rounding can push the value slightly past 1, for which asin would give NaN.
    float s = std::clamp(-m(1, 2), -1.0f, 1.0f);
    x = std::asin(s);
    if (std::abs(m(1, 2)) < 0.9999999f) {
        y = std::atan2(m(0, 2), m(2, 2));
        z = std::atan2(m(1, 0), m(1, 1));
    } else {
        // With x at 90 or -90 degrees, y and z turn about the same axis and cannot be told apart.
        // z is set to 0 and y takes the whole turn.
        y = std::atan2(-m(2, 0), m(0, 0));
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    return {Wrap360(deg.x), Wrap360(deg.y), Wrap360(deg.z)};
}

Transform* Transform::GetChild(int index) const {
    // The bound is the number of live children, without holes; compacting afterwards makes the
    // index match the list position.
    if (index < 0 || index >= childCount())
        throw std::out_of_range("Transform child out of bounds: " + std::to_string(index));
    CompactChildren();
    return children_[static_cast<size_t>(index)];
}

// Each path segment takes the first live child with that exact name, without going back to try a
// later sibling of the same name. An empty path gives null, not this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c && c->alive() && c->gameObject()->name() == part) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        auto roots = World::Current().RootsOf(gameObject()->scene());
        auto it = std::find(roots.begin(), roots.end(), gameObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    parent_->CompactChildren();
    return slot_;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    parent_->CompactChildren();
    auto& s = parent_->children_;
    // The index counts positions after the transform has been taken out: in A, B, C, moving A to 1
    // gives B, A, C. Too large an index is clamped to the end, which SetAsLastSibling relies on.
    s.erase(s.begin() + slot_);
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    parent_->RebuildChildSlots();
    parent_->OnChildrenChanged();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a loop
    // The world pose has to be read while the old parent is still linked, since it is worked out
    // through that parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    Transform* old = parent_;
    if (old) old->RemoveChild(this);
    parent_ = newParent;
    if (newParent) newParent->AppendChild(this);
    MarkWorldDirty();
    // World sees the new links already in place; the old parent tells it whether the object was a
    // root until now.
    World::Current().OnParentChanged(gameObject(), old);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Divides out the new parent's scale per axis: a world scale of 2 under a parent scale of
        // 4 gives 0.5. An axis where the parent's scale is 0 takes the world scale as it is. The
        // field is written directly, and PoseChanged below reports it.
        localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    if (old) old->OnChildrenChanged();
    if (newParent) newParent->OnChildrenChanged();
    OnParentChanged();
    PoseChanged();
}

glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(glm::vec3 d) {
    SetLocalRotation(Euler(d));
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    m = glm::scale(m, localScale_);
    return m;
}

glm::mat4 Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        // Asking the parent first cleans the chain above, which upholds the rule MarkWorldDirty
        // stops on: a clean transform has no dirty ancestor.
        world_ = parent_ ? parent_->localToWorldMatrix() * LocalMatrix() : LocalMatrix();
        worldDirty_ = false;
    }
    return world_;
}

glm::mat4 Transform::ComputeLocalToWorldMatrix() const {
    glm::mat4 m = LocalMatrix();
    for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}
glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
void Transform::SetPosition(glm::vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}
void Transform::SetRotation(glm::quat q) {
    // Undoes the parent's turn: under a parent at 90 degrees about Y, a wanted 120 degrees about Y
    // is stored as 30.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::SetEulerAngles(glm::vec3 d) {
    SetRotation(Euler(d));
}
// Multiplies the scales per axis and leaves rotations out, so skew from a rotated child under an
// unevenly scaled parent does not show.
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::Rotate(glm::vec3 eulerDegrees, bool worldSpace) {
    glm::quat q = Euler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(localRotation_ * q);
}

void Transform::Translate(glm::vec3 delta, bool worldSpace) {
    if (worldSpace)
        SetPosition(position() + delta);
    else
        SetPosition(position() + TransformDirection(delta));
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    glm::vec3 dir = target - position();
    // A target at the transform's own position gives no direction, so the rotation stays.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 right = glm::cross(worldUp, dir);
    // When looking along worldUp the cross product vanishes, and the X axis stands in for it.
    if (glm::length(right) < 1e-6f) right = glm::vec3(1, 0, 0);
    right = glm::normalize(right);
    glm::vec3 up = glm::cross(dir, right);
    glm::mat3 m(right, up, dir);
    SetRotation(glm::quat_cast(m));
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(glm::vec3 d) const {
    // Directions are rotated but not scaled, unlike points, so their length is kept.
    return rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(glm::vec3 d) const {
    return glm::inverse(rotation()) * d;
}

}  // namespace rig
