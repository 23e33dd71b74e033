// A capsule collider: `height` from end to end along `direction`, rounded with `radius`.
#pragma once

#include "engine/physics/collider.hpp"

namespace engine {

class CapsuleCollider : public Collider {
public:
    static constexpr std::string_view type_name = "CapsuleCollider";
    static void describe(ClassBuilder<CapsuleCollider>& c);

    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    // A height below twice the radius makes a sphere.
    float height = 2;
    Axis direction = Axis::y;

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::capsule;
        s.center = center;
        s.radius = radius;
        s.height = height;
        s.axis = direction;
        return s;
    }

protected:
    void validate() const override;
};

} // namespace engine
