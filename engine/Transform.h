#pragma once
// Position, rotation and scale, and the ordered hierarchy of game objects.
// Rotations are quaternions; Euler angles are degrees applied Z, then X, then Y.

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"

namespace rig {

class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform& o);
    ~Transform() override;

    // Hierarchy
    Transform* parent() const { return parent_; }
    // Reparents as the last child. With worldPositionStays the world pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // A copy of the children, safe to iterate while destroying.
    std::vector<Transform*> Children() const { return children_; }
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
    void SetLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        OnPoseChanged();
    }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat q) {
        localRotation_ = glm::normalize(q);
        OnPoseChanged();
    }
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s) {
        localScale_ = s;
        OnPoseChanged();
    }

    // World pose
    glm::vec3 position() const;
    void SetPosition(glm::vec3 p);
    glm::quat rotation() const;
    void SetRotation(glm::quat q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;
    glm::mat4 localToWorldMatrix() const;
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

protected:
    // Derived transforms (RectTransform) react to pose and hierarchy changes.
    virtual void OnPoseChanged() {}
    virtual void OnChildrenChanged() {}
    virtual void OnParentChanged() {}

private:
    friend class World;
    friend class GameObject;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

}  // namespace rig
