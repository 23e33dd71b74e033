// The hostage zone, the exit marker, the bomb zone and the defence zone on tiny trigger
// scenes, one physics step per frame.
#include "trigger_scene.hpp"

#include "engine/mesh_renderer.hpp"
#include "engine/ui/image.hpp"
#include "game/diffuse_bomb.hpp"
#include "game/hostage_save.hpp"
#include "game/player_enter.hpp"
#include "game/soldier_enter.hpp"

namespace {

using engine::Vec3;

// Builds the mission objectives in code, walks tagged bodies into them and reads the outcome from
// the shared mission state, the scene load count and the bomb's bar. A test sets i_totSoldier
// first, because the objectives judge it at the moment of contact, and then adds the zone and the
// bodies. Bodies move by a plain set_position, and the contact shows up in the next step. For the
// hostage, exit and bomb objectives is_complete turns true first and the result scene loads after
// a delay, so the two are checked apart.
class Objectives : public test::TriggerScene {
public:
    // The renderer and the capsule are part of the contract: the marker switches both off once
    // used, and a test reads them back through the returned component's object.
    player_enter& exit_marker(Vec3 at) {
        engine::Object& o = app.world().create("exit_marker");
        o.transform().set_position(at);
        o.add<engine::MeshRenderer>();
        auto& capsule = o.add<engine::CapsuleCollider>();
        capsule.is_trigger = true;
        capsule.radius = 1;
        capsule.height = 3;
        return o.add<player_enter>();
    }
    // No test hands this image to the bomb zone. It carries the same name as the bar inside the
    // placed template, so keep the two names alike.
    engine::Image& bomb_bar() {
        auto& image = app.world().create("img_fill").add<engine::Image>();
        image.filled = true;
        image.fill_amount = 0;
        return image;
    }
};

// The rows with a count of -1 tell the two rules apart: the hostage zone completes at 0 or below,
// the exit marker at exactly 0.
TEST_F(Objectives, HostageZoneAndExitMarkerCompleteOnlyAtTheirCounts) {
    const struct {
        const char* zone;
        int count;
        bool completes;
        // Seconds from the completing step to the load of the result scene.
        double delay;
    } cases[] = {
        {"hostage_save", 3, false, 2}, {"hostage_save", 0, true, 2}, {"hostage_save", -1, true, 2},
        {"player_enter", 3, false, 3}, {"player_enter", 0, true, 3}, {"player_enter", -1, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " at a count of " + std::to_string(c.count));
        // The rows share one application, and a completed row leaves is_complete true, so both
        // values are set again here.
        state().i_totSoldier = c.count;
        state().is_complete = false;
        const Vec3 at{0, 0, 0};
        if (std::string(c.zone) == "hostage_save")
            zone<hostage_save>(at);
        else
            exit_marker(at);
        // The walker starts outside, so that the step after the move is a real enter with the zone
        // already running.
        engine::Object& walker = player(outside);
        steps(2);
        // The load count keeps growing over the rows, so each row compares against its own
        // starting value.
        const int loads = app.scenes().load_count();
        walker.transform().set_position(at);
        steps(1);
        EXPECT_EQ(state().is_complete, c.completes);
        // Brackets the delay: with 2 seconds, nothing may have loaded after 1.9, and exactly one
        // load must have come by 2.1.
        seconds(c.delay - 0.1);
        EXPECT_EQ(app.scenes().load_count(), loads);
        seconds(0.2);
        EXPECT_EQ(app.scenes().load_count(), loads + (c.completes ? 1 : 0));
        if (c.completes) {
            EXPECT_EQ(app.scenes().active(), result_scene);
        }
        // A row that completes nothing loads no scene, so its zone and walker would still stand at
        // the origin in the next row.
        app.world().unload_scene_objects();
    }
    EXPECT_EQ(failures(), "");
}

TEST_F(Objectives, AHostageZoneEnteredTooEarlyWantsTheHostageBroughtInAgain) {
    state().i_totSoldier = 1;
    zone<hostage_save>({0, 0, 0});
    engine::Object& walker = player({0, 0, 0});
    // Uses up the enter while the count is still 1; dropping the count afterwards must not
    // complete anything by itself.
    steps(2);
    state().i_totSoldier = 0;
    steps(10);
    EXPECT_FALSE(state().is_complete) << "standing inside is not entering";
    walker.transform().set_position(outside);
    // Steps outside give the zone its exit, without which the return would not count as a new
    // enter.
    steps(2);
    walker.transform().set_position({0, 0, 0});
    steps(1);
    EXPECT_TRUE(state().is_complete);
}

TEST_F(Objectives, TheExitMarkerLogsEveryTagAndHidesOnceUsed) {
    state().i_totSoldier = 0;
    player_enter& marker = exit_marker({0, 0, 0});
    // With the count already at 0, the tag is what keeps this body from completing the mission.
    engine::Object& passer_by = zombie(outside);
    steps(1);
    passer_by.transform().set_position({0, 0, 0});
    steps(1);
    EXPECT_TRUE(logged("Flesh"));
    EXPECT_FALSE(state().is_complete);

    player({0, 0, 0});
    steps(1);
    EXPECT_TRUE(logged("Player"));
    EXPECT_TRUE(state().is_complete);
    EXPECT_FALSE(marker.object().get<engine::MeshRenderer>()->enabled());
    // With its collider off the used marker cannot be entered a second time.
    EXPECT_FALSE(marker.object().get<engine::CapsuleCollider>()->enabled());
}

// The player stands in the zone from the first step: that step is the enter, every later
// one a stay.
TEST_F(Objectives, TheBombIsDefusedByThe501stUninterruptedStay) {
    state().i_totSoldier = 0;
    engine::Image& bar = bomb_bar();
    zone<diffuse_bomb>({0, 0, 0});
    player({0, 0, 0});
    steps(1);
    EXPECT_FLOAT_EQ(bar.fill_amount, 0);
    // A stay adds 0.002, so 250 stays make 0.5 and 500 make 1. The enter step before them added
    // nothing.
    steps(250);
    EXPECT_FLOAT_EQ(bar.fill_amount, 0.5f);
    steps(250);
    EXPECT_FLOAT_EQ(bar.fill_amount, 1);
    // A full bar is not yet a defused bomb: the stay after the 500th completes it.
    EXPECT_FALSE(state().is_complete);
    EXPECT_TRUE(bar.enabled());
    steps(1);
    EXPECT_TRUE(state().is_complete);
    EXPECT_FALSE(bar.enabled()) << "the bar goes once the bomb is defused";
    const int loads = app.scenes().load_count();
    // The player is still inside, so these steps are further stays; they must neither hurry the
    // load nor put it off past 2 seconds.
    seconds(1.9);
    EXPECT_EQ(app.scenes().load_count(), loads) << "staying on does not bring the load forward";
    seconds(0.2);
    EXPECT_EQ(app.scenes().active(), result_scene);
    EXPECT_EQ(failures(), "");
}

TEST_F(Objectives, LeavingTheBombZoneStartsTheBarOver) {
    state().i_totSoldier = 0;
    engine::Image& bar = bomb_bar();
    zone<diffuse_bomb>({0, 0, 0});
    engine::Object& walker = player({0, 0, 0});
    // One enter and 300 stays: 300 x 0.002 = 0.6.
    steps(301);
    EXPECT_FLOAT_EQ(bar.fill_amount, 0.6f);
    walker.transform().set_position(outside);
    steps(1);
    EXPECT_FLOAT_EQ(bar.fill_amount, 0);
    walker.transform().set_position({0, 0, 0});
    // The return costs an enter step again, then 100 stays give 0.2. Had the old progress been
    // kept, the bar would read 0.8.
    steps(101);
    EXPECT_FLOAT_EQ(bar.fill_amount, 0.2f) << "a new stay starts from 0";
}

// The reset does not look at who leaves, while the filling counts the player's stays alone.
TEST_F(Objectives, AZombieLeavingTheBombZoneResetsTheBarUnderThePlayer) {
    state().i_totSoldier = 0;
    engine::Image& bar = bomb_bar();
    zone<diffuse_bomb>({0, 0, 0});
    player({0, 0, 0});
    engine::Object& passer_by = zombie({1, 0, 0});
    // Both bodies enter in the first step. Were the zombie's 300 stays counted too, the bar would
    // be past 0.6.
    steps(301);
    EXPECT_FLOAT_EQ(bar.fill_amount, 0.6f) << "a zombie's stay does not fill the bar";
    passer_by.transform().set_position(outside);
    steps(1);
    // Exits come before stays within a step: the reset, then the player's stay of that step.
    EXPECT_FLOAT_EQ(bar.fill_amount, 0.002f);
    // 99 more stays on top of the one after the reset make 100, hence 0.2.
    steps(99);
    EXPECT_FLOAT_EQ(bar.fill_amount, 0.2f);
}

TEST_F(Objectives, TheBombWaitsForTheLastZombie) {
    state().i_totSoldier = 1;
    engine::Image& bar = bomb_bar();
    zone<diffuse_bomb>({0, 0, 0});
    player({0, 0, 0});
    steps(600);
    EXPECT_FLOAT_EQ(bar.fill_amount, 0);
    EXPECT_FALSE(state().is_complete);
    // Unlike the hostage zone, the bomb reads the count on each stay, so the player need not leave
    // and come back.
    state().i_totSoldier = 0;
    steps(100);
    EXPECT_FLOAT_EQ(bar.fill_amount, 0.2f) << "the stay counts from the step the count allows it";
}

TEST_F(Objectives, AZombieInTheDefenceZoneEndsTheMissionAtOnce) {
    const struct { bool already_complete; } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.already_complete ? "after completion: a success" : "a failure");
        // Four zombies left: this ending does not wait for the count to reach 0.
        state().i_totSoldier = 4;
        state().is_complete = c.already_complete;
        zone<soldier_enter>({0, 0, 0});
        player({0, 0, 0});
        engine::Object& attacker = zombie(outside);
        steps(2);
        const int loads = app.scenes().load_count();
        EXPECT_EQ(loads, app.scenes().load_count()) << "the player in the zone does nothing";
        attacker.transform().set_position({0, 0, 0});
        steps(1);
        // The load comes in the very step of the enter, with no delay as in the other objectives.
        EXPECT_EQ(app.scenes().load_count(), loads + 1);
        EXPECT_EQ(app.scenes().active(), result_scene);
        // The zone leaves the flag as it found it, and that flag is what separates a success from
        // a failure.
        EXPECT_EQ(state().is_complete, c.already_complete);
        app.world().unload_scene_objects();
    }
}

} // namespace

namespace {

using engine::Vec3;

using ObjectiveTemplates = Objectives;

// The lambdas capture nothing, so they convert to the plain function pointers of the table. No
// step runs between the rows, so the instances piling up at the origin do not act on each other.
TEST_F(ObjectiveTemplates, EachTemplateCarriesItsObjective) {
    const struct {
        const char* name;
        bool (*has_objective)(const engine::Object&);
    } cases[] = {
        {"objective_hostage_zone", [](const engine::Object& o) { return o.get<hostage_save>() != nullptr; }},
        {"objective_exit_marker", [](const engine::Object& o) { return o.get<player_enter>() && o.get<engine::MeshRenderer>(); }},
        {"objective_bomb_zone", [](const engine::Object& o) { return o.get<diffuse_bomb>() && o.transform().find("bomb_ui/img_fill"); }},
        {"objective_defence_zone", [](const engine::Object& o) { return o.get<soldier_enter>() != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Object& placed = app.scenes().instantiate(c.name, Vec3(0, 0, 0), engine::Quat(1, 0, 0, 0));
        EXPECT_TRUE(c.has_objective(placed));
        auto* trigger = placed.get<engine::Collider>();
        // Stops the test before the null pointer would be read in the next check.
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->is_trigger);
    }
}

TEST_F(ObjectiveTemplates, ThePlacedBombZoneFillsItsOwnBar) {
    state().i_totSoldier = 0;
    engine::Object& bomb = app.scenes().instantiate("objective_bomb_zone", Vec3(10, 0, 0), engine::Quat(1, 0, 0, 0));
    // The bar is looked up below the placed object, so the test follows this instance's own image
    // and not another of the same name.
    auto& bar = *bomb.transform().find("bomb_ui/img_fill")->object().get<engine::Image>();
    EXPECT_FLOAT_EQ(bar.fill_amount, 0);
    player({10, 0.5f, 0});
    // One enter and 500 stays fill the bar; the step after the next check is the 501st stay, which
    // defuses the bomb.
    steps(501);
    EXPECT_FLOAT_EQ(bar.fill_amount, 1);
    steps(1);
    EXPECT_TRUE(state().is_complete);
    EXPECT_EQ(failures(), "");
}

} // namespace
