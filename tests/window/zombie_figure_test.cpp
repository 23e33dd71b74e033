// Zombie figures: which part is which limb, and how the limbs swing in a walk.
#include "window/render/zombie_figure.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <limits>
#include <set>
#include <tuple>
#include <vector>

namespace {

using window::Limb;
using window::MeshId;

struct Named {
    const char* name;
    Limb limb;
};

class LimbNames : public ::testing::TestWithParam<Named> {};

// A limb needs one side and one kind: "Legs" has no side and "LeftRightArm" has both, so they give
// none. Capitals and underscores make no difference, and more words may follow, as in
// "left_leg_lower".
TEST_P(LimbNames, AreReadFromTheRagdollPartNames) { EXPECT_EQ(window::limb_of(GetParam().name), GetParam().limb); }

INSTANTIATE_TEST_SUITE_P(Parts, LimbNames,
                         ::testing::Values(Named{"LeftArm", Limb::left_arm}, Named{"RightArm", Limb::right_arm},
                                           Named{"LeftLeg", Limb::left_leg}, Named{"RightLeg", Limb::right_leg},
                                           Named{"left_leg_lower", Limb::left_leg}, Named{"Hips", Limb::none}, Named{"Head", Limb::none},
                                           Named{"Chest", Limb::none}, Named{"Legs", Limb::none}, Named{"LeftRightArm", Limb::none}));

TEST(ZombieWalk, LegsSwingAgainstEachOtherAndEachArmAgainstItsLeg) {
    // At this phase the left leg is forward, well away from the middle of the swing, where the
    // signs compared below would tell nothing.
    const float phase = 1.1f;
    // The last argument is the strength of the walk: 1 is a full stride and 0 is standing.
    const float left_leg = window::limb_swing_degrees(Limb::left_leg, phase, 1);
    const float right_leg = window::limb_swing_degrees(Limb::right_leg, phase, 1);
    const float left_arm = window::limb_swing_degrees(Limb::left_arm, phase, 1);
    const float right_arm = window::limb_swing_degrees(Limb::right_arm, phase, 1);
    EXPECT_GT(left_leg, 0);
    EXPECT_FLOAT_EQ(left_leg, -right_leg);
    // Arms swing about a raised position, not about zero. Phase 0 gives that middle, and each arm
    // is compared with it: the left arm is below it while the left leg is forward.
    const float reach = window::limb_swing_degrees(Limb::left_arm, 0, 1);
    EXPECT_LT(left_arm, reach);
    EXPECT_GT(right_arm, reach);
}

TEST(ZombieWalk, AStandingZombieHoldsItsLegsStillAndItsArmsOut) {
    for (const float phase : {0.0f, 0.7f, 2.5f}) {
        EXPECT_FLOAT_EQ(window::limb_swing_degrees(Limb::left_leg, phase, 0), 0);
        EXPECT_FLOAT_EQ(window::limb_swing_degrees(Limb::right_leg, phase, 0), 0);
        EXPECT_GT(window::limb_swing_degrees(Limb::left_arm, phase, 0), 30);
        // A part that is no limb stays still even at full stride.
        EXPECT_FLOAT_EQ(window::limb_swing_degrees(Limb::none, phase, 1), 0);
    }
}

TEST(ZombieWalk, ALegSwungForwardHasItsFootInFrontAndItsHipInPlace) {
    const engine::Vec3 center{0.12f, 0.45f, 0};
    const engine::Vec3 size{0.15f, 0.85f, 0.15f};
    // The matrix maps a unit box, from -0.5 to 0.5 on each axis, onto the part. The turn is about
    // the top of the box, so y 0.5 is the hip and stays at 0.45 + 0.85 / 2 = 0.875.
    const engine::Mat4 m = window::part_matrix(engine::Mat4(1), center, size, 30);
    const engine::Vec3 hip = engine::Vec3(m * engine::Vec4(0, 0.5f, 0, 1));
    const engine::Vec3 foot = engine::Vec3(m * engine::Vec4(0, -0.5f, 0, 1));
    EXPECT_NEAR(hip.y, 0.875f, 1e-5);
    EXPECT_NEAR(hip.z, 0, 1e-5);
    // 0.85 m of leg turned 30 degrees about the hip.
    EXPECT_NEAR(foot.z, 0.425f, 1e-4);
    // The foot hangs 0.85 * cos 30 = 0.736 below the hip, at about 0.139, and positive z is
    // forward.
    EXPECT_NEAR(foot.y, 0.875f - 0.85f * std::cos(glm::radians(30.0f)), 1e-4);
}

TEST(ZombieAttack, ArmsRiseOverTheHeadInTheWindUpSweepDownAsTheBlowComesAndThenWalkAgain) {
    constexpr float walk = 55;
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* label;
        // The three numbers are the share of the wind-up done, the seconds since the blow, with
        // infinity for no blow, and the share of the flinch gone by.
        window::AttackPose pose;
        // Equal bounds demand the exact value, so without an attack the walking angle must come
        // back unchanged.
        float at_least, at_most;
    } cases[] = {
        {"no attack", {0, inf, 0}, walk, walk},
        {"a quarter into the wind-up", {0.25f, inf, 0}, walk + 5, 110},
        {"the wind-up done", {1, inf, 0}, 150, 180},
        {"as the blow sweeps through", {0, 0.14f, 0}, 0, walk - 10},
        {"half a second after it", {0, 0.5f, 0}, walk, walk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const float arm = window::arm_attack_degrees(walk, c.pose);
        EXPECT_GE(arm, c.at_least);
        EXPECT_LE(arm, c.at_most);
    }
    float last = walk;
    // Adding 0.1 piles up rounding, so w may pass 1 and the last step be left out; the finished
    // wind-up has its own case above.
    for (float w = 0.1f; w <= 1.0f; w += 0.1f) {
        const float arm = window::arm_attack_degrees(walk, {w, inf, 0});
        EXPECT_GT(arm, last) << "the arms only go up while it winds up";
        last = arm;
    }
}

TEST(ZombieAttack, AFlinchThrowsTheHeadBackAndLeavesTheLegsWhereTheyStand) {
    const window::AttackPose early{0, std::numeric_limits<float>::infinity(), 0.15f};
    const float lean = window::flinch_lean_degrees(early);
    EXPECT_GT(lean, 8);
    EXPECT_EQ(window::flinch_lean_degrees({}), 0) << "no flinch, no lean";
    // Both ends of the flinch, 0 and 1, must give exactly zero, or the body would jump as it
    // starts or stops.
    EXPECT_EQ(window::flinch_lean_degrees({0, 0, 1}), 0) << "upright again at its end";
    const engine::Vec3 head = engine::Vec3(window::flinch_matrix(lean) * engine::Vec4(0, 1.7f, 0, 1));
    EXPECT_LT(head.z, -0.1f) << "backwards, away from whoever shot it";
    EXPECT_TRUE(window::leans_in_flinch("Head"));
    EXPECT_TRUE(window::leans_in_flinch("RightArm"));
    EXPECT_FALSE(window::leans_in_flinch("LeftLeg"));
    EXPECT_FALSE(window::leans_in_flinch("Hips"));
}

TEST(ZombieFigure, TheStandingFigureHasAHeadOnTopAndLegsBelowTheHips) {
    float head = 0, hips = 0, legs = 10;
    for (const auto& part : window::standing_figure()) {
        if (part.name == "Head") head = part.center.y;
        if (part.name == "Hips") hips = part.center.y;
        if (window::limb_of(part.name) == Limb::left_leg || window::limb_of(part.name) == Limb::right_leg)
            legs = std::min(legs, part.center.y);
    }
    EXPECT_GT(head, hips);
    EXPECT_LT(legs, hips);
    EXPECT_EQ(window::standing_figure().size(), 7u);
}

TEST(ZombieFigure, EachZombieWearsClothesOfItsOwnAndTheSameZombieAlwaysTheSame) {
    const engine::Vec4 skin{0.42f, 0.55f, 0.36f, 1};
    EXPECT_EQ(window::figure_look(skin, 7).shirt, window::figure_look(skin, 7).shirt);
    std::set<std::tuple<float, float, float>> shirts, trousers;
    for (std::uint32_t seed = 0; seed < 24; ++seed) {
        const window::FigureLook look = window::figure_look(skin, seed);
        EXPECT_EQ(look.skin, skin);
        EXPECT_NE(look.shirt, skin);
        shirts.insert({look.shirt.r, look.shirt.g, look.shirt.b});
        trousers.insert({look.trousers.r, look.trousers.g, look.trousers.b});
    }
    EXPECT_GE(shirts.size(), 4u);
    EXPECT_GE(trousers.size(), 4u);
}

TEST(ZombieFigure, LimbsAreSkinUnderTornClothesAndTheHeadIsBareSkin) {
    using window::Paint;
    const struct {
        const char* part;
        std::vector<Paint> paints;
    } cases[] = {
        {"LeftArm", {Paint::skin, Paint::shirt}},
        {"RightLeg", {Paint::skin, Paint::trousers}},
        {"Head", {Paint::skin}},
        {"Chest", {Paint::shirt}},
        {"Hips", {Paint::trousers}},
    };
    for (const auto& c : cases) {
        std::vector<Paint> paints;
        for (const auto& piece : window::pieces_of(c.part, false))
            paints.push_back(piece.paint);
        EXPECT_EQ(paints, c.paints) << c.part;
    }
    EXPECT_EQ(window::pieces_of("Head", true)[0].mesh, window::pieces_of("Head", false)[0].mesh) << "a part keeps its shape alive or dead";
    EXPECT_EQ(window::pieces_of("LeftArm", false, true).size(), 1u) << "far off, one solid a part";
    EXPECT_EQ(window::pieces_of("Head", false, true)[0].mesh, MeshId::zombie_head_far);
    EXPECT_EQ(window::pieces_of("Tail", true)[0].mesh, MeshId::body_sphere);
}

TEST(ZombieWalk, AWalkingZombieSwaysAndBobsItsHeadAndAStandingOneStandsStill) {
    auto head_at = [](float phase, float amount) {
        return engine::Vec3(window::walk_sway_matrix("Head", phase, amount) * engine::Vec4(0, 1.7f, 0, 1));
    };
    for (const float phase : {0.0f, 1.3f, 4.0f})
        EXPECT_EQ(head_at(phase, 0), engine::Vec3(0, 1.7f, 0));
    float lowest = 10, highest = 0, left = 0, right = 0;
    for (float phase = 0; phase < 6.3f; phase += 0.1f) {
        const engine::Vec3 head = head_at(phase, 1);
        lowest = std::min(lowest, head.y);
        highest = std::max(highest, head.y);
        left = std::min(left, head.x);
        right = std::max(right, head.x);
    }
    EXPECT_GT(highest - lowest, 0.03f) << "the head bobs";
    EXPECT_GT(right - left, 0.1f) << "the body sways from side to side";
    EXPECT_LT(right - left, 0.5f);
    // The feet stay near the ground they walk on.
    const engine::Vec3 foot = engine::Vec3(window::walk_sway_matrix("LeftLeg", 1.57f, 1) * engine::Vec4(-0.12f, 0, 0, 1));
    EXPECT_NEAR(foot.y, 0, 0.05f);
}

TEST(ZombieAttack, TheWindUpThrowsTheArmsOutWideAndTheBlowBringsThemIn) {
    const float inf = std::numeric_limits<float>::infinity();
    const float walking = window::arm_spread_degrees({0, inf, 0});
    const float wound = window::arm_spread_degrees({1, inf, 0});
    EXPECT_GT(wound, walking + 25);
    EXPECT_LT(window::arm_spread_degrees({0, 0.14f, 0}), wound / 2) << "in again as the blow lands";
    EXPECT_GT(window::body_lean_degrees({1, inf, 0}), 5) << "leaning back to strike";
    EXPECT_LT(window::body_lean_degrees({0, 0.14f, 0}), -5) << "and into the blow";
    // A raised arm spread to its side keeps its hand out there, over its shoulder.
    const engine::Vec3 center{0.3f, 1.3f, 0}, size{0.12f, 0.55f, 0.12f};
    const engine::Mat4 m = window::part_matrix(engine::Mat4(1), center, size, 165, wound);
    const engine::Vec3 hand = engine::Vec3(m * engine::Vec4(0, -0.5f, 0, 1));
    EXPECT_GT(hand.y, 1.9f);
    EXPECT_GT(hand.x, 0.45f);
}

} // namespace

// A near zombie's shadow is the outline a far one is drawn with: each part casts exactly its
// far solids, whatever pieces it is drawn from up close.
TEST(ZombieFigure, ANearZombieCastsTheShadowOfItsFarFigure) {
    for (const window::BodyPart& part : window::standing_figure()) {
        std::multiset<MeshId> cast, far;
        for (const auto& piece : window::pieces_of(part.name, part.round))
            if (const auto mesh = window::shadow_mesh(piece.mesh)) cast.insert(*mesh);
        for (const auto& piece : window::pieces_of(part.name, part.round, true))
            far.insert(piece.mesh);
        EXPECT_EQ(cast, far) << part.name;
    }
    EXPECT_EQ(window::shadow_mesh(MeshId::building), MeshId::building);
}
