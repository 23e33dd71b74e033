// Scene objects: name, tag, layer, active flag, a transform in a parent/child hierarchy,
// and the components attached to it.
#pragma once

#include "engine/component_class.hpp"
#include "engine/math.hpp"
#include "engine/object_ref.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Models the scene as a tree of objects, each with one transform and a list of components. An
// object owns its components but only points at its parent and children, and set_parent keeps both
// directions of that link in step. Transforms store local values and work out world ones through
// the owner's parent chain, so moving a parent carries its children along. Once the world has
// attached an object, changes to its activity, parent or components are reported to it; before
// that they only alter the object. The get templates search components by dynamic type, on the
// object itself, down the tree or up it.
class Application;
class Component;
class Object;
class World;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}

    const Vec3& local_position() const { return local_position_; }
    void set_local_position(const Vec3& p) {
        local_position_ = p;
        touch();
    }
    const Quat& local_rotation() const { return local_rotation_; }
    void set_local_rotation(const Quat& q) {
        local_rotation_ = glm::normalize(q);
        touch();
    }
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_scale(const Vec3& s) {
        local_scale_ = s;
        touch();
    }
    // Taken from one clock shared by the thread's transforms whenever the local values change
    // or the object changes parent: a world pose read when no stamp up to the root was newer
    // than S stays right while none is, so watchers of many objects skip those that stood still.
    std::uint64_t stamp() const { return stamp_; }

    // World space.
    Vec3 position() const;
    void set_position(const Vec3& world_position);
    Quat rotation() const;
    void set_rotation(const Quat& world_rotation);
    // World angles, like the setter below, so under a rotated parent they differ from those of
    // local_rotation().
    Vec3 euler_angles() const { return euler_degrees(rotation()); }
    void set_euler_angles(const Vec3& degrees) { set_rotation(quat_from_euler_degrees(degrees)); }

    // Uses the rotation alone, so scale does not change the length of these axes.
    Vec3 forward() const { return rotation() * vec3_forward; }
    Vec3 right() const { return rotation() * vec3_right; }
    Vec3 up() const { return rotation() * vec3_up; }

    // The delta is in world axes; set_position converts the result into the parent's space.
    void translate(const Vec3& world_delta) { set_position(position() + world_delta); }
    void look_at(const Vec3& world_target, const Vec3& up = vec3_up);
    void look_at(const Transform& target, const Vec3& up = vec3_up) { look_at(target.position(), up); }

    Mat4 local_to_world() const;
    Vec3 transform_point(const Vec3& local_point) const;
    Vec3 inverse_transform_point(const Vec3& world_point) const;

    // Gives a mutable object even from a const transform, as constness does not pass through the
    // owner_ reference.
    Object& object() const { return owner_; }
    Transform* parent() const;
    // A direct child by name, or a path of names separated by '/'; nullptr when missing.
    Transform* find(std::string_view name_or_path) const;
    std::size_t child_count() const;
    Transform& child(std::size_t index) const;

private:
    friend class Object;
    void touch();

    Object& owner_;
    std::uint64_t stamp_ = 0;
    Vec3 local_position_{0, 0, 0};
    // glm's constructor takes w first, so this is the identity rotation.
    Quat local_rotation_{1, 0, 0, 0};
    Vec3 local_scale_{1, 1, 1};
};

class Object : public std::enable_shared_from_this<Object> {
public:
    // Objects are made by the world (World::create, scene files, templates).
    Object(World& world, std::string name);
    ~Object();
    // The transform, the components and the neighbours in the tree all hold this object's address,
    // so a copy would leave them pointing at the wrong one.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    // Switching an object on wakes and enables its components (and its children's);
    // switching it off disables them and ends the routines they own.
    void set_active(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    // Re-parents, keeping the world position and rotation; nullptr makes a root object.
    void set_parent(Object* parent, bool keep_world_transform = true);
    // A path of names from the scene root, e.g. "HUD/pause_panel/resume".
    std::string path() const;

    template <class T> T& add();
    Component& add(std::unique_ptr<Component> component);
    template <class T> T* get() const;
    template <class T> T* get_in_children(bool include_inactive = false) const;
    template <class T> T* get_in_parent() const;
    template <class T> std::vector<T*> get_all() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    World& world() const { return world_; }
    Application& app() const;
    bool destroy_requested() const { return destroy_requested_; }
    bool persistent() const { return persistent_; }
    ObjectRef ref() { return ObjectRef(this); }

private:
    // The lifecycle flags below have no public setters; the world changes them through this.
    friend class World;
    void refresh_active_in_hierarchy(bool parent_active);

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    // The object's own switch. The flag below is the combined result with its ancestors, refreshed
    // from the parent down.
    bool active_self_ = true;
    bool active_in_hierarchy_ = false; // false until the world attaches the object
    // While false, set_active, set_parent and add do not call the world.
    bool attached_ = false;
    bool destroy_requested_ = false;
    bool persistent_ = false;
    Transform transform_;
    Object* parent_ = nullptr;
    // Not owning. The order is that of attachment, and find, child(index) and get_in_children
    // follow it.
    std::vector<Object*> children_;
    // Held by unique_ptr so that component addresses survive growth of the vector.
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::shared_ptr<Object>> detached_children_; // ownership until attached
    std::size_t index_in_world_ = 0;
};

} // namespace engine

namespace engine {

template <class T> T& Object::add() { return static_cast<T&>(add(ComponentRegistry::global().add<T>().create())); }

template <class T> T* Object::get() const {
    for (const auto& c : components_)
        if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    return nullptr;
}

template <class T> T* Object::get_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto* own = get<T>()) return own;
    for (Object* child : children_)
        if (auto* found = child->get_in_children<T>(include_inactive)) return found;
    return nullptr;
}

template <class T> T* Object::get_in_parent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (auto* found = o->get<T>()) return found;
    return nullptr;
}

template <class T> std::vector<T*> Object::get_all() const {
    std::vector<T*> result;
    for (const auto& c : components_)
        if (auto* typed = dynamic_cast<T*>(c.get())) result.push_back(typed);
    return result;
}

} // namespace engine
