// Colliders join the physics world while enabled on an active object.
#include "engine/physics/collider.hpp"

#include "engine/application.hpp"
#include "engine/physics/bullet_world.hpp"

#include <algorithm>

namespace engine {

// Layer and tag are read through to the owning object, and the enable, disable and destroy hooks
// tie a collider to the Bullet backend. Enabling validates before joining, so refused values never
// reach the world. A set entry_ marks membership, and leaving goes through that entry's owner.
int Collider::layer() const { return object().layer(); }

const std::string& Collider::tag() const { return object().tag(); }

bool Collider::compare_tag(std::string_view tag) const { return object().compare_tag(tag); }

Rigidbody* Collider::attached_rigidbody() const {
    // A settled entry already names its body; the parent walk serves colliders outside the world
    // or still pending.
    if (entry_ && !entry_->pending) return entry_->body ? entry_->body->rigidbody : nullptr;
    for (const Object* o = &object(); o; o = o->parent())
        if (auto* body = o->get<Rigidbody>(); body && body->is_active_and_enabled()) return body;
    return nullptr;
}

bool Collider::is_collision_ignored_with(const Collider& other) const {
    return std::find(ignored_.begin(), ignored_.end(), &other) != ignored_.end();
}

void Collider::on_enable() {
    validate();
    app().physics_world().backend().join(*this);
}

void Collider::on_disable() {
    if (entry_) entry_->owner->leave(*this);
}

void Collider::on_destroy() {
    // Partners list this collider too, so they must drop it here or keep a dangling pointer.
    for (Collider* other : ignored_)
        std::erase(other->ignored_, this);
    ignored_.clear();
}

} // namespace engine
