#pragma once
// Triangle meshes and the primitive shapes templates are built from. Every primitive
// fits the unit cube around its origin: the box is 1x1x1, the sphere and the cylinder
// have radius 0.5 (the cylinder is 1 high, along y), the plane is 1x1 in x/z facing +y.
// Texture coordinates are laid out so that a paint layer covers each shape without
// overlap: the box's six faces are cells of a 3x2 grid; the sphere is wrapped by
// longitude and latitude; the cylinder's side takes the lower half, its caps the upper.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/serial/EnumNames.h"

namespace rig {

enum class PrimitiveType { Box = 0, Cylinder = 1, Plane = 2, Sphere = 3 };
RIG_ENUM_NAMES(PrimitiveType, Box, Cylinder, Plane, Sphere)

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

class Mesh {
public:
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles
    std::optional<PrimitiveType> primitive;

    // Shared, immutable primitives.
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
    // The texture coordinate of a point on the surface of a primitive (local space).
    std::optional<glm::vec2> UVAt(glm::vec3 localPoint) const;
};

}  // namespace rig
