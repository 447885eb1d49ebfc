#pragma once
// Helpers on the children of a scene object and on the edges of a UI rectangle, the
// global-scale setter, and the smoothing helpers of 3D vectors. Loops over children run
// over a list taken before the first change.

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"

class TransformExtensions {
public:
    static std::vector<rig::Transform*> GetChilds(const rig::Transform* t);
    static std::vector<rig::Transform*> GetChilds(const rig::Transform* t,
                                                  const std::function<bool(rig::Transform*)>& pred);
    // Every descendant, depth first: each child followed by its own descendants.
    static std::vector<rig::Transform*> GetAllChilds(const rig::Transform* t);
    // At the end of the frame.
    static void DestroyChilds(const rig::Transform* t);
    // Children whose sibling position is greater than lastChildIndex.
    static void DestroyChildsFrom(const rig::Transform* t, int lastChildIndex);
    static void DestroyChildsExcept(const rig::Transform* t, int childIndex);
    static void DisableChilds(const rig::Transform* t);
    static void DisableChildsExcept(const rig::Transform* t, int childIndex);
    // At once.
    static void DestroyImmidiateChilds(const rig::Transform* t);

    // Offsets from the anchors in canvas units; right and top are measured inwards.
    static void SetLeft(rig::RectTransform* rt, float left);
    static void SetRight(rig::RectTransform* rt, float right);
    static void SetTop(rig::RectTransform* rt, float top);
    static void SetBottom(rig::RectTransform* rt, float bottom);
    static float Left(const rig::RectTransform* rt);
    static float Right(const rig::RectTransform* rt);
    static float Top(const rig::RectTransform* rt);
    static float Bottom(const rig::RectTransform* rt);
};

class TransformExtension {
public:
    // Sets the local scale so that the world scale becomes `scale`.
    static void SetGlobalScale(rig::Transform* t, glm::vec3 scale);
};

class Vector {
public:
    // Each component eased from `from` to `to` by t (clamped), 3t^2 - 2t^3.
    static glm::vec3 SmoothStep(glm::vec3 from, glm::vec3 to, float t);
    // `to` itself when the two are closer than 0.02, else SmoothStep.
    static glm::vec3 SmoothStepEndup(glm::vec3 from, glm::vec3 to, float t);
};
