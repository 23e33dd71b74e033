// A box collider: a box of `size` around `center`, in its object's space.
#pragma once

#include "engine/physics/collider.hpp"

namespace engine {

class BoxCollider : public Collider {
public:
    static constexpr std::string_view type_name = "BoxCollider";
    static void describe(ClassBuilder<BoxCollider>& c);

    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::box;
        s.center = center;
        s.size = size;
        return s;
    }

protected:
    void validate() const override;
};

} // namespace engine
