// A sphere collider: a ball of `radius` around `center`, in its object's space.
#pragma once

#include "engine/physics/collider.hpp"

namespace engine {

class SphereCollider : public Collider {
public:
    static constexpr std::string_view type_name = "SphereCollider";
    static void describe(ClassBuilder<SphereCollider>& c);

    Vec3 center{0, 0, 0};
    float radius = 0.5f;

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::sphere;
        s.center = center;
        s.radius = radius;
        return s;
    }

protected:
    void validate() const override;
};

} // namespace engine
