// Scene objects and their transforms.
#include "engine/object.hpp"

#include "engine/world.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// ---- Transform -------------------------------------------------------------------------

// Each thread runs its own applications, so stamps only need to rise within a thread.
void Transform::touch() {
    thread_local std::uint64_t clock = 0;
    stamp_ = ++clock;
}

Transform* Transform::parent() const {
    // The link is read from the owning object, so re-parenting needs no change in the transform.
    Object* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transform_point(local_position_) : local_position_;
}

void Transform::set_position(const Vec3& world_position) {
    const Transform* p = parent();
    local_position_ = p ? p->inverse_transform_point(world_position) : world_position;
    touch();
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    // Only rotations are combined, so parent scale has no effect here.
    return p ? p->rotation() * local_rotation_ : local_rotation_;
}

void Transform::set_rotation(const Quat& world_rotation) {
    const Transform* p = parent();
    local_rotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world_rotation : world_rotation);
    touch();
}

void Transform::look_at(const Vec3& world_target, const Vec3& up) {
    const Vec3 direction = world_target - position();
    // Two points this close give no usable direction, so the rotation stays as it was.
    if (glm::length(direction) < 1e-6f) return;
    set_rotation(look_rotation(direction, up));
}

Mat4 Transform::local_to_world() const {
    // Applied right to left: scale, rotate, translate. With scale 2, no rotation and position (5,
    // 0, 0), the local point (1, 0, 0) lands on (7, 0, 0).
    Mat4 local = glm::translate(Mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) * glm::scale(Mat4(1.0f), local_scale_);
    const Transform* p = parent();
    // Multiplies up to the root on each call; nothing is cached, so there is nothing to invalidate
    // when a parent moves.
    return p ? p->local_to_world() * local : local;
}

// The w of 1 makes the translation count.
Vec3 Transform::transform_point(const Vec3& local_point) const { return Vec3(local_to_world() * Vec4(local_point, 1.0f)); }

Vec3 Transform::inverse_transform_point(const Vec3& world_point) const {
    // Needs a nonzero scale on each axis of this transform and its ancestors, since the matrix has
    // no inverse otherwise.
    return Vec3(glm::inverse(local_to_world()) * Vec4(world_point, 1.0f));
}

Transform* Transform::find(std::string_view name_or_path) const {
    const Object* current = &owner_;
    // Takes one name per turn: "HUD/resume" looks for "HUD" among the children, then for "resume"
    // among that child's children.
    while (!name_or_path.empty()) {
        const auto slash = name_or_path.find('/');
        const std::string_view part = name_or_path.substr(0, slash);
        const Object* next = nullptr;
        for (const Object* child : current->children())
            if (child->name() == part) {
                // Among children of the same name the first one wins, and the search does not go
                // back to try the others.
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        name_or_path = slash == std::string_view::npos ? std::string_view{} : name_or_path.substr(slash + 1);
    }
    // Still being at the owner means the path was empty, which counts as not found.
    return current == &owner_ ? nullptr : &const_cast<Object*>(current)->transform();
}

std::size_t Transform::child_count() const { return owner_.children().size(); }

// at() throws std::out_of_range for an index past the last child.
Transform& Transform::child(std::size_t index) const { return owner_.children().at(index)->transform(); }

// ---- Object ----------------------------------------------------------------------------

Object::Object(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

Object::~Object() = default;

Application& Object::app() const { return world_.app(); }

void Object::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    // Before the world attaches the object only the flag is recorded.
    if (attached_) world_.on_active_changed(*this);
}

void Object::refresh_active_in_hierarchy(bool parent_active) {
    active_in_hierarchy_ = parent_active && active_self_;
    for (Object* child : children_)
        child->refresh_active_in_hierarchy(active_in_hierarchy_);
}

void Object::set_parent(Object* parent, bool keep_world_transform) {
    if (parent == parent_) return;
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) throw std::logic_error("cannot make " + name_ + " a child of its own child");
    const Vec3 world_position = transform_.position();
    const Quat world_rotation = transform_.rotation();
    Object* old_parent = parent_;
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    transform_.touch();
    if (keep_world_transform) {
        transform_.set_position(world_position);
        transform_.set_rotation(world_rotation);
    }
    if (attached_) world_.on_parent_changed(*this, old_parent);
}

std::string Object::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

Component& Object::add(std::unique_ptr<Component> component) {
    if (!component) throw std::logic_error("adding an empty component to " + name_);
    if (!component->class_) throw std::logic_error("a component without its class was added to " + name_);
    // Taken before the move. The component itself stays at its address, so the reference remains
    // valid.
    Component& added = *component;
    // Set before the world hears of the component, so that its owner can be reached from there.
    added.object_ = this;
    components_.push_back(std::move(component));
    if (attached_) world_.on_component_added(added);
    return added;
}

} // namespace engine
