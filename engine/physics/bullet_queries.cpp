// Queries against the Bullet world: rays, sphere casts, overlaps, ignored pairs and the
// static geometry that navigation reads.
#include "engine/physics/bullet_convert.hpp"
#include "engine/physics/bullet_world.hpp"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

// Bullet wants finite ends; this is far beyond any level.
constexpr float longest_query = 1e5f;

// Answers rays, sphere casts and overlaps against the Bullet world, keeps the lists of colliders
// that ignore each other, and hands out static colliders as triangles. A query with usable input
// first flushes waiting structure changes, then runs a Bullet test whose callback filters twice:
// roughly for each broadphase proxy, then with `accepts` on the exact collider that `resolve`
// finds for the hit. The second check is needed because the solids of a body share one Bullet
// object but may differ in layer.
bool accepts(const ColliderEntry* entry, LayerMask mask, bool triggers) {
    return entry && !entry->retired && !entry->pending && !entry->refused && mask.contains(entry->collider->layer()) &&
           (triggers || !entry->trigger);
}

// Bullet keeps the collision object itself in the proxy's client pointer, which is what makes this
// cast valid.
bool queryable(const btBroadphaseProxy* proxy, LayerMask mask, bool triggers) {
    return BulletWorld::queryable(*static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
}

// For a compound shape Bullet puts the child's number in `m_triangleIndex`; a lone convex shape
// comes without info and gives -1. For a mesh it is a triangle number, which `resolve` does not
// look at because the object is tagged as a collider.
int child_index(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const BulletWorld& world, const btVector3& from, const btVector3& to, LayerMask mask, bool triggers)
        : ClosestRayResultCallback(from, to), world(world), mask(mask), triggers(triggers) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normal_in_world) override {
        ColliderEntry* entry = world.resolve(result.m_collisionObject, child_index(result.m_localShapeInfo));
        // Handing back the unchanged fraction makes Bullet carry on as if nothing was hit, so a
        // refused collider does not hide one behind it.
        if (!accepts(entry, mask, triggers)) return m_closestHitFraction;
        hit = entry;
        // The base class stores point and normal and lowers `m_closestHitFraction`, so Bullet then
        // reports only nearer hits and `hit` ends as the nearest.
        return ClosestRayResultCallback::addSingleResult(result, normal_in_world);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return queryable(proxy, mask, triggers); }
    const BulletWorld& world;
    LayerMask mask;
    bool triggers;
    ColliderEntry* hit = nullptr;
};

// Leaves `m_closestHitFraction` at its starting 1, so Bullet goes on reporting up to the ray's
// end. Hits arrive in no useful order, and a mesh can add one for each triangle crossed.
struct AllRays : btCollisionWorld::RayResultCallback {
    struct Hit {
        ColliderEntry* entry;
        float fraction;
        btVector3 normal;
    };
    AllRays(const BulletWorld& world, LayerMask mask, bool triggers) : world(world), mask(mask), triggers(triggers) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normal_in_world) override {
        ColliderEntry* entry = world.resolve(result.m_collisionObject, child_index(result.m_localShapeInfo));
        if (!accepts(entry, mask, triggers)) return m_closestHitFraction;
        m_collisionObject = result.m_collisionObject;
        // A normal given in the object's own space needs only the rotation, as a direction has no
        // position.
        const btVector3 normal =
            normal_in_world ? result.m_hitNormalLocal : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hits.push_back({entry, result.m_hitFraction, normal});
        return m_closestHitFraction;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return queryable(proxy, mask, triggers); }
    const BulletWorld& world;
    LayerMask mask;
    bool triggers;
    std::vector<Hit> hits;
};

// The counterpart of `ClosestRay` for a moving convex shape, with the same rule for refused
// colliders.
struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const BulletWorld& world, const btVector3& from, const btVector3& to, LayerMask mask, bool triggers)
        : ClosestConvexResultCallback(from, to), world(world), mask(mask), triggers(triggers) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normal_in_world) override {
        ColliderEntry* entry = world.resolve(result.m_hitCollisionObject, child_index(result.m_localShapeInfo));
        if (!accepts(entry, mask, triggers)) return m_closestHitFraction;
        hit = entry;
        return ClosestConvexResultCallback::addSingleResult(result, normal_in_world);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return queryable(proxy, mask, triggers); }
    const BulletWorld& world;
    LayerMask mask;
    bool triggers;
    ColliderEntry* hit = nullptr;
};

// Collects the collider behind each contact point. One collider can touch at several points, so
// `found` may hold duplicates until `overlap_sphere` removes them.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    Overlaps(const BulletWorld& world, const btCollisionObject& probe, LayerMask mask, bool triggers)
        : world(world), probe(probe), mask(mask), triggers(triggers) {}
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int, const btCollisionObjectWrapper* b, int,
                             int) override {
        // The probe can be on either side, so the other one is picked by comparing; its `m_index`
        // is the child's number when the shape is a compound.
        const btCollisionObjectWrapper* other = a->getCollisionObject() == &probe ? b : a;
        ColliderEntry* entry = world.resolve(other->getCollisionObject(), other->m_index);
        if (accepts(entry, mask, triggers)) found.push_back(entry);
        return 0;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return queryable(proxy, mask, triggers); }
    const BulletWorld& world;
    const btCollisionObject& probe;
    LayerMask mask;
    bool triggers;
    std::vector<ColliderEntry*> found;
};

// The ray's far end, or nothing when the direction has no length.
std::optional<Vec3> ray_end(const Vec3& origin, const Vec3& direction, float max_distance, Vec3& unit, float& length) {
    const float norm = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(norm > 1e-6f) || !(max_distance > 0)) return std::nullopt;
    unit = direction / norm;
    // An infinite distance is cut to a finite one here. Hit fractions refer to this length, so
    // callers must multiply by it and not by `max_distance`.
    length = std::min(max_distance, longest_query);
    return origin + unit * length;
}

RaycastHit make_hit(ColliderEntry* entry, const btVector3& point, const btVector3& normal, float distance) {
    return {entry->collider, to_vec(point), glm::normalize(to_vec(normal)), distance};
}

void add_box(StaticGeometry& out, const Mat4& to_world, const Vec3& center, const Vec3& half) {
    // Indices count from the vertices already in `out`, so a box can be added behind other
    // geometry.
    const int base = static_cast<int>(out.vertices.size());
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of `corner` choose the sides: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
        // (binary 101) is +x, -y, +z.
        const Vec3 local = center + Vec3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y, corner & 4 ? half.z : -half.z);
        out.vertices.push_back(Vec3(to_world * Vec4(local, 1)));
    }
    // Each face as a loop of corners, counter-clockwise seen from outside.
    static constexpr int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Splits each loop of four into two triangles with the same winding: 0, 2, 3, 1 gives 0 2 3
    // and 0 3 1.
    for (const auto& f : faces)
        for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]})
            out.indices.push_back(base + k);
}

} // namespace

// A body passes if at least one of its solids would, since its single Bullet object stands for
// them all; a body without solids and an object with neither tag are refused.
bool BulletWorld::queryable(const btCollisionObject& object, LayerMask mask, bool triggers) {
    if (object.getUserIndex() == collider_tag) return accepts(static_cast<const ColliderEntry*>(object.getUserPointer()), mask, triggers);
    if (object.getUserIndex() != body_tag) return false;
    const auto& solids = static_cast<const BodyEntry*>(object.getUserPointer())->solids;
    return std::any_of(solids.begin(), solids.end(), [&](const ColliderEntry* entry) { return accepts(entry, mask, triggers); });
}

std::optional<RaycastHit> BulletWorld::raycast(const Vec3& origin, const Vec3& direction, float max_distance, LayerMask mask,
                                               bool triggers) {
    Vec3 unit{0, 0, 0};
    float length = 0;
    const auto end = ray_end(origin, direction, max_distance, unit, length);
    if (!end) return std::nullopt;
    // Brings in colliders and bodies that joined or changed since the last flush. It does not
    // compare transforms; `sync_transforms` does that.
    flush();
    ClosestRay callback(*this, to_bt(origin), to_bt(*end), mask, triggers);
    world_.rayTest(to_bt(origin), to_bt(*end), callback);
    if (!callback.hit) return std::nullopt;
    // A fraction of 0.2 on a ray of length 50 is a distance of 10.
    return make_hit(callback.hit, callback.m_hitPointWorld, callback.m_hitNormalWorld, callback.m_closestHitFraction * length);
}

std::vector<RaycastHit> BulletWorld::raycast_all(const Vec3& origin, const Vec3& direction, float max_distance, LayerMask mask,
                                                 bool triggers) {
    Vec3 unit{0, 0, 0};
    float length = 0;
    const auto end = ray_end(origin, direction, max_distance, unit, length);
    if (!end) return {};
    flush();
    AllRays callback(*this, mask, triggers);
    world_.rayTest(to_bt(origin), to_bt(*end), callback);
    // Sorts nearest first; hits at equal distance keep the order in which Bullet reported them.
    std::stable_sort(callback.hits.begin(), callback.hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    std::vector<RaycastHit> hits;
    for (const auto& hit : callback.hits) {
        const float distance = hit.fraction * length;
        // `AllRays` stores no hit point, so it is computed from the distance along the ray.
        hits.push_back(make_hit(hit.entry, to_bt(origin + unit * distance), hit.normal, distance));
    }
    return hits;
}

std::optional<RaycastHit> BulletWorld::sphere_cast(const Vec3& origin, float radius, const Vec3& direction, float max_distance,
                                                   LayerMask mask, bool triggers) {
    Vec3 unit{0, 0, 0};
    float length = 0;
    const auto end = ray_end(origin, direction, max_distance, unit, length);
    if (!end || !(radius > 0)) return std::nullopt;
    flush();
    const btSphereShape sphere(radius);
    ClosestSweep callback(*this, to_bt(origin), to_bt(*end), mask, triggers);
    const btQuaternion still(0, 0, 0, 1);
    world_.convexSweepTest(&sphere, btTransform(still, to_bt(origin)), btTransform(still, to_bt(*end)), callback);
    if (!callback.hit) return std::nullopt;
    // The distance is how far the sphere's centre travelled, not how far away the contact is:
    // radius 1 towards a wall 10 away gives about 9.
    return make_hit(callback.hit, callback.m_hitPointWorld, callback.m_hitNormalWorld, callback.m_closestHitFraction * length);
}

std::vector<Collider*> BulletWorld::overlap_sphere(const Vec3& center, float radius, LayerMask mask, bool triggers) {
    if (!(radius > 0)) return {};
    flush();
    btSphereShape sphere(radius);
    // A temporary object that is never added to the world; `contactTest` only needs its shape and
    // transform.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), to_bt(center)));
    Overlaps callback(*this, probe, mask, triggers);
    world_.contactTest(&probe, callback);
    // Sorting by id brings duplicates together for `unique` and returns colliders in the order
    // they joined, not by memory address.
    std::sort(callback.found.begin(), callback.found.end(), [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
    callback.found.erase(std::unique(callback.found.begin(), callback.found.end()), callback.found.end());
    std::vector<Collider*> colliders;
    colliders.reserve(callback.found.size());
    for (ColliderEntry* entry : callback.found)
        colliders.push_back(entry->collider);
    return colliders;
}

void BulletWorld::ignore(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    // Looking in one list is enough, because both lists are changed together below and stay
    // mirrored.
    const bool known = std::find(a.ignored_.begin(), a.ignored_.end(), &b) != a.ignored_.end();
    if (known == ignore) return;
    if (ignore) {
        a.ignored_.push_back(&b);
        b.ignored_.push_back(&a);
    } else {
        std::erase(a.ignored_, &b);
        std::erase(b.ignored_, &a);
    }
    // Colliders still waiting get their Bullet objects first, so that there is something to
    // refresh below.
    flush();
    install_filter();
    for (Collider* side : {&a, &b}) {
        ColliderEntry* entry = side->entry_;
        if (!entry || entry->pending || entry->refused) continue;
        // A static collider or a trigger has its own object; a solid on a body has none, so the
        // whole body's filter is refreshed.
        btCollisionObject* object = entry->object ? entry->object.get() : entry->body ? entry->body->body.get() : nullptr;
        if (object) refresh_filter(*object);
    }
}

std::vector<StaticGeometry> BulletWorld::static_geometry(LayerMask mask) {
    flush();
    std::vector<StaticGeometry> shapes;
    for (const auto& entry : colliders_) {
        // Whatever hangs on a body can move, and triggers block nothing, so both are left out.
        if (entry->retired || entry->pending || entry->refused || entry->body || entry->trigger) continue;
        const Collider& collider = *entry->collider;
        if (!mask.contains(collider.layer())) continue;
        const Mat4 to_world = collider.object().transform().local_to_world();
        const ColliderShape& shape = entry->shape;
        StaticGeometry geometry;
        geometry.collider = &collider;
        switch (shape.kind) {
        case ColliderShape::Kind::box:
            add_box(geometry, to_world, shape.center, shape.size * 0.5f);
            break;
        case ColliderShape::Kind::sphere:
            // A sphere is handed out as the box around it, so it takes up more room at the corners
            // than the real shape.
            add_box(geometry, to_world, shape.center, Vec3(shape.radius));
            break;
        case ColliderShape::Kind::capsule: {
            Vec3 half(shape.radius);
            // Half the height is never less than the radius: height 2 and radius 0.5 along y give
            // half sizes 0.5, 1, 0.5, while height 1 with radius 1 gives 1 on every side.
            half[static_cast<int>(shape.axis)] = std::max(shape.height * 0.5f, shape.radius);
            add_box(geometry, to_world, shape.center, half);
            break;
        }
        case ColliderShape::Kind::mesh:
            for (const Vec3& v : shape.mesh->vertices)
                geometry.vertices.push_back(Vec3(to_world * Vec4(v, 1)));
            // The indices can be copied unchanged, as this geometry's vertex list was empty before
            // the mesh went in.
            geometry.indices = shape.mesh->indices;
            break;
        }
        shapes.push_back(std::move(geometry));
    }
    return shapes;
}

} // namespace engine::physics_detail
