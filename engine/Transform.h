#pragma once
// Position, rotation and scale, and the ordered hierarchy of game objects.
// Rotations are quaternions; Euler angles are degrees applied Z, then X, then Y.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"

namespace rig {

class Transform;

// The children of a transform without a copy, for walks that neither destroy, create nor
// reparent children while they run (use Children() for those). Removed children leave a
// hole until the list is next compacted; the walk skips them.
class ChildRange {
public:
    class iterator {
    public:
        iterator(const std::vector<Transform*>* v, size_t i) : v_(v), i_(i) { Skip(); }
        Transform* operator*() const { return (*v_)[i_]; }
        iterator& operator++() {
            ++i_;
            Skip();
            return *this;
        }
        bool operator!=(const iterator& o) const { return i_ != o.i_; }
        bool operator==(const iterator& o) const { return i_ == o.i_; }

    private:
        void Skip() {
            while (i_ < v_->size() && !(*v_)[i_]) ++i_;
        }
        const std::vector<Transform*>* v_;
        size_t i_;
    };
    explicit ChildRange(const std::vector<Transform*>& v) : v_(&v) {}
    iterator begin() const { return iterator(v_, 0); }
    iterator end() const { return iterator(v_, v_->size()); }

private:
    const std::vector<Transform*>* v_;
};

class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform& o);
    ~Transform() override;

    // Hierarchy
    Transform* parent() const { return parent_; }
    // Reparents as the last child. With worldPositionStays the world pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return childCount_; }
    Transform* GetChild(int index) const;
    // A copy of the children, safe to iterate while destroying.
    std::vector<Transform*> Children() const;
    // The children without a copy (see ChildRange for when that is safe).
    ChildRange ChildrenView() const { return ChildRange(children_); }
    // Direct child by name, or a slash path ("Header/Text"). Inactive children count.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;

    // Local pose
    glm::vec3 localPosition() const { return localPosition_; }
    // (Setting the pose a transform already has changes nothing: its world pose and its
    // children's stay as they were computed.)
    void SetLocalPosition(glm::vec3 p) {
        if (p == localPosition_) return;
        localPosition_ = p;
        PoseChanged();
    }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat q) {
        q = glm::normalize(q);
        if (q == localRotation_) return;
        localRotation_ = q;
        PoseChanged();
    }
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s) {
        if (s == localScale_) return;
        localScale_ = s;
        PoseChanged();
    }

    // World pose
    glm::vec3 position() const;
    void SetPosition(glm::vec3 p);
    glm::quat rotation() const;
    void SetRotation(glm::quat q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;
    // Kept from the last call until this transform or an ancestor changes.
    glm::mat4 localToWorldMatrix() const;
    // The same product worked out again from the local poses, for checking the kept one.
    glm::mat4 ComputeLocalToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::mat4 LocalMatrix() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    void Rotate(glm::vec3 eulerDegrees, bool worldSpace = false);
    void Translate(glm::vec3 delta, bool worldSpace = false);
    void LookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});
    glm::vec3 TransformPoint(glm::vec3 p) const;
    glm::vec3 InverseTransformPoint(glm::vec3 p) const;
    glm::vec3 TransformDirection(glm::vec3 d) const;
    glm::vec3 InverseTransformDirection(glm::vec3 d) const;

    static glm::quat Euler(glm::vec3 degrees);
    static glm::vec3 ToEuler(glm::quat q);

    // Rises whenever this transform's world pose may have changed (its own pose, an
    // ancestor's, or its parent): systems that keep world-space data compare it.
    uint64_t worldStamp() const { return worldStamp_; }
    // Rises whenever any transform's world pose may have changed.
    static uint64_t worldEpoch();

protected:
    // Derived transforms (RectTransform) react to pose and hierarchy changes.
    virtual void OnPoseChanged() {}
    virtual void OnChildrenChanged() {}
    virtual void OnParentChanged() {}

private:
    friend class World;
    friend class GameObject;
    void PoseChanged() {
        MarkWorldDirty();
        OnPoseChanged();
    }
    void MarkWorldDirty();
    // The child list keeps each child's position in it, so removal leaves a hole in
    // constant time; holes go when the list is compacted.
    void AppendChild(Transform* child);
    void RemoveChild(Transform* child);
    void CompactChildren() const;
    void RebuildChildSlots() const;

    Transform* parent_ = nullptr;
    mutable std::vector<Transform*> children_;
    mutable int childHoles_ = 0;
    int childCount_ = 0;
    mutable int slot_ = -1;  // position in the parent's child list
    mutable bool worldDirty_ = true;
    mutable glm::mat4 world_{1.0f};
    uint64_t worldStamp_ = 0;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

}  // namespace rig
