// The base of every collider: the trigger switch, the layer and tag of its object, and the
// rigid body it moves with. A collider is in the physics world while it is enabled on an
// active object; it leaves when switched off or destroyed.
#pragma once

#include "engine/object.hpp"
#include "engine/physics/collision_mesh.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Rigidbody;

namespace physics_detail {
class BulletWorld;
struct ColliderEntry;
} // namespace physics_detail

// The axis a capsule's height runs along, in its object's space.
enum class Axis { x, y, z };
inline constexpr std::pair<Axis, std::string_view> axis_names[] = {{Axis::x, "x"}, {Axis::y, "y"}, {Axis::z, "z"}};
inline const auto& enum_names(Axis) { return axis_names; }

// What a collider's shape is, in its object's space (before the object's scale).
struct ColliderShape {
    enum class Kind { box, sphere, capsule, mesh };
    Kind kind = Kind::box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};  // box
    float radius = 0.5f; // sphere, capsule
    float height = 2;    // capsule, end to end
    Axis axis = Axis::y; // capsule
    const CollisionMesh* mesh = nullptr;
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    bool is_trigger = false;

    virtual ColliderShape shape() const = 0;

    // The layer and tag are the object's.
    int layer() const;
    const std::string& tag() const;
    bool compare_tag(std::string_view tag) const;
    // The nearest rigid body on this object or one of its parents; nullptr for a static collider.
    Rigidbody* attached_rigidbody() const;
    bool in_physics_world() const { return entry_ != nullptr; }
    bool is_collision_ignored_with(const Collider& other) const;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

protected:
    // Refuses designer values that cannot make a shape, with a message naming them.
    virtual void validate() const {}

private:
    friend class physics_detail::BulletWorld;
    physics_detail::ColliderEntry* entry_ = nullptr;
    std::vector<Collider*> ignored_; // both sides of an ignored pair list each other
};

} // namespace engine
