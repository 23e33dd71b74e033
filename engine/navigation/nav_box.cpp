// The twelve triangles of a NavBox in world space.
#include "engine/navigation/nav_box.hpp"

#include "engine/component_fields.hpp"

#include <array>

namespace engine {

void NavBox::describe(ClassBuilder<NavBox>& c) {
    c.field("center", &NavBox::center).field("size", &NavBox::size).field("walkable", &NavBox::walkable);
}

void NavBox::append_navigation_triangles(NavigationTriangles& out) const {
    const Mat4 to_world = transform().local_to_world();
    const Vec3 half = size * 0.5f;
    std::array<Vec3, 8> corner;
    for (int i = 0; i < 8; ++i) {
        const Vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        corner[i] = Vec3(to_world * Vec4(center + sign * half, 1.0f));
    }
    // Faces as corner quads wound outwards; a mirroring scale turns them inside out, so flip back.
    static constexpr int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    const bool mirrored = glm::determinant(glm::mat3(to_world)) < 0;
    for (const auto& f : faces) {
        const Vec3 &a = corner[f[0]], &b = corner[f[1]], &c = corner[f[2]], &d = corner[f[3]];
        if (mirrored) {
            out.add_triangle(a, c, b, walkable);
            out.add_triangle(a, d, c, walkable);
        } else {
            out.add_triangle(a, b, c, walkable);
            out.add_triangle(a, c, d, walkable);
        }
    }
}

} // namespace engine
