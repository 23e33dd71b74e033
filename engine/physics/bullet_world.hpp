// The Bullet side of the physics world, private to engine/physics: the entries that tie
// colliders and rigid bodies to Bullet objects, the sync of transforms around each step,
// trigger pairs and queries.
#pragma once

#include "engine/physics/collider.hpp"
#include "engine/physics/joint.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine::physics_detail {

enum class Motion { fixed, kinematic, dynamic };

// What a Bullet object's user pointer is: a ColliderEntry or a BodyEntry.
inline constexpr int collider_tag = 1;
inline constexpr int body_tag = 2;

// An object's world pose as the physics world last saw it.
struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    bool operator==(const Pose&) const = default;
};

// The newest transform stamp from an object up to its root when its pose was last worked
// out: while none there is newer, the pose is the same, and working it out again is skipped.
struct PoseSource {
    std::uint64_t stamp = 0;
    bool known = false;
    bool same(const Object& object) const;
    void take(const Object& object);
    void forget() { known = false; }
};

// Works out world poses to the bit as the objects' transforms do, keeping the last parent's
// world matrix and rotation for the objects after it: a zombie's limbs share a parent, the
// zombies of a wave another, and the matrices up a deep hierarchy are most of a pose's cost.
// One reader serves one pass over the entries, in which no object goes away.
class PoseReader {
public:
    Pose read(const Object& object);

private:
    const Object* parent_ = nullptr;
    std::uint64_t stamp_ = 0;
    Mat4 parent_to_world_{1.0f};
    Quat parent_rotation_{1, 0, 0, 0};
};

struct BodyEntry;

struct ColliderEntry {
    BulletWorld* owner = nullptr;
    Collider* collider = nullptr; // still valid while retired, until the next step frees the entry
    std::uint64_t id = 0;
    BodyEntry* body = nullptr;
    ColliderShape shape;
    bool trigger = false;
    Pose pose;
    PoseSource source; // of `pose`, when it is known
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btCollisionShape> bt_shape;
    // Static colliders and triggers have a Bullet object of their own; a body's solid
    // colliders make up its shape.
    std::unique_ptr<btCollisionObject> object;
    int pairs = 0;
    bool pending = true; // joined, not yet built
    bool refused = false;
    bool retired = false;
};

struct BodyEntry {
    BulletWorld* owner = nullptr;
    Rigidbody* rigidbody = nullptr;
    std::uint64_t id = 0;
    int depth = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> own_shape; // a compound or an empty shape
    std::vector<ColliderEntry*> solids;          // in the order of the compound's children
    std::vector<ColliderEntry*> triggers;
    Vec3 center_of_mass{0, 0, 0}; // from the object's position, in world axes turned by its rotation
    Pose pose;
    PoseSource source; // of `pose`, when it is known
    Motion motion = Motion::dynamic;
    float mass = 1;
    float drag = -1;
    float angular_drag = -1;
    bool use_gravity = true;
    Vec3 force{0, 0, 0};
    Vec3 torque{0, 0, 0};
    Vec3 impulse{0, 0, 0};
    std::optional<Vec3> velocity; // held while no built body holds it
    std::optional<Vec3> angular_velocity;
    bool dirty = true;
    bool retired = false;
    bool pushed = false;      // waits in the world's list of bodies with forces to apply
    bool maybe_awake = false; // in the world's list of dynamic bodies that may be awake
    bool writing = false;     // in this step's list of poses to write back
};

// A joint and the constraint that holds it while both its bodies are built and one moves.
struct JointEntry {
    BulletWorld* owner = nullptr;
    Joint* joint = nullptr;
    BodyEntry* own = nullptr;       // the joint's object's body
    BodyEntry* connected = nullptr; // none when joined to the world
    std::unique_ptr<btTypedConstraint> constraint;
    bool reported = false; // its set-up error has been logged
};

enum class TriggerPhase { enter = 0, stay = 1, exit = 2 };

struct TriggerPair {
    ColliderEntry* trigger;
    ColliderEntry* other;
};

struct TriggerEvent {
    TriggerPair pair;
    TriggerPhase phase;
};

// Bullet's world, noting which dynamic bodies it leaves awake after each step, in the loop
// over moving bodies that it runs for motion states anyway (the engine uses none).
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void synchronizeMotionStates() override;
    std::vector<BodyEntry*> awake;
};

class BulletWorld {
public:
    explicit BulletWorld(Application& app);
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void join(Collider& collider);
    void leave(Collider& collider);
    void join(Rigidbody& body);
    void leave(Rigidbody& body);
    void join(Joint& joint);
    void leave(Joint& joint);

    void step(float seconds);
    void deliver(World& world);
    void sync_transforms();
    // Builds what joined or changed since the last step or query.
    void flush();

    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float max_distance, LayerMask mask, bool triggers);
    std::vector<RaycastHit> raycast_all(const Vec3& origin, const Vec3& direction, float max_distance, LayerMask mask, bool triggers);
    std::optional<RaycastHit> sphere_cast(const Vec3& origin, float radius, const Vec3& direction, float max_distance, LayerMask mask,
                                          bool triggers);
    std::vector<Collider*> overlap_sphere(const Vec3& center, float radius, LayerMask mask, bool triggers);
    void ignore(Collider& a, Collider& b, bool ignore);
    std::vector<StaticGeometry> static_geometry(LayerMask mask);

    Vec3 gravity() const;
    void set_gravity(const Vec3& gravity);
    std::uint64_t step_count() const { return steps_; }

    // Rigid body state, for Rigidbody.
    Vec3 velocity(BodyEntry& body);
    void set_velocity(BodyEntry& body, const Vec3& velocity);
    Vec3 angular_velocity(BodyEntry& body);
    void set_angular_velocity(BodyEntry& body, const Vec3& velocity);
    Vec3 center_of_mass(BodyEntry& body);
    bool sleeping(BodyEntry& body);
    void set_sleeping(BodyEntry& body, bool sleeping);
    // Forces, torques or impulses were added to the body for the next step.
    void note_pushed(BodyEntry& body);

    // For the broadphase filter and Bullet's compound callbacks.
    static bool ignored(const ColliderEntry& a, const ColliderEntry& b);
    static bool has_ignores(const ColliderEntry& entry);
    ColliderEntry* resolve(const btCollisionObject* object, int child) const;
    // Whether a query on `mask` can report anything of the object, before its shape is tested.
    static bool queryable(const btCollisionObject& object, LayerMask mask, bool triggers);
    // For the dispatcher: records which colliders of `other` the trigger overlaps, without a
    // contact manifold; false leaves the pair to Bullet's own collision algorithms.
    bool sense(const btCollisionObject& trigger, const btCollisionObject& other, bool needed);

private:
    void make_pending(ColliderEntry& entry);
    void detach(ColliderEntry& entry);
    void build(ColliderEntry& entry);
    void add_own_object(ColliderEntry& entry);
    void rebuild(BodyEntry& body);
    void apply_settings(BodyEntry& body);
    struct Filter {
        int group;
        int mask;
    };
    Filter filter_of(const btCollisionObject& object) const;
    void refresh_filter(btCollisionObject& object);
    void adopt_colliders(Object& object, BodyEntry& body, bool root, std::vector<ColliderEntry*>& out);
    BodyEntry* nearest_body(const Collider& collider) const;
    void sync_pose(BodyEntry& body, PoseReader& reader);
    void sync_pose(ColliderEntry& entry, PoseReader& reader);
    // Wakes a built body and keeps it in mind for the next write-back.
    void wake(BodyEntry& body);
    void note_maybe_awake(BodyEntry& body);
    void apply_forces();
    void write_back();
    void update_pairs();
    void end_pairs(ColliderEntry& entry);
    void free_retired();
    void build_joints();
    void build(JointEntry& entry);
    void unhook(JointEntry& entry);
    // Takes the constraints off a body that is rebuilt or leaves; they are built again on the next flush.
    void release_joints(BodyEntry& body);
    void report(JointEntry& entry, const std::string& problem);
    // The pair filter is only needed once a body carries a trigger or a collider ignores another;
    // until then the broadphase's own bit test decides.
    void install_filter();

    Application& app_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    DynamicsWorld world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::vector<std::unique_ptr<ColliderEntry>> colliders_; // in join order
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<std::unique_ptr<JointEntry>> joints_; // in join order, so constraints are solved in a fixed order
    std::vector<ColliderEntry*> pending_;
    // Per-step lists, so that a step visits only the bodies it has to: those with forces to
    // apply, the dynamic ones that may be awake, and the ones whose pose is written back.
    std::vector<BodyEntry*> pushed_;
    std::vector<BodyEntry*> maybe_awake_;
    std::vector<BodyEntry*> awake_before_step_;
    std::vector<TriggerPair> pairs_; // by trigger, then other, in join order
    std::vector<TriggerEvent> events_;
    std::vector<TriggerPair> sensed_; // trigger overlaps found in this step's collision pass
    std::uint64_t next_id_ = 1;
    std::uint64_t steps_ = 0;
    bool structure_dirty_ = false;
    bool has_retired_ = false;
    bool filter_installed_ = false;
};

} // namespace engine::physics_detail
