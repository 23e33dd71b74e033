// Cost of a physics frame in a scene other engines can build too: N kinematic capsule agents
// walking closed loops of 4 waypoints across a 100 x 100 floor through 16 box trigger zones,
// at a fixed 60 Hz, once through the engine and once as a bare Bullet loop.
#include "engine/application.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"

#include <benchmark/benchmark.h>
#if !__has_include(<btBulletCollisionCommon.h>)
#error "the bare Bullet loop needs Bullet's headers: link PkgConfig::BULLET into zm_bench in CMakeLists.txt"
#endif
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

namespace {

using engine::Vec3;

constexpr double frame_seconds = 1.0 / 60.0;
constexpr float physics_step = 0.02f;
constexpr float floor_half = 50;
constexpr float agent_radius = 0.4f;
constexpr float agent_height = 1.8f;
constexpr float zone_side = 8;
constexpr float zone_height = 4;
constexpr float top_speed = 3.5f;

struct AgentPlan {
    std::array<Vec3, 4> waypoints;
    float speed;
};

// The same seeded agents for both loops.
std::vector<AgentPlan> plan_agents(int count) {
    std::mt19937 random(20240607);
    std::uniform_real_distribution<float> across(-floor_half + 2, floor_half - 2);
    std::uniform_real_distribution<float> pace(1.0f, top_speed);
    std::vector<AgentPlan> plans(count);
    for (AgentPlan& plan : plans) {
        for (Vec3& point : plan.waypoints)
            point = {across(random), agent_height / 2, across(random)};
        plan.speed = pace(random);
    }
    return plans;
}

std::vector<Vec3> zone_centres() {
    std::vector<Vec3> centres;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            centres.push_back({-37.5f + 25.0f * i, zone_height / 2, -37.5f + 25.0f * j});
    return centres;
}

// Where an agent is and where it goes next.
struct Walk {
    Vec3 position;
    int next = 1;
    void advance(const AgentPlan& plan, float seconds) {
        float budget = plan.speed * seconds;
        while (budget > 0) {
            const Vec3 target = plan.waypoints[next];
            const float gap = glm::length(target - position);
            if (gap > budget) {
                position += (target - position) * (budget / gap);
                return;
            }
            position = target;
            budget -= gap;
            next = (next + 1) % 4;
        }
    }
};

// ---- through the engine ----------------------------------------------------------------

struct EnterCount {
    long enters = 0;
};

class WaypointWalker : public engine::Component {
public:
    static constexpr std::string_view type_name = "BenchWaypointWalker";
    const AgentPlan* plan = nullptr;
    Walk walk;
    void update() override {
        walk.advance(*plan, app().time().delta_time());
        transform().set_position(walk.position);
    }
};

class ZoneCounter : public engine::Component {
public:
    static constexpr std::string_view type_name = "BenchZoneCounter";
    void on_trigger_enter(engine::Collider&) override { ++app().class_wide<EnterCount>().enters; }
};

engine::ApplicationConfig headless_config() {
    engine::ApplicationConfig config;
    config.memory_store = true;
    config.persistent_dir = std::filesystem::temp_directory_path() / "zm-bench-unused";
    config.log_sink = [](engine::LogType, const std::string&) {};
    return config;
}

void build_engine_scene(engine::Application& app, const std::vector<AgentPlan>& plans) {
    engine::World& world = app.world();
    auto floor = world.make_detached("floor");
    floor->transform().set_position({0, -0.5f, 0});
    floor->add<engine::BoxCollider>().size = {2 * floor_half, 1, 2 * floor_half};
    world.attach(std::move(floor));
    for (const Vec3& centre : zone_centres()) {
        auto zone = world.make_detached("zone");
        zone->transform().set_position(centre);
        auto& box = zone->add<engine::BoxCollider>();
        box.size = {zone_side, zone_height, zone_side};
        box.is_trigger = true;
        zone->add<ZoneCounter>();
        world.attach(std::move(zone));
    }
    for (const AgentPlan& plan : plans) {
        auto agent = world.make_detached("agent");
        agent->transform().set_position(plan.waypoints[0]);
        auto& capsule = agent->add<engine::CapsuleCollider>();
        capsule.radius = agent_radius;
        capsule.height = agent_height;
        agent->add<engine::Rigidbody>().is_kinematic = true;
        auto& walker = agent->add<WaypointWalker>();
        walker.plan = &plan;
        walker.walk.position = plan.waypoints[0];
        world.attach(std::move(agent));
    }
}

void BM_EngineAgents(benchmark::State& state) {
    const int agents = static_cast<int>(state.range(0));
    const int frames = static_cast<int>(state.range(1));
    const std::vector<AgentPlan> plans = plan_agents(agents);
    double seconds = 0;
    long enters = 0;
    for (auto _ : state) {
        engine::Application app(headless_config());
        build_engine_scene(app, plans);
        app.frame(0); // starts and builds the physics world outside the timed frames
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f)
            app.frame(frame_seconds);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        enters = app.class_wide<EnterCount>().enters;
    }
    state.counters["frame_us"] = benchmark::Counter(seconds * 1e6 / (static_cast<double>(frames) * state.iterations()));
    state.counters["enters"] = benchmark::Counter(static_cast<double>(enters));
}
BENCHMARK(BM_EngineAgents)
    ->Args({100, 600})
    ->Args({1000, 600})
    ->Args({4000, 300})
    ->Args({10000, 150})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- the bare Bullet loop --------------------------------------------------------------

class BareBullet {
public:
    explicit BareBullet(const std::vector<AgentPlan>& plans)
        : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_), plans_(plans) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
        floor_shape_ = std::make_unique<btBoxShape>(btVector3(floor_half, 0.5f, floor_half));
        add_static(*floor_shape_, {0, -0.5f, 0}, false, floor_group, dynamic_group);
        zone_shape_ = std::make_unique<btBoxShape>(btVector3(zone_side / 2, zone_height / 2, zone_side / 2));
        for (const Vec3& centre : zone_centres())
            add_static(*zone_shape_, centre, true, zone_group, agent_group);
        agent_shape_ = std::make_unique<btCapsuleShape>(agent_radius, agent_height - 2 * agent_radius);
        for (const AgentPlan& plan : plans_) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, agent_shape_.get());
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), to_bt(plan.waypoints[0])));
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
            world_.addRigidBody(body.get(), agent_group, zone_group);
            agents_.push_back(std::move(body));
            walks_.push_back({plan.waypoints[0]});
        }
    }
    ~BareBullet() {
        for (auto& body : agents_)
            world_.removeRigidBody(body.get());
        for (auto& object : statics_)
            world_.removeCollisionObject(object.get());
    }

    void frame(double seconds) {
        accumulator_ += seconds;
        while (accumulator_ + 1e-9 >= physics_step) {
            accumulator_ -= physics_step;
            step();
        }
        for (std::size_t i = 0; i < agents_.size(); ++i) {
            walks_[i].advance(plans_[i], static_cast<float>(seconds));
            agents_[i]->setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), to_bt(walks_[i].position)));
        }
    }

    long enters() const { return enters_; }

private:
    static constexpr int floor_group = 1 << 6;
    static constexpr int zone_group = 1 << 7;
    static constexpr int agent_group = 1 << 8;
    static constexpr int dynamic_group = 1 << 9;

    static btVector3 to_bt(const Vec3& v) { return {v.x, v.y, v.z}; }

    void add_static(btCollisionShape& shape, const Vec3& position, bool trigger, int group, int mask) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), to_bt(position)));
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        object->setActivationState(ISLAND_SLEEPING);
        world_.addCollisionObject(object.get(), group, mask);
        statics_.push_back(std::move(object));
    }

    void step() {
        world_.stepSimulation(physics_step, 0, physics_step);
        std::vector<std::pair<const void*, const void*>> now;
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
            const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(i);
            for (int k = 0; k < manifold->getNumContacts(); ++k)
                if (manifold->getContactPoint(k).getDistance() <= 0) {
                    now.emplace_back(manifold->getBody0(), manifold->getBody1());
                    break;
                }
        }
        std::sort(now.begin(), now.end());
        std::vector<std::pair<const void*, const void*>> entered;
        std::set_difference(now.begin(), now.end(), pairs_.begin(), pairs_.end(), std::back_inserter(entered));
        enters_ += static_cast<long>(entered.size());
        pairs_ = std::move(now);
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    const std::vector<AgentPlan>& plans_;
    std::unique_ptr<btCollisionShape> floor_shape_, zone_shape_, agent_shape_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> agents_;
    std::vector<Walk> walks_;
    std::vector<std::pair<const void*, const void*>> pairs_;
    double accumulator_ = 0;
    long enters_ = 0;
};

void BM_BareBulletAgents(benchmark::State& state) {
    const int agents = static_cast<int>(state.range(0));
    const int frames = static_cast<int>(state.range(1));
    const std::vector<AgentPlan> plans = plan_agents(agents);
    double seconds = 0;
    long enters = 0;
    for (auto _ : state) {
        BareBullet bullet(plans);
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f)
            bullet.frame(frame_seconds);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        enters = bullet.enters();
    }
    state.counters["frame_us"] = benchmark::Counter(seconds * 1e6 / (static_cast<double>(frames) * state.iterations()));
    state.counters["enters"] = benchmark::Counter(static_cast<double>(enters));
}
BENCHMARK(BM_BareBulletAgents)
    ->Args({100, 600})
    ->Args({1000, 600})
    ->Args({4000, 300})
    ->Args({10000, 150})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
