#pragma once
// The 3D layer: cameras, colliders and ray casts, pointer events on colliders, mesh and
// sprite renderers, materials, lights, outline highlights, paint layers, and the renderer
// interface the window back end implements. It includes the engine core only.
//
// Coordinates: +x right, +y up, +z forward (the way a camera with no rotation looks).

#include <glm/glm.hpp>

namespace rig {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length

    Ray() = default;
    // A direction of no length (or not a number) is taken as +z.
    Ray(glm::vec3 o, glm::vec3 d) : origin(o) {
        float len = glm::length(d);
        direction = len > 1e-20f && len == len ? d / len : glm::vec3(0.0f, 0.0f, 1.0f);
    }
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace rig
