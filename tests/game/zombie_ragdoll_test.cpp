// A killed zombie falls as one body: its parts are joined, and after the fall every part is
// within its joint's reach of the part it hangs from, whether a shot or a blast killed it.
#include "zombie_scene.hpp"

#include "engine/physics/box_collider.hpp"
#include "engine/physics/cone_twist_joint.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/rigidbody.hpp"

#include <algorithm>
#include <functional>

namespace {

using engine::Vec3;

// How far past a limit, in degrees, and off its anchor, in units, a part may rest.
constexpr float limit_slack = 3;
constexpr float anchor_slack = 0.05f;

std::vector<engine::Joint*> joints_in(engine::Object& root) {
    std::vector<engine::Joint*> found;
    std::function<void(engine::Object&)> walk = [&](engine::Object& o) {
        for (engine::Joint* joint : o.get_all<engine::Joint>())
            found.push_back(joint);
        for (engine::Object* child : o.children())
            walk(*child);
    };
    walk(root);
    return found;
}

class ZombieRagdoll : public test::ZombieScene {
protected:
    ZombieRagdoll() {
        engine::Object& ground = app.world().create("ground");
        ground.transform().set_position({0, -0.5f, 0});
        ground.add<engine::BoxCollider>().size = {200, 1, 200};
    }

    static void expect_within_reach(engine::Joint& joint) {
        SCOPED_TRACE(joint.object().name());
        EXPECT_TRUE(joint.has_rest_pose());
        EXPECT_LT(joint.anchor_gap(), anchor_slack);
        if (const auto* hinge = dynamic_cast<const engine::HingeJoint*>(&joint)) {
            EXPECT_GT(hinge->angle(), hinge->low_limit - limit_slack);
            EXPECT_LT(hinge->angle(), hinge->high_limit + limit_slack);
            EXPECT_LT(hinge->swing_degrees(), limit_slack) << "a hinge bends about its axis only";
        } else if (const auto* cone = dynamic_cast<const engine::ConeTwistJoint*>(&joint)) {
            EXPECT_LT(cone->swing_degrees(), cone->swing_limit + limit_slack);
            EXPECT_LT(std::abs(cone->twist_degrees()), cone->twist_limit + limit_slack);
        }
    }
};

TEST_F(ZombieRagdoll, EveryPartIsWithinItsJointsReachOfItsParentFiveSecondsAfterTheKill) {
    engine::Object& p = player({0, 1, -50});
    state().i_totSoldier = 100;
    const struct {
        const char* label;
        const char* kind;
        bool blast;
        std::size_t joints; // every part but the hips hangs from another
    } cases[] = {
        {"a ragdoll shot in the chest", ragdoll, false, 6},
        {"a ragdoll in a blast", ragdoll, true, 6},
        {"a walker shot in the chest", "zm_walker", false, 6},
        {"a follower in a blast", "zm_follower", true, 6},
        {"a late riser shot in the chest", "zm_riser_late", false, 6},
        {"a dead body left by a shot", replaced, false, 2},
        {"a dead body left by a blast", replaced, true, 2},
    };
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        x += 12;
        CharacterDamage& z = zombie(c.kind, {x, 0, 0});
        run(frame_seconds);
        LocationDamage& chest = part(z, "Chest");
        const Vec3 from = c.blast ? Vec3(x + 1, 0.3f, -1) : Vec3(x, 1.3f, -5);
        shoot(chest, 500, from, &p, c.blast);
        // A zombie replaced by a dead body is gone from here on.
        const bool replaced_by_body = z.dead_body() != nullptr;
        engine::Object& body = replaced_by_body ? *z.dead_body() : z.object();
        run(5);

        const std::vector<engine::Joint*> joints = joints_in(body);
        EXPECT_EQ(joints.size(), c.joints);
        for (engine::Joint* joint : joints)
            expect_within_reach(*joint);
        engine::Transform* torso = body.transform().find(replaced_by_body ? "Chest" : "model/Chest");
        ASSERT_NE(torso, nullptr);
        EXPECT_LT(torso->position().y, 0.6f) << "it lies on the ground";
        for (engine::Joint* joint : joints)
            EXPECT_LT(engine::distance(joint->transform().position(), torso->position()), 1.2f)
                << joint->object().name() << " stays with the body";
        app.world().destroy(body);
        run(frame_seconds);
    }
}

} // namespace
