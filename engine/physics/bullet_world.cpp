// The physics world on Bullet: building colliders and bodies, syncing transforms around
// each fixed step, and turning Bullet's contact manifolds into trigger pairs.
#include "engine/physics/bullet_world.hpp"

#include "engine/log.hpp"
#include "engine/physics/bullet_convert.hpp"
#include "engine/physics/convex_overlap.hpp"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

// Keeps a Bullet world in step with the engine's colliders and rigid bodies. Joining creates an
// entry and marks the structure dirty; `flush` later builds colliders, then the bodies that carry
// them, then joints. `step` syncs transforms in, frees retired entries, applies forces, simulates,
// writes dynamic poses back and compares trigger pairs with the previous step's; `deliver` passes
// the resulting events to the game. A collider or body that leaves is only marked retired, so
// pointers to its entry hold until a later step frees it. Bullet objects lead back to their
// entries through a user pointer and a tag.
constexpr float sleep_linear_threshold = 0.2f;
constexpr float sleep_angular_threshold = 0.2f;
// Floor for half sides and radii, so that a zero size or scale still gives a shape with some
// extent.
constexpr float smallest_extent = 1e-3f;
// Bullet takes mass 0 as immovable, so a dynamic body with a mass of 0 or less is raised to this.
constexpr float smallest_mass = 1e-4f;

// Orders by the trigger's id, then the other's: (3, 9) comes before (4, 1). `pairs_` must stay
// sorted this way, as `update_pairs` merges it and `sense` and `deliver` search it by halving.
bool pair_less(const TriggerPair& a, const TriggerPair& b) {
    return a.trigger->id != b.trigger->id ? a.trigger->id < b.trigger->id : a.other->id < b.other->id;
}

bool same_pair(const TriggerPair& a, const TriggerPair& b) { return a.trigger == b.trigger && a.other == b.other; }

std::uint64_t newest_stamp(const Object& object) {
    std::uint64_t newest = 0;
    for (const Object* o = &object; o; o = o->parent())
        newest = std::max(newest, o->transform().stamp());
    return newest;
}

Pose pose_of(const Object& object) { return PoseReader().read(object); }

// The centre is scaled, then turned, then moved: an unturned object at x = 5 with scale 2 and
// centre x = 1 puts the shape at x = 7.
btTransform collider_transform(const Pose& pose, const ColliderShape& shape) {
    return btTransform(to_bt(pose.rotation), to_bt(pose.position + pose.rotation * (shape.center * pose.scale)));
}

float max_of(const Vec3& v) { return std::max({v.x, v.y, v.z}); }

// Bakes the scale into the shape's sizes, so a change of scale needs a new shape. The caller must
// keep `triangles` alive as long as a mesh shape made here, and the shape as long as a Bullet
// object uses it.
std::unique_ptr<btCollisionShape> make_shape(const ColliderShape& shape, const Vec3& scale, std::unique_ptr<btTriangleMesh>& triangles) {
    switch (shape.kind) {
    case ColliderShape::Kind::box: {
        const Vec3 half = glm::max(glm::abs(shape.size * scale) * 0.5f, Vec3(smallest_extent));
        auto box = std::make_unique<btBoxShape>(to_bt(half));
        // A Bullet box holds its margin inside its sides, so the margin must not be larger than
        // the thinnest half side.
        box->setMargin(std::min(box->getMargin(), std::min({half.x, half.y, half.z})));
        return box;
    }
    case ColliderShape::Kind::sphere:
        // A sphere cannot be stretched, so the largest scale wins: radius 0.5 with scale (1, 3, 1)
        // gives 1.5.
        return std::make_unique<btSphereShape>(std::max(shape.radius * max_of(scale), smallest_extent));
    case ColliderShape::Kind::capsule: {
        const int axis = static_cast<int>(shape.axis);
        // The two axes across the capsule: for index 1 these are 2 and 0. The larger scale is
        // used, since the capsule has to stay round.
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float radius = std::max(shape.radius * across, smallest_extent);
        // Bullet counts only the straight part between the round ends. Height 2 with radius 0.5
        // leaves 1; height 0.8 would leave -0.2 and is cut to 0, which is a sphere.
        const float straight = std::max(shape.height * scale[axis] - 2 * radius, 0.0f);
        switch (shape.axis) {
        case Axis::x:
            return std::make_unique<btCapsuleShapeX>(radius, straight);
        case Axis::y:
            return std::make_unique<btCapsuleShape>(radius, straight);
        case Axis::z:
            return std::make_unique<btCapsuleShapeZ>(radius, straight);
        }
        break;
    }
    case ColliderShape::Kind::mesh: {
        triangles = std::make_unique<btTriangleMesh>();
        const CollisionMesh& mesh = *shape.mesh;
        // `i + 2 < size` leaves out one or two spare indices at the end and also copes with an
        // empty list, where subtracting from the unsigned size would wrap round.
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            triangles->addTriangle(to_bt(mesh.vertices[mesh.indices[i]] * scale), to_bt(mesh.vertices[mesh.indices[i + 1]] * scale),
                                   to_bt(mesh.vertices[mesh.indices[i + 2]] * scale));
        // Bullet's mesh shape refers to the triangle list without copying it, which is why the
        // list goes back to the caller.
        return std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    }
    }
    return std::make_unique<btEmptyShape>();
}

// The volumes serve as weights for a body's centre of mass; the mass itself comes from the
// `Rigidbody`.
float volume_of(const ColliderShape& shape, const Vec3& scale) {
    switch (shape.kind) {
    case ColliderShape::Kind::box: {
        const Vec3 s = glm::abs(shape.size * scale);
        return s.x * s.y * s.z;
    }
    case ColliderShape::Kind::sphere: {
        const float r = shape.radius * max_of(scale);
        // 4.18879 is four thirds of pi.
        return 4.18879f * r * r * r;
    }
    case ColliderShape::Kind::capsule: {
        const float r = shape.radius * max_of(scale);
        const float straight = std::max(shape.height * scale[static_cast<int>(shape.axis)] - 2 * r, 0.0f);
        return 4.18879f * r * r * r + 3.14159f * r * r * straight;
    }
    case ColliderShape::Kind::mesh:
        // Carries no weight, as `build` refuses meshes on bodies.
        return 0;
    }
    return 0;
}

// What the broadphase filter needs to know of one Bullet object.
struct Side {
    // Null for a static collider. A trigger riding on a body has this and `single` both set.
    const BodyEntry* body = nullptr;
    // Set when the object stands for one collider; when it is null, the colliders are the body's
    // solids.
    const ColliderEntry* single = nullptr;
};

Side side_of(const btCollisionObject* object) {
    if (object->getUserIndex() == collider_tag) {
        const auto* entry = static_cast<const ColliderEntry*>(object->getUserPointer());
        return {entry->body, entry};
    }
    if (object->getUserIndex() == body_tag) return {static_cast<const BodyEntry*>(object->getUserPointer()), nullptr};
    return {};
}

// An object tagged as a body is never a trigger, because triggers on a body get Bullet objects of
// their own.
bool is_trigger(const btCollisionObject* object) {
    return object->getUserIndex() == collider_tag && static_cast<const ColliderEntry*>(object->getUserPointer())->trigger;
}

// Every collider pair of the two sides is ignored.
bool all_ignored(const Side& a, const Side& b) {
    auto colliders = [](const Side& s) {
        if (s.single) return std::vector<const ColliderEntry*>{s.single};
        return std::vector<const ColliderEntry*>(s.body->solids.begin(), s.body->solids.end());
    };
    const auto left = colliders(a);
    const auto right = colliders(b);
    // With no colliders on one side nothing is ignored, and the pair is kept.
    if (left.empty() || right.empty()) return false;
    for (const ColliderEntry* l : left)
        for (const ColliderEntry* r : right)
            if (!BulletWorld::ignored(*l, *r)) return false;
    // One pair that is not ignored is enough to keep the two objects together;
    // `child_shapes_collide` and `sense` then leave out the ignored colliders one by one.
    return true;
}

// Broadphase groups name the kind of a Bullet object, so that most pairs that can neither
// push each other nor make a trigger event are refused by the broadphase's own bit test.
// Queries choose their objects themselves and do not look at these bits.
namespace groups {
// Bits 0 to 5 belong to Bullet's built-in filter groups, so these begin above them.
constexpr int static_solid = 1 << 6;
constexpr int static_trigger = 1 << 7;
constexpr int kinematic_solid = 1 << 8;
constexpr int kinematic_trigger = 1 << 9;
constexpr int dynamic_solid = 1 << 10;
constexpr int dynamic_trigger = 1 << 11;
// Not a kind but a mark beside it: it lets `PairFilter` look at the ignore lists only when both
// sides have some.
constexpr int has_ignores = 1 << 12;
constexpr int on_body = kinematic_solid | kinematic_trigger | dynamic_solid | dynamic_trigger;
constexpr int kinds = static_solid | static_trigger | on_body;

// The table has to stay symmetric, as a pair needs the consent of both sides: a kind added to one
// row must also be added to the other kind's row. No trigger lists another trigger, so two
// triggers never pair.
constexpr int partners(int kind) {
    switch (kind) {
    case static_solid:
        return dynamic_solid | dynamic_trigger | kinematic_trigger;
    case static_trigger:
        return dynamic_solid | kinematic_solid;
    case kinematic_solid:
        return dynamic_solid | static_trigger | kinematic_trigger | dynamic_trigger;
    case kinematic_trigger:
        return static_solid | dynamic_solid | kinematic_solid;
    case dynamic_solid:
        return kinds;
    case dynamic_trigger:
        return static_solid | dynamic_solid | kinematic_solid;
    }
    return 0;
}
} // namespace groups

// Adds two checks to the group and mask test: a trigger must not meet its own body, and fully
// ignored objects must not meet at all.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const int g0 = proxy0->m_collisionFilterGroup, g1 = proxy1->m_collisionFilterGroup;
        // Masking with `kinds` keeps the `has_ignores` bit from ever counting as a match.
        if (!(g0 & proxy1->m_collisionFilterMask & groups::kinds) || !(g1 & proxy0->m_collisionFilterMask & groups::kinds)) return false;
        const bool both_on_bodies = (g0 & groups::on_body) && (g1 & groups::on_body);
        // Ignore lists are mirrored, so an ignored pair has the bit on both sides; if one side
        // lacks it, the lists need no search.
        const bool ignores = g0 & g1 & groups::has_ignores;
        if (!both_on_bodies && !ignores) return true;
        const Side a = side_of(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        const Side b = side_of(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        // Without this a trigger on a body would report the solids of that same body.
        if (both_on_bodies && a.body == b.body) return false;
        return !(ignores && all_ignored(a, b));
    }
};

bool child_shapes_collide(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* left = static_cast<const ColliderEntry*>(a->getUserPointer());
    const auto* right = static_cast<const ColliderEntry*>(b->getUserPointer());
    // Collider shapes carry their entry in the user pointer; a shape without one is let through.
    return !left || !right || !BulletWorld::ignored(*left, *right);
}

Object& owner_object(const ColliderEntry& entry) { return entry.collider->object(); }

// Trigger pairs skip Bullet's contact generation: they only need to know whether they overlap.
void near_callback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const bool a_is_trigger = is_trigger(a);
    // Just one side may be a trigger. A pair that already has a Bullet algorithm stays with
    // Bullet, because its manifold would otherwise no longer be updated while `update_pairs` went
    // on reading it.
    if (a_is_trigger != is_trigger(b) && !pair.m_algorithm) {
        const btCollisionObject& trigger = a_is_trigger ? *a : *b;
        const btCollisionObject& other = a_is_trigger ? *b : *a;
        BulletWorld& world = *static_cast<const ColliderEntry*>(trigger.getUserPointer())->owner;
        // `needsCollision` is false when both sides are inactive; `sense` then repeats the last
        // answer. If `sense` returns false, the pair falls through to Bullet's own contact test.
        if (world.sense(trigger, other, dispatcher.needsCollision(a, b))) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

} // namespace

Pose PoseReader::read(const Object& object) {
    const Transform& t = object.transform();
    Vec3 scale = t.local_scale();
    for (const Object* p = object.parent(); p; p = p->parent())
        scale *= p->transform().local_scale();
    const Object* parent = object.parent();
    if (!parent) return {t.local_position(), t.local_rotation(), glm::abs(scale)};
    const std::uint64_t newest = newest_stamp(*parent);
    if (parent != parent_ || newest > stamp_) {
        parent_ = parent;
        stamp_ = newest;
        parent_to_world_ = parent->transform().local_to_world();
        parent_rotation_ = parent->transform().rotation();
    }
    // The very products Transform::position() and rotation() make, so the pose matches theirs to the bit.
    return {Vec3(parent_to_world_ * Vec4(t.local_position(), 1.0f)), parent_rotation_ * t.local_rotation(), glm::abs(scale)};
}

bool PoseSource::same(const Object& object) const { return known && newest_stamp(object) <= stamp; }

void PoseSource::take(const Object& object) {
    stamp = newest_stamp(object);
    known = true;
}

// ---- set-up ----------------------------------------------------------------------------

BulletWorld::BulletWorld(Application& app)
    : app_(app), dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
      filter_(std::make_unique<PairFilter>()) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    // Static colliders move rarely: their bounds are refreshed when they do, not every step.
    world_.setForceUpdateAllAabbs(false);
    dispatcher_.setNearCallback(&near_callback);
    // These are global variables of Bullet, shared by every world in the process. That works
    // because the callback finds what it needs through the shapes and not through a particular
    // world.
    gCompoundChildShapePairCallback = &child_shapes_collide;
    gCompoundCompoundChildShapePairCallback = &child_shapes_collide;
}

BulletWorld::~BulletWorld() {
    // Constraints go first, as they refer to the bodies removed below. The components can outlive
    // the world, so their `entry_` pointers are cleared.
    for (auto& entry : joints_) {
        if (entry->constraint) world_.removeConstraint(entry->constraint.get());
        entry->joint->entry_ = nullptr;
    }
    for (auto& entry : colliders_) {
        if (entry->object && entry->object->getBroadphaseHandle()) world_.removeCollisionObject(entry->object.get());
        // A retired entry was already cut off from its collider, which may since have joined again
        // with a new entry that must not be cleared on this one's behalf.
        if (!entry->retired) entry->collider->entry_ = nullptr;
    }
    for (auto& body : bodies_) {
        if (body->body && body->body->getBroadphaseHandle()) world_.removeRigidBody(body->body.get());
        if (!body->retired) body->rigidbody->entry_ = nullptr;
    }
}

// ---- joining and leaving ---------------------------------------------------------------

void BulletWorld::join(Collider& collider) {
    if (collider.entry_) return;
    auto entry = std::make_unique<ColliderEntry>();
    entry->owner = this;
    entry->collider = &collider;
    // Ids grow in the order of joining. They fix the order of solids within a body and of trigger
    // events, so neither depends on memory addresses.
    entry->id = next_id_++;
    collider.entry_ = entry.get();
    pending_.push_back(entry.get());
    colliders_.push_back(std::move(entry));
    structure_dirty_ = true;
}

void BulletWorld::leave(Collider& collider) {
    ColliderEntry* entry = collider.entry_;
    if (!entry) return;
    // Cleared before the exits are delivered, so game code run by them already finds the collider
    // out of the world.
    collider.entry_ = nullptr;
    detach(*entry);
    std::erase(pending_, entry);
    // The entry stays allocated until `free_retired`, as queued events and a body's shape may
    // still point to it or to its Bullet shape.
    entry->retired = true;
    has_retired_ = true;
    structure_dirty_ = true;
    // Last, as the exits run game code that may switch other colliders on or off.
    end_pairs(*entry);
}

void BulletWorld::join(Rigidbody& rigidbody) {
    if (rigidbody.entry_) return;
    auto body = std::make_unique<BodyEntry>();
    body->owner = this;
    body->rigidbody = &rigidbody;
    body->id = next_id_++;
    for (const Object* o = rigidbody.object().parent(); o; o = o->parent())
        ++body->depth;
    body->velocity = rigidbody.velocity_;
    body->angular_velocity = rigidbody.angular_velocity_;
    rigidbody.entry_ = body.get();
    BodyEntry& joined = *body;
    bodies_.push_back(std::move(body));
    std::vector<ColliderEntry*> adopted;
    adopt_colliders(rigidbody.object(), joined, true, adopted);
    for (ColliderEntry* entry : adopted)
        if (!entry->pending && entry->body != &joined) make_pending(*entry);
    structure_dirty_ = true;
}

void BulletWorld::leave(Rigidbody& rigidbody) {
    BodyEntry* body = rigidbody.entry_;
    if (!body) return;
    rigidbody.velocity_ = velocity(*body);
    rigidbody.angular_velocity_ = angular_velocity(*body);
    rigidbody.entry_ = nullptr;
    std::vector<ColliderEntry*> members = body->solids;
    members.insert(members.end(), body->triggers.begin(), body->triggers.end());
    for (ColliderEntry* entry : members)
        if (!entry->retired) make_pending(*entry);
    release_joints(*body);
    if (body->body && body->body->getBroadphaseHandle()) world_.removeRigidBody(body->body.get());
    body->retired = true;
    has_retired_ = true;
    structure_dirty_ = true;
}

void BulletWorld::adopt_colliders(Object& object, BodyEntry& body, bool root, std::vector<ColliderEntry*>& out) {
    // A child with a live body of its own keeps everything below it. The starting object is
    // exempt, as it holds the body that is adopting.
    if (!root)
        for (const auto& component : object.components())
            if (auto* other = dynamic_cast<Rigidbody*>(component.get()); other && other->entry_) return;
    for (const auto& component : object.components())
        if (auto* collider = dynamic_cast<Collider*>(component.get()); collider && collider->entry_) out.push_back(collider->entry_);
    for (Object* child : object.children())
        adopt_colliders(*child, body, false, out);
}

// Starts at the collider's own object and goes up; the first body that is in the world wins, and
// bodies that are switched off are passed over.
BodyEntry* BulletWorld::nearest_body(const Collider& collider) const {
    for (const Object* o = &collider.object(); o; o = o->parent())
        for (const auto& component : o->components())
            if (auto* rigidbody = dynamic_cast<Rigidbody*>(component.get()); rigidbody && rigidbody->entry_) return rigidbody->entry_;
    return nullptr;
}

void BulletWorld::make_pending(ColliderEntry& entry) {
    // Detaches first, even when the entry is already waiting; the flag then keeps it from entering
    // `pending_` twice.
    detach(entry);
    if (entry.pending) return;
    entry.pending = true;
    pending_.push_back(&entry);
    structure_dirty_ = true;
}

void BulletWorld::detach(ColliderEntry& entry) {
    if (entry.object) {
        if (entry.object->getBroadphaseHandle()) world_.removeCollisionObject(entry.object.get());
        entry.object.reset();
    }
    if (BodyEntry* body = entry.body) {
        if (entry.trigger) {
            std::erase(body->triggers, &entry);
        } else {
            std::erase(body->solids, &entry);
            // Losing a solid changes the body's shape and centre of mass, so the body is rebuilt.
            // A trigger has its own object and leaves the body as it was.
            body->dirty = true;
            structure_dirty_ = true;
        }
        entry.body = nullptr;
    }
}

// ---- building --------------------------------------------------------------------------

void BulletWorld::flush() {
    if (!structure_dirty_) return;
    structure_dirty_ = false;
    const std::vector<ColliderEntry*> pending = std::move(pending_);
    pending_.clear();
    for (ColliderEntry* entry : pending)
        if (!entry->retired && entry->pending) build(*entry);
    for (auto& body : bodies_)
        if (!body->retired && body->dirty) rebuild(*body);
    build_joints();
}

void BulletWorld::build(ColliderEntry& entry) {
    entry.pending = false;
    entry.refused = false;
    Collider& collider = *entry.collider;
    entry.shape = collider.shape();
    entry.trigger = collider.is_trigger;
    entry.pose = pose_of(collider.object());
    // With no record of the parent chain, the next sync compares the full pose once before it
    // relies on the short cut.
    entry.source.forget();
    BodyEntry* body = nearest_body(collider);
    if (body && entry.shape.kind == ColliderShape::Kind::mesh) {
        // The entry stays without a Bullet object or body; sync, queries and `static_geometry`
        // skip it by this flag, so the error appears once for each build attempt.
        entry.refused = true;
        app_.log().error("MeshCollider on \"" + collider.object().path() + "\" moves with the rigid body of \"" +
                         body->rigidbody->object().path() +
                         "\"; a mesh collider is static level geometry, so moving objects need box, sphere or capsule colliders");
        return;
    }
    entry.bt_shape = make_shape(entry.shape, entry.pose.scale, entry.triangles);
    // Leads from a compound's child shape back to its collider in `child_shapes_collide`.
    entry.bt_shape->setUserPointer(&entry);
    entry.body = body;
    if (!body) {
        add_own_object(entry);
    } else if (entry.trigger) {
        // From now on a trigger and its own body exist side by side, which only the installed
        // filter can keep apart.
        install_filter();
        body->triggers.push_back(&entry);
        add_own_object(entry);
    } else {
        // A solid gets no Bullet object of its own; `rebuild` makes it part of the body's shape.
        body->solids.push_back(&entry);
        body->dirty = true;
    }
}

void BulletWorld::add_own_object(ColliderEntry& entry) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(entry.bt_shape.get());
    object->setWorldTransform(collider_transform(entry.pose, entry.shape));
    object->setUserPointer(&entry);
    object->setUserIndex(collider_tag);
    int flags = object->getCollisionFlags();
    if (entry.body) {
        // A trigger that rides on a body follows it like a kinematic object.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // It never sleeps, so its overlaps are tested even while the other side is asleep.
        object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Starts asleep, so a pair with it is tested only while the other side is active.
        object->setActivationState(ISLAND_SLEEPING);
    }
    // Overlaps are still found, but nothing is pushed.
    if (entry.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    entry.object = std::move(object);
    // `filter_of` reads the tag, the user pointer and the entry's body, so these must be set
    // before this call.
    const Filter filter = filter_of(*entry.object);
    world_.addCollisionObject(entry.object.get(), filter.group, filter.mask);
}

void BulletWorld::rebuild(BodyEntry& body) {
    Rigidbody& rigidbody = *body.rigidbody;
    const Motion motion = rigidbody.is_kinematic ? Motion::kinematic : Motion::dynamic;
    Vec3 linear{0, 0, 0};
    Vec3 angular{0, 0, 0};
    release_joints(body);
    if (body.body) {
        linear = to_vec(body.body->getLinearVelocity());
        angular = to_vec(body.body->getAngularVelocity());
        if (body.body->getBroadphaseHandle()) world_.removeRigidBody(body.body.get());
        if (body.motion == Motion::kinematic && motion == Motion::dynamic) linear = angular = Vec3(0);
    }
    if (body.velocity) linear = *std::exchange(body.velocity, std::nullopt);
    if (body.angular_velocity) angular = *std::exchange(body.angular_velocity, std::nullopt);
    const bool motion_changed = body.motion != motion;
    body.motion = motion;
    body.mass = std::max(rigidbody.mass, smallest_mass);
    body.pose = pose_of(rigidbody.object());
    body.source.forget();
    std::sort(body.solids.begin(), body.solids.end(), [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });

    const Quat inverse_rotation = glm::inverse(body.pose.rotation);
    struct Child {
        Vec3 position;
        Quat rotation;
    };
    std::vector<Child> children;
    for (ColliderEntry* solid : body.solids) {
        const Pose pose = pose_of(owner_object(*solid));
        if (pose.scale != solid->pose.scale) {
            solid->bt_shape = make_shape(solid->shape, pose.scale, solid->triangles);
            solid->bt_shape->setUserPointer(solid);
        }
        solid->pose = pose;
        solid->source.forget();
        const Vec3 center = pose.position + pose.rotation * (solid->shape.center * pose.scale);
        children.push_back({inverse_rotation * (center - body.pose.position), inverse_rotation * pose.rotation});
    }

    btCollisionShape* shape = nullptr;
    body.own_shape.reset();
    if (body.solids.empty()) {
        body.own_shape = std::make_unique<btEmptyShape>();
        body.center_of_mass = Vec3(0);
        shape = body.own_shape.get();
    } else if (body.solids.size() == 1 && &owner_object(*body.solids[0]) == &rigidbody.object()) {
        shape = body.solids[0]->bt_shape.get();
        body.center_of_mass = children[0].position;
    } else {
        Vec3 weighted{0, 0, 0};
        float total = 0;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const float volume = std::max(volume_of(body.solids[i]->shape, body.solids[i]->pose.scale), 1e-6f);
            weighted += children[i].position * volume;
            total += volume;
        }
        body.center_of_mass = weighted / total;
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(children.size()));
        for (std::size_t i = 0; i < children.size(); ++i)
            compound->addChildShape(btTransform(to_bt(children[i].rotation), to_bt(children[i].position - body.center_of_mass)),
                                    body.solids[i]->bt_shape.get());
        shape = compound.get();
        body.own_shape = std::move(compound);
    }

    btVector3 inertia(0, 0, 0);
    const btScalar mass = motion == Motion::dynamic ? body.mass : 0;
    if (motion == Motion::dynamic && !body.solids.empty()) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    body.body = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *body.body;
    const btTransform transform(to_bt(body.pose.rotation), to_bt(body.pose.position + body.pose.rotation * body.center_of_mass));
    rb.setWorldTransform(transform);
    rb.setInterpolationWorldTransform(transform);
    rb.setUserPointer(&body);
    rb.setUserIndex(body_tag);
    rb.setSleepingThresholds(sleep_linear_threshold, sleep_angular_threshold);
    if (motion == Motion::kinematic) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setLinearVelocity(to_bt(linear));
        rb.setAngularVelocity(to_bt(angular));
    }
    const Filter filter = filter_of(rb);
    world_.addRigidBody(&rb, filter.group, filter.mask);
    note_maybe_awake(body); // a new Bullet body starts awake
    body.drag = body.angular_drag = -1;
    body.use_gravity = !rigidbody.use_gravity;
    apply_settings(body);
    if (motion_changed)
        for (ColliderEntry* trigger : body.triggers)
            if (trigger->object) refresh_filter(*trigger->object);
    body.dirty = false;
}

BulletWorld::Filter BulletWorld::filter_of(const btCollisionObject& object) const {
    int kind = groups::static_solid;
    bool ignores = false;
    if (object.getUserIndex() == collider_tag) {
        const auto& entry = *static_cast<const ColliderEntry*>(object.getUserPointer());
        if (!entry.body)
            kind = entry.trigger ? groups::static_trigger : groups::static_solid;
        else if (entry.body->motion == Motion::kinematic)
            kind = entry.trigger ? groups::kinematic_trigger : groups::kinematic_solid;
        else
            kind = entry.trigger ? groups::dynamic_trigger : groups::dynamic_solid;
        ignores = has_ignores(entry);
    } else if (object.getUserIndex() == body_tag) {
        const auto& body = *static_cast<const BodyEntry*>(object.getUserPointer());
        kind = body.motion == Motion::kinematic ? groups::kinematic_solid : groups::dynamic_solid;
        // One solid with an ignore list marks the whole body, as the filter sees only the one
        // object.
        ignores = std::any_of(body.solids.begin(), body.solids.end(), [](const ColliderEntry* e) { return has_ignores(*e); });
    }
    return {kind | (ignores ? groups::has_ignores : 0), groups::partners(kind)};
}

void BulletWorld::refresh_filter(btCollisionObject& object) {
    btBroadphaseProxy* handle = object.getBroadphaseHandle();
    // Not in the world yet; adding the object computes its filter.
    if (!handle) return;
    const Filter filter = filter_of(object);
    // Written to the old proxy first, because Bullet copies group and mask from it when it makes
    // the new one.
    handle->m_collisionFilterGroup = filter.group;
    handle->m_collisionFilterMask = filter.mask;
    // A fresh proxy drops the object's cached pairs and finds those the filter now allows.
    world_.refreshBroadphaseProxy(&object);
}

void BulletWorld::apply_settings(BodyEntry& body) {
    const Rigidbody& rigidbody = *body.rigidbody;
    btRigidBody& rb = *body.body;
    if (rigidbody.drag != body.drag || rigidbody.angular_drag != body.angular_drag) {
        // Bullet multiplies speed by (1 - damping) to the power of the seconds passed. Drag 1
        // gives a damping of about 0.632, which leaves 37% after one second; a negative drag
        // counts as 0.
        body.drag = rigidbody.drag;
        body.angular_drag = rigidbody.angular_drag;
        // A drag d slows a body by a factor of e^-d each second.
        rb.setDamping(1 - std::exp(-std::max(rigidbody.drag, 0.0f)), 1 - std::exp(-std::max(rigidbody.angular_drag, 0.0f)));
    }
    if (rigidbody.use_gravity != body.use_gravity) {
        body.use_gravity = rigidbody.use_gravity;
        // The flag is needed as well as the zero gravity, since Bullet hands the world's gravity
        // to bodies that lack it.
        rb.setFlags(rigidbody.use_gravity ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(rigidbody.use_gravity ? world_.getGravity() : btVector3(0, 0, 0));
    }
}

// ---- the step --------------------------------------------------------------------------

void BulletWorld::sync_pose(BodyEntry& body, PoseReader& reader) {
    const Object& object = body.rigidbody->object();
    if (body.source.same(object)) return;
    const Pose pose = reader.read(object);
    if (pose == body.pose) {
        body.source.take(object);
        return;
    }
    if (pose.scale != body.pose.scale) {
        body.dirty = true;
        structure_dirty_ = true;
        return;
    }
    body.pose = pose;
    body.source.take(object);
    btRigidBody& rb = *body.body;
    const btTransform transform(to_bt(pose.rotation), to_bt(pose.position + pose.rotation * body.center_of_mass));
    rb.setWorldTransform(transform);
    if (body.motion == Motion::dynamic) {
        // Game code moved a dynamic body: it is placed there, keeping its velocity.
        rb.setInterpolationWorldTransform(transform);
        wake(body);
    }
}

void BulletWorld::sync_pose(ColliderEntry& entry, PoseReader& reader) {
    const Object& owner = owner_object(entry);
    if (entry.source.same(owner)) return;
    const Pose pose = reader.read(owner);
    entry.source.take(owner);
    if (pose == entry.pose) return;
    btCollisionObject& object = *entry.object;
    const bool rescaled = pose.scale != entry.pose.scale;
    entry.pose = pose;
    object.setWorldTransform(collider_transform(pose, entry.shape));
    if (rescaled) {
        auto shape = make_shape(entry.shape, pose.scale, entry.triangles);
        shape->setUserPointer(&entry);
        object.setCollisionShape(shape.get());
        entry.bt_shape = std::move(shape);
        refresh_filter(object);
    }
    // Static objects are left out of Bullet's own bounds update.
    if (!entry.body) world_.updateSingleAabb(&object);
}

// One pass over everything: designer values changed since the last step are rebuilt,
// moved objects are placed.
void BulletWorld::sync_transforms() {
    PoseReader reader;
    for (auto& owned : bodies_) {
        BodyEntry& body = *owned;
        if (body.retired || body.dirty || !body.body) continue;
        const Rigidbody& rigidbody = *body.rigidbody;
        const Motion motion = rigidbody.is_kinematic ? Motion::kinematic : Motion::dynamic;
        if (motion != body.motion || std::max(rigidbody.mass, smallest_mass) != body.mass) {
            body.dirty = true;
            structure_dirty_ = true;
            continue;
        }
        apply_settings(body);
        sync_pose(body, reader);
    }
    for (auto& owned : colliders_) {
        ColliderEntry& entry = *owned;
        if (entry.retired || entry.pending || entry.refused) continue;
        const Collider& collider = *entry.collider;
        if (collider.is_trigger != entry.trigger || collider.shape() != entry.shape) {
            make_pending(entry);
            continue;
        }
        if (entry.object) sync_pose(entry, reader);
    }
    flush();
}

void BulletWorld::note_pushed(BodyEntry& body) {
    if (body.pushed) return;
    body.pushed = true;
    pushed_.push_back(&body);
}

void BulletWorld::note_maybe_awake(BodyEntry& body) {
    if (body.maybe_awake || body.motion != Motion::dynamic) return;
    body.maybe_awake = true;
    maybe_awake_.push_back(&body);
}

void BulletWorld::wake(BodyEntry& body) {
    body.body->activate(true);
    note_maybe_awake(body);
}

void BulletWorld::apply_forces() {
    std::erase_if(pushed_, [&](BodyEntry* body) {
        if (!body->body) return false; // held until the body is built
        const bool pushed = body->force != Vec3(0) || body->torque != Vec3(0) || body->impulse != Vec3(0);
        if (pushed && body->motion == Motion::dynamic) {
            btRigidBody& rb = *body->body;
            rb.applyCentralForce(to_bt(body->force));
            rb.applyTorque(to_bt(body->torque));
            rb.applyCentralImpulse(to_bt(body->impulse));
            wake(*body);
        }
        body->force = body->torque = body->impulse = Vec3(0);
        body->pushed = false;
        return true;
    });
    awake_before_step_.clear();
    for (BodyEntry* body : maybe_awake_) {
        body->maybe_awake = false;
        if (body->body && body->motion == Motion::dynamic && body->body->isActive()) awake_before_step_.push_back(body);
    }
    maybe_awake_.clear();
}

void DynamicsWorld::synchronizeMotionStates() {
    awake.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        const btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (body.isActive() && !body.isStaticOrKinematicObject()) awake.push_back(static_cast<BodyEntry*>(body.getUserPointer()));
    }
}

// The bodies awake before or after the step; parents write before their children, as a
// child's local pose is worked out from where its parent is now.
void BulletWorld::write_back() {
    std::vector<BodyEntry*> writes = std::move(awake_before_step_);
    awake_before_step_.clear();
    for (BodyEntry* body : writes)
        body->writing = true;
    for (BodyEntry* body : world_.awake) {
        note_maybe_awake(*body);
        if (!std::exchange(body->writing, true)) writes.push_back(body);
    }
    const auto by_depth = [](const BodyEntry* a, const BodyEntry* b) { return a->depth < b->depth; };
    if (!std::is_sorted(writes.begin(), writes.end(), by_depth)) std::stable_sort(writes.begin(), writes.end(), by_depth);
    world_.awake.clear();
    PoseReader reader;
    for (BodyEntry* body : writes) {
        body->writing = false;
        const btTransform& transform = body->body->getWorldTransform();
        const Quat rotation = to_quat(transform.getRotation());
        Transform& t = body->rigidbody->transform();
        t.set_position(to_vec(transform.getOrigin()) - rotation * body->center_of_mass);
        t.set_rotation(rotation);
        // What the transform reads back, so the next step does not take rounding for a move.
        body->pose = reader.read(body->rigidbody->object());
        body->source.take(body->rigidbody->object());
    }
}

void BulletWorld::free_retired() {
    if (!has_retired_) return;
    has_retired_ = false;
    const auto retired = [](const BodyEntry* body) { return body->retired; };
    std::erase_if(pushed_, retired);
    std::erase_if(maybe_awake_, retired);
    std::erase_if(colliders_, [](const auto& entry) { return entry->retired; });
    std::erase_if(bodies_, [](const auto& body) { return body->retired; });
}

void BulletWorld::step(float seconds) {
    sync_transforms();
    // Must follow `sync_transforms`: its flush rebuilds bodies whose shape still used that of a
    // collider which has left. Freeing first would leave Bullet with dangling shapes.
    free_retired();
    apply_forces();
    // `near_callback` fills this list during the simulation below.
    sensed_.clear();
    // With zero substeps Bullet advances once by exactly `seconds` and carries no time over.
    world_.stepSimulation(seconds, 0, seconds);
    write_back();
    update_pairs();
    ++steps_;
}

// ---- trigger pairs ---------------------------------------------------------------------

ColliderEntry* BulletWorld::resolve(const btCollisionObject* object, int child) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == collider_tag) return static_cast<ColliderEntry*>(object->getUserPointer());
    if (object->getUserIndex() != body_tag) return nullptr;
    const auto* body = static_cast<const BodyEntry*>(object->getUserPointer());
    // A lone solid needs no child number, and its shape may not be a compound that could give one.
    if (body->solids.size() == 1) return body->solids[0];
    if (child < 0 || child >= static_cast<int>(body->solids.size())) return nullptr;
    return body->solids[child];
}

bool BulletWorld::has_ignores(const ColliderEntry& entry) { return !entry.collider->ignored_.empty(); }

bool BulletWorld::ignored(const ColliderEntry& a, const ColliderEntry& b) {
    const auto& list = a.collider->ignored_;
    return !list.empty() && std::find(list.begin(), list.end(), b.collider) != list.end();
}

void BulletWorld::install_filter() {
    // Until this runs, Bullet's own group and mask test decides, which is enough while no body has
    // triggers and nothing is ignored. Pairs found earlier are not checked again, so `ignore`
    // refreshes its two sides afterwards.
    if (filter_installed_) return;
    filter_installed_ = true;
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
}

// Returns true when the pair is dealt with, touching or not, and false to leave it to Bullet, as
// for a trigger against a mesh. Touching pairs go into `sensed_`.
bool BulletWorld::sense(const btCollisionObject& trigger_object, const btCollisionObject& other_object, bool needed) {
    auto& trigger = *static_cast<ColliderEntry*>(trigger_object.getUserPointer());
    if (!trigger_object.getCollisionShape()->isConvex()) return false;
    const auto& trigger_shape = *static_cast<const btConvexShape*>(trigger_object.getCollisionShape());
    const btCollisionShape* shape = other_object.getCollisionShape();
    const btCompoundShape* compound = nullptr;
    ColliderEntry* single = nullptr;
    if (other_object.getUserIndex() == collider_tag) {
        if (!shape->isConvex()) return false;
        single = static_cast<ColliderEntry*>(other_object.getUserPointer());
    } else if (other_object.getUserIndex() == body_tag) {
        const auto& body = *static_cast<const BodyEntry*>(other_object.getUserPointer());
        if (body.solids.empty()) return true; // an empty shape touches nothing
        if (shape->isCompound()) {
            compound = static_cast<const btCompoundShape*>(shape);
            // If the numbers differ, children and solids no longer match by position, and a hit
            // could be put down to the wrong collider.
            if (compound->getNumChildShapes() != static_cast<int>(body.solids.size())) return false;
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                if (!compound->getChildShape(i)->isConvex()) return false;
        } else {
            if (!shape->isConvex() || body.solids.size() != 1) return false;
            single = body.solids[0];
        }
    } else {
        return false;
    }
    auto test = [&](ColliderEntry& other, const btCollisionShape& other_shape, const btTransform& pose) {
        // The objects may be paired because of other solids, so each collider is checked by
        // itself.
        if (ignored(trigger, other)) return;
        // During the simulation `pairs_` still holds the last step's sorted result, so it can be
        // searched for the earlier answer.
        const TriggerPair pair{&trigger, &other};
        // Neither side is awake: the pair stays as the last step found it.
        const bool overlap = needed ? convex_shapes_touch(trigger_shape, trigger_object.getWorldTransform(),
                                                          static_cast<const btConvexShape&>(other_shape), pose)
                                    : std::binary_search(pairs_.begin(), pairs_.end(), pair, pair_less);
        if (overlap) sensed_.push_back(pair);
    };
    if (single) {
        test(*single, *shape, other_object.getWorldTransform());
        return true;
    }
    const auto& body = *static_cast<const BodyEntry*>(other_object.getUserPointer());
    // Each child is tested in its own place, the body's transform followed by the child's, so one
    // body can give several pairs.
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        test(*body.solids[i], *compound->getChildShape(i), other_object.getWorldTransform() * compound->getChildTransform(i));
    return true;
}

void BulletWorld::update_pairs() {
    // Starts with what `sense` found; the manifolds add the pairs that took Bullet's way.
    std::vector<TriggerPair> now = std::move(sensed_);
    sensed_.clear();
    const int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(i);
        const int contacts = manifold->getNumContacts();
        if (contacts == 0) continue;
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        const bool a_is_trigger = is_trigger(a);
        // Two solids make no event, and neither do two triggers.
        if (a_is_trigger == is_trigger(b)) continue;
        for (int k = 0; k < contacts; ++k) {
            const btManifoldPoint& point = manifold->getContactPoint(k);
            // A positive distance means near but not touching.
            if (point.getDistance() > 0) continue;
            ColliderEntry* trigger = a_is_trigger ? resolve(a, -1) : resolve(b, -1);
            // `m_index0` belongs to the manifold's first body and `m_index1` to its second, so the
            // index must come from the same side as the object.
            ColliderEntry* other = a_is_trigger ? resolve(b, point.m_index1) : resolve(a, point.m_index0);
            if (trigger && other) now.push_back({trigger, other});
            break;
        }
    }
    // The merge below needs both lists in the same order and free of duplicates.
    std::sort(now.begin(), now.end(), pair_less);
    now.erase(std::unique(now.begin(), now.end(), same_pair), now.end());

    std::vector<TriggerEvent> exits, enters, stays;
    std::size_t i = 0, j = 0;
    // Walks both sorted lists together. With A, B last time and B, C now, A exits, B stays and C
    // enters.
    while (i < pairs_.size() || j < now.size()) {
        if (j == now.size() || (i < pairs_.size() && pair_less(pairs_[i], now[j]))) {
            exits.push_back({pairs_[i], TriggerPhase::exit});
            // Each entry counts its places in `pairs_`, which lets `end_pairs` return at once for
            // a collider that touches nothing.
            --pairs_[i].trigger->pairs;
            --pairs_[i].other->pairs;
            ++i;
        } else if (i == pairs_.size() || pair_less(now[j], pairs_[i])) {
            enters.push_back({now[j], TriggerPhase::enter});
            ++now[j].trigger->pairs;
            ++now[j].other->pairs;
            ++j;
        } else {
            stays.push_back({now[j], TriggerPhase::stay});
            ++i;
            ++j;
        }
    }
    pairs_ = std::move(now);
    // Exits are delivered first, then enters, then stays, each group in pair order.
    events_ = std::move(exits);
    events_.insert(events_.end(), enters.begin(), enters.end());
    events_.insert(events_.end(), stays.begin(), stays.end());
}

void BulletWorld::end_pairs(ColliderEntry& entry) {
    if (entry.pairs == 0) return;
    std::vector<TriggerPair> ended;
    // All pairs of this entry are taken out before the first exit is delivered, because the game
    // code may make other colliders leave and so change `pairs_` again.
    std::erase_if(pairs_, [&](const TriggerPair& pair) {
        if (pair.trigger != &entry && pair.other != &entry) return false;
        ended.push_back(pair);
        --pair.trigger->pairs;
        --pair.other->pairs;
        return true;
    });
    for (const TriggerPair& pair : ended)
        app_.world().deliver_trigger(*pair.trigger->collider, *pair.other->collider, 2);
}

void BulletWorld::deliver(World& world) {
    // Moved out first, so the loop runs over a fixed list whatever the game code does. Exits need
    // no check: their pairs have already left `pairs_`, so `end_pairs` cannot deliver them a
    // second time.
    const std::vector<TriggerEvent> events = std::move(events_);
    events_.clear();
    for (const TriggerEvent& event : events) {
        const TriggerPair& pair = event.pair;
        if (event.phase != TriggerPhase::exit) {
            // An exit delivered meanwhile (a side switched off by an earlier event) ends it.
            if (pair.trigger->retired || pair.other->retired) continue;
            if (!std::binary_search(pairs_.begin(), pairs_.end(), pair, pair_less)) continue;
        }
        world.deliver_trigger(*pair.trigger->collider, *pair.other->collider, static_cast<int>(event.phase));
    }
}

// ---- rigid body state ------------------------------------------------------------------

Vec3 BulletWorld::velocity(BodyEntry& body) {
    // A speed that still waits for `rebuild` comes first, so a caller reads back what it has just
    // set.
    if (body.velocity) return *body.velocity;
    return body.body ? to_vec(body.body->getLinearVelocity()) : Vec3(0);
}

void BulletWorld::set_velocity(BodyEntry& body, const Vec3& velocity) {
    if (body.dirty || !body.body) {
        body.velocity = velocity;
        return;
    }
    body.body->setLinearVelocity(to_bt(velocity));
    wake(body);
}

Vec3 BulletWorld::angular_velocity(BodyEntry& body) {
    if (body.angular_velocity) return *body.angular_velocity;
    return body.body ? to_vec(body.body->getAngularVelocity()) : Vec3(0);
}

void BulletWorld::set_angular_velocity(BodyEntry& body, const Vec3& velocity) {
    if (body.dirty || !body.body) {
        body.angular_velocity = velocity;
        return;
    }
    body.body->setAngularVelocity(to_bt(velocity));
    wake(body);
}

Vec3 BulletWorld::center_of_mass(BodyEntry& body) {
    // The offset is worked out in `rebuild`, so waiting changes to the solids must be built first.
    flush();
    const Transform& t = body.rigidbody->transform();
    return t.position() + t.rotation() * body.center_of_mass;
}

bool BulletWorld::sleeping(BodyEntry& body) { return body.body && body.body->getActivationState() == ISLAND_SLEEPING; }

void BulletWorld::set_sleeping(BodyEntry& body, bool sleeping) {
    flush();
    if (!body.body || body.motion != Motion::dynamic) return;
    if (sleeping) {
        body.body->setLinearVelocity(btVector3(0, 0, 0));
        body.body->setAngularVelocity(btVector3(0, 0, 0));
        body.body->setActivationState(ISLAND_SLEEPING);
    } else {
        wake(body);
    }
}

Vec3 BulletWorld::gravity() const { return to_vec(world_.getGravity()); }

void BulletWorld::set_gravity(const Vec3& gravity) {
    world_.setGravity(to_bt(gravity));
    for (auto& body : bodies_)
        if (body->body && !body->retired && body->use_gravity) {
            body->body->setGravity(to_bt(gravity));
            wake(*body);
        }
}

} // namespace engine::physics_detail
