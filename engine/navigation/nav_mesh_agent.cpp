// A navigation agent's requests to its crowd, and its transform following the crowd.
#include "engine/navigation/nav_mesh_agent.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/navigation/nav_mesh_builder.hpp"
#include "engine/navigation/navigation_registry.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void NavMeshAgent::describe(ClassBuilder<NavMeshAgent>& c) {
    c.field("speed", &NavMeshAgent::speed)
        .field("angular_speed", &NavMeshAgent::angular_speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stopping_distance", &NavMeshAgent::stopping_distance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .operation("stop", &NavMeshAgent::stop)
        .operation("resume", &NavMeshAgent::resume);
}

namespace {
// Slower than this, the walking direction is too unsteady to turn towards.
constexpr float min_turning_speed = 0.1f;
} // namespace

// The snapped position is stored, not the raw target, and it outlives the crowd slot: when another
// mesh adopts the agent, it snaps this point again and sends the agent on. The crowd also needs
// the polygon, so it gets the whole NavPoint.
bool NavMeshAgent::set_destination(const Vec3& target) {
    if (!mesh_) return false;
    const auto point = mesh_->snap(target);
    if (!point) return false;
    destination_ = point->position;
    has_destination_ = true;
    mesh_->crowd().set_destination(slot_, *point);
    return true;
}

// The flag is set off a mesh too, while the crowd is told only when the agent holds a slot.
void NavMeshAgent::stop() {
    stopped_ = true;
    if (mesh_) mesh_->crowd().halt(slot_);
}

void NavMeshAgent::resume() { stopped_ = false; }

bool NavMeshAgent::warp(const Vec3& position) {
    if (!mesh_) {
        transform().set_position(position);
        if (!is_active_and_enabled()) return false;
        auto& registry = NavigationRegistry::of(app());
        // join returns at once for an agent that is already waiting, so leave must drop the old
        // entry first for the new position to be tried.
        registry.leave(*this);
        registry.join(*this);
        return mesh_ != nullptr;
    }
    const auto point = mesh_->snap(position);
    if (!point) return false;
    const int slot = mesh_->crowd().warp(slot_, *point);
    transform().set_position(point->position);
    // The object already stands at the new point, so join searches there. detach has to come
    // first, since join ignores an agent that still has a mesh.
    if (slot < 0) {
        detach();
        NavigationRegistry::of(app()).join(*this);
        return false;
    }
    // The crowd may answer with a different slot, and later calls must use that one.
    slot_ = slot;
    return true;
}

float NavMeshAgent::remaining_distance() const { return mesh_ ? mesh_->crowd().remaining_distance(slot_) : 0.0f; }
Vec3 NavMeshAgent::velocity() const { return mesh_ ? mesh_->crowd().velocity(slot_) : Vec3(0, 0, 0); }
bool NavMeshAgent::has_path() const { return mesh_ && mesh_->crowd().has_path(slot_); }
bool NavMeshAgent::path_pending() const { return mesh_ && mesh_->crowd().path_pending(slot_); }
std::vector<Vec3> NavMeshAgent::path_corners() const { return mesh_ ? mesh_->crowd().corners(slot_) : std::vector<Vec3>{}; }

void NavMeshAgent::on_enable() { NavigationRegistry::of(app()).join(*this); }

void NavMeshAgent::on_disable() {
    NavigationRegistry::of(app()).leave(*this);
    // adopt resends a remembered destination, so without this the agent would walk off again when
    // switched back on.
    has_destination_ = false;
}

void NavMeshAgent::on_destroy() { NavigationRegistry::of(app()).leave(*this); }

void NavMeshAgent::attach(NavMeshBuilder& mesh, int slot) {
    mesh_ = &mesh;
    slot_ = slot;
}

// Leaves destination_ and has_destination_ alone, so that the next adopt can send the agent on to
// the same place.
void NavMeshAgent::detach() {
    mesh_ = nullptr;
    slot_ = -1;
}

void NavMeshAgent::follow_crowd(const Vec3& position, const Vec3& velocity, float seconds) {
    transform().set_position(position);
    // Dropping the vertical part keeps the agent upright on slopes.
    const Vec3 flat(velocity.x, 0, velocity.z);
    if (angular_speed <= 0 || glm::length(flat) < min_turning_speed) return;
    const Quat facing = look_rotation(flat);
    const Quat current = transform().rotation();
    // The dot of two unit quaternions is the cosine of half the angle between them. q and -q are
    // the same rotation, hence abs, and min keeps a rounded 1.0000001 from making acos return NaN.
    const float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(current, facing)))));
    const float max_turn = angular_speed * seconds;
    // At 120 degrees per second a 0.02 s step may turn 2.4 degrees, so with 90 degrees to go slerp
    // advances by 2.4 / 90. The first branch also covers an angle of 0, which must not become the
    // divisor.
    transform().set_rotation(angle <= max_turn ? facing : glm::slerp(current, facing, max_turn / angle));
}

} // namespace engine
