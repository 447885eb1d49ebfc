/*
 * Builds the four primitive meshes and maps points on their surfaces to texture coordinates.
 * Mesh::Primitive makes all four on its first call, marks each with its type and then hands out
 * the shared copies. UVAt uses that mark to choose a formula. The box and the cylinder's caps use
 * the same helpers for vertices and for UVAt, while the sphere, the plane and the cylinder's side
 * compute vertex coordinates directly, so a layout change there must be made in both places.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace rig {
namespace {

constexpr float kPi = glm::pi<float>();

// Box faces: +x, -x, +y, -y, +z, -z. Each face maps to a cell of a 3x2 grid.
struct Face {
    glm::vec3 n, u, v;  // normal and the in-face axes that map to uv
};
// The order matters: UVAt computes an index into this table as axis * 2, plus 1 for the negative
// side, and the index also picks the grid cell. On the two z faces u cross v points inwards,
// unlike on the other four.
const std::array<Face, 6> kFaces = {{
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
}};

glm::vec2 BoxFaceUV(int face, glm::vec3 p) {
    const Face& f = kFaces[size_t(face)];
    float a = glm::dot(p, f.u) + 0.5f, b = glm::dot(p, f.v) + 0.5f;
    // Clamping keeps a point slightly off the face from landing in a neighbouring cell.
    a = std::clamp(a, 0.0f, 1.0f);
    b = std::clamp(b, 0.0f, 1.0f);
    // Column is face % 3, row is face / 3. The centre of +z, face 4, has a = b = 0.5 in column 1,
    // row 1, giving (1.5 / 3, 1.5 / 2) = (0.5, 0.75).
    float cx = float(face % 3), cy = float(face / 3);
    return {(cx + a) / 3.0f, (cy + b) / 2.0f};
}

glm::vec2 SphereUV(glm::vec3 p) {
    // The origin has no direction, so it is treated as straight up instead of dividing by zero.
    glm::vec3 d = glm::length(p) > 0 ? glm::normalize(p) : glm::vec3(0, 1, 0);
    // Matches the vertices of MakeSphere: the point (0, 0, 0.5) has longitude pi/2 and u = 0.75,
    // the same as segment 18 of 24.
    float u = std::atan2(d.z, d.x) / (2 * kPi) + 0.5f;
    // Rounding can push d.y just past 1, where asin would give NaN.
    float v = std::asin(std::clamp(d.y, -1.0f, 1.0f)) / kPi + 0.5f;
    return {u, v};
}

// Side: lower half; top cap: upper-left quarter; bottom cap: upper-right quarter.
glm::vec2 CylinderUV(glm::vec3 p, int part) {
    if (part == 0) {
        float u = std::atan2(p.z, p.x) / (2 * kPi) + 0.5f;
        return {u, std::clamp(p.y + 0.5f, 0.0f, 1.0f) * 0.5f};
    }
    // Each cap is a square of side 0.5: the top's centre maps to (0.25, 0.75), the bottom's to
    // (0.75, 0.75).
    float ox = part == 1 ? 0.0f : 0.5f;
    return {ox + (std::clamp(p.x, -0.5f, 0.5f) + 0.5f) * 0.5f,
            0.5f + (std::clamp(p.z, -0.5f, 0.5f) + 0.5f) * 0.5f};
}

// Takes the corners in order around the edge and splits along a-c; counter-clockwise corners give
// two counter-clockwise triangles.
void Quad(Mesh& m, Vertex a, Vertex b, Vertex c, Vertex d) {
    uint32_t i = uint32_t(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.indices.insert(m.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

std::shared_ptr<Mesh> MakeBox() {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    for (int f = 0; f < 6; ++f) {
        const Face& fc = kFaces[size_t(f)];
        glm::vec3 c = fc.n * 0.5f;
        auto corner = [&](float a, float b) {
            glm::vec3 p = c + fc.u * a + fc.v * b;
            return Vertex{p, fc.n, BoxFaceUV(f, p)};
        };
        // Counter-clockwise seen from outside, whichever way the face's axes turn.
        if (glm::dot(glm::cross(fc.u, fc.v), fc.n) > 0)
            Quad(*m, corner(-0.5f, -0.5f), corner(0.5f, -0.5f), corner(0.5f, 0.5f),
                 corner(-0.5f, 0.5f));
        else
            Quad(*m, corner(-0.5f, -0.5f), corner(-0.5f, 0.5f), corner(0.5f, 0.5f),
                 corner(0.5f, -0.5f));
    }
    return m;
}

std::shared_ptr<Mesh> MakePlane() {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    auto v = [](float x, float z) { return Vertex{{x, 0, z}, {0, 1, 0}, {x + 0.5f, z + 0.5f}}; };
    Quad(*m, v(-0.5f, -0.5f), v(-0.5f, 0.5f), v(0.5f, 0.5f), v(0.5f, -0.5f));
    return m;
}

std::shared_ptr<Mesh> MakeSphere() {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    const int rings = 16, segments = 24;
    for (int r = 0; r <= rings; ++r) {
        float lat = -kPi / 2 + kPi * float(r) / rings;
        // The last column repeats the first one's positions with u = 1 instead of 0, so the
        // texture does not run backwards across the seam. That makes 17 * 25 = 425 vertices.
        for (int s = 0; s <= segments; ++s) {
            float lon = -kPi + 2 * kPi * float(s) / segments;
            glm::vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat),
                        std::cos(lat) * std::sin(lon)};
            m->vertices.push_back({n * 0.5f, n, {float(s) / segments, float(r) / rings}});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // b lies on the next ring up at the same longitude as a. At the poles one triangle of
            // each pair shrinks to practically nothing.
            uint32_t a = uint32_t(r * (segments + 1) + s), b = a + segments + 1;
            m->indices.insert(m->indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

std::shared_ptr<Mesh> MakeCylinder() {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    const int segments = 24;
    for (int s = 0; s < segments; ++s) {
        float a0 = -kPi + 2 * kPi * float(s) / segments,
              a1 = -kPi + 2 * kPi * float(s + 1) / segments;
        glm::vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        // Taken from the segment number because atan2 can give either end of the range at the
        // seam; the last quad must run from 23/24 to 1.
        float u0 = float(s) / segments, u1 = float(s + 1) / segments;
        glm::vec3 p0 = n0 * 0.5f, p1 = n1 * 0.5f;
        Quad(*m, {p0 + glm::vec3(0, -0.5f, 0), n0, {u0, 0}},
             {p0 + glm::vec3(0, 0.5f, 0), n0, {u0, 0.5f}},
             {p1 + glm::vec3(0, 0.5f, 0), n1, {u1, 0.5f}},
             {p1 + glm::vec3(0, -0.5f, 0), n1, {u1, 0}});
        // The caps get vertices of their own, since their normals differ from the side's at the
        // rim.
        for (int cap = 1; cap <= 2; ++cap) {
            float y = cap == 1 ? 0.5f : -0.5f;
            glm::vec3 n{0, y * 2, 0};
            glm::vec3 c{0, y, 0}, q0 = p0 + glm::vec3(0, y, 0), q1 = p1 + glm::vec3(0, y, 0);
            uint32_t i = uint32_t(m->vertices.size());
            m->vertices.push_back({c, n, CylinderUV(c, cap)});
            m->vertices.push_back({q0, n, CylinderUV(q0, cap)});
            m->vertices.push_back({q1, n, CylinderUV(q1, cap)});
            // Angles grow from +x towards +z, which is clockwise seen from above, so the top cap
            // swaps its rim points to face upwards.
            if (cap == 1)
                m->indices.insert(m->indices.end(), {i, i + 2, i + 1});
            else
                m->indices.insert(m->indices.end(), {i, i + 1, i + 2});
        }
    }
    return m;
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    // Built once, on the first call, and indexed by the enumeration's values, so the array size
    // must follow any new type.
    static const std::array<std::shared_ptr<const Mesh>, 4> meshes = [] {
        std::array<std::shared_ptr<const Mesh>, 4> a;
        auto set = [&](PrimitiveType t, std::shared_ptr<Mesh> m) {
            m->primitive = t;
            a[size_t(t)] = std::move(m);
        };
        set(PrimitiveType::Box, MakeBox());
        set(PrimitiveType::Cylinder, MakeCylinder());
        set(PrimitiveType::Plane, MakePlane());
        set(PrimitiveType::Sphere, MakeSphere());
        return a;
    }();
    return meshes[size_t(type)];
}

std::optional<glm::vec2> Mesh::UVAt(glm::vec3 p) const {
    // A mesh without the primitive mark has no known layout, so there is no answer.
    if (!primitive) return std::nullopt;
    switch (*primitive) {
        case PrimitiveType::Box: {
            glm::vec3 a = glm::abs(p);
            // The largest coordinate picks the face, ties going to x, then y. For (0.2, -0.5, 0.1)
            // that is y, negative, so face 3 with a = 0.7 and b = 0.6, giving about (0.233, 0.8).
            int axis = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
            int face = axis * 2 + (p[axis] >= 0 ? 0 : 1);
            return BoxFaceUV(face, p);
        }
        case PrimitiveType::Plane:
            return glm::vec2{std::clamp(p.x + 0.5f, 0.0f, 1.0f),
                             std::clamp(p.z + 0.5f, 0.0f, 1.0f)};
        case PrimitiveType::Sphere:
            return SphereUV(p);
        case PrimitiveType::Cylinder: {
            float radial = std::sqrt(p.x * p.x + p.z * p.z);
            // The nearer surface decides: the side, or a cap.
            float toSide = std::abs(radial - 0.5f), toCap = std::abs(std::abs(p.y) - 0.5f);
            // A point exactly on the rim is equally near to both and counts as side.
            if (toSide <= toCap) return CylinderUV(p, 0);
            return CylinderUV(p, p.y > 0 ? 1 : 2);
        }
    }
    return std::nullopt;
}

}  // namespace rig
