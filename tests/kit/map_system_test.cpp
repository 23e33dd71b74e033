// The minimap's picture in map space, from a tiny level: a street with a building and a crate,
// the player, zombie brains and objective markers, for a map that turns with the player or
// keeps north up.
#include "npc/npc_scene.hpp"

#include "engine/store/key_value_store.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "kit/map_marker.hpp"
#include "kit/map_system.hpp"

#include <algorithm>

namespace {

using engine::Vec2;
using engine::Vec3;

// Builds small levels, lets the map run for a few frames and compares the picture it produces with
// positions worked out by hand. In map space the player is the origin, x runs right and y runs up;
// world x and z are shifted by the player's position and, if the map turns with the player,
// rotated by its yaw. Helpers create the player, the map and markers, and the north-up choice
// travels through the application's store, not through the map's fields. This constant is the
// tolerance for comparing coordinates.
constexpr float near = 1e-3f;

class Minimap : public test::NPCScene {
protected:
    Minimap() {
        // The fixture's floor (40 x 40 around the origin) is the street; beside it a tall
        // building and a low crate.
        wall({6, 2, 10}, {4, 4, 2});
        // One unit high against the building's four, which lets the two show up as different kinds
        // of area.
        wall({-6, 0.5f, 4}, {1, 1, 1});
    }

    engine::Object& player_at(Vec3 at, float yaw) {
        engine::Object& p = player(at);
        // Yaw is in degrees: 0 looks along +z, which is north, and 90 along +x, east.
        p.transform().set_euler_angles({0, yaw, 0});
        return p;
    }

    kit::MapSystem& map_of(engine::Object& target, kit::MapOrientation orientation, float range = 20, float zombie_radius = 20) {
        // The orientation comes from the stored setting, so it is written before the map is
        // switched on.
        app.store().set_int(kit::map_north_up_setting, orientation == kit::MapOrientation::north_up ? 1 : 0);
        engine::Object& o = app.world().create("kgf_map");
        // Kept off while the fields are filled in, so the map starts with its target, range and
        // radius in place and not with defaults.
        o.set_active(false);
        auto& map = o.add<kit::MapSystem>();
        map.target = target.ref();
        map.range = range;
        map.zombieRadius = zombie_radius;
        o.set_active(true);
        return map;
    }

    kit::MapMarker& marker(kit::MapSymbol symbol, Vec3 at) {
        engine::Object& o = app.world().create("objective");
        // Off until position and symbol are set, for the same reason as the map.
        o.set_active(false);
        o.transform().set_position(at);
        auto& m = o.add<kit::MapMarker>();
        m.symbol = symbol;
        o.set_active(true);
        return m;
    }

    // Puts outlines in a form that can be compared whatever corner they start from and whichever
    // way round they run. Rounding to hundredths comes first: two corners with x -4.5 and
    // -4.500001 would otherwise sort by that tiny difference instead of by y.
    static std::vector<Vec2> sorted(std::vector<Vec2> points) {
        for (Vec2& p : points)
            p = glm::round(p * 100.0f) / 100.0f;
        std::sort(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        return points;
    }

    // Returns the first area of the kind, or null if there is none. The pointer leads into the
    // given picture, so it must not be kept once the picture changes.
    static const kit::MapArea* area_of(const kit::MapPicture& picture, kit::MapAreaKind kind) {
        for (const auto& a : picture.areas)
            if (a.kind == kind) return &a;
        return nullptr;
    }
};

void expect_near(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, near) << what;
    EXPECT_NEAR(actual.y, expected.y, near) << what;
}

TEST_F(Minimap, PutsThePlayerAtTheCentreAndTurnsTheWorldByTheSetting) {
    using kit::MapOrientation;
    // Each offset is turned by the yaw on a player-up map and left alone on a north-up one. Facing
    // east, an exit 10 north goes to (-10, 0); facing south, (3, 10) becomes (-3, -10). The
    // heading stays (0, 1) when the world turns, and north stays (0, 1) when the arrow does.
    const struct {
        const char* label;
        float yaw;
        MapOrientation orientation;
        Vec3 exit_offset; // from the player
        Vec2 exit_on_map;
        Vec2 heading;
        Vec2 north;
    } cases[] = {
        {"facing north, player up", 0, MapOrientation::player_up, {0, 0, 10}, {0, 10}, {0, 1}, {0, 1}},
        {"facing east, player up: north is on the left", 90, MapOrientation::player_up, {0, 0, 10}, {-10, 0}, {0, 1}, {-1, 0}},
        {"facing south, player up: all turned round", 180, MapOrientation::player_up, {3, 0, 10}, {-3, -10}, {0, 1}, {0, -1}},
        {"facing east, north up: the arrow turns instead", 90, MapOrientation::north_up, {0, 0, 10}, {0, 10}, {1, 0}, {0, 1}},
        {"facing south, north up", 180, MapOrientation::north_up, {3, 0, 10}, {3, 10}, {0, -1}, {0, 1}},
        {"facing west, north up", 270, MapOrientation::north_up, {-4, 0, -7}, {-4, -7}, {-1, 0}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Away from the origin, so a map that forgot to subtract the player's position would fail.
        const Vec3 at{2, 1, -3};
        engine::Object& p = player_at(at, c.yaw);
        kit::MapMarker& exit = marker(kit::MapSymbol::exit, at + c.exit_offset);
        kit::MapSystem& map = map_of(p, c.orientation);
        run(0.1);
        EXPECT_EQ(map.orientation(), c.orientation);
        const kit::MapPicture& picture = map.picture();
        EXPECT_TRUE(picture.has_target);
        expect_near(picture.heading, c.heading, "heading");
        expect_near(picture.north, c.north, "north");
        ASSERT_EQ(picture.zones.size(), 1u);
        EXPECT_EQ(picture.zones[0].symbol, kit::MapSymbol::exit);
        expect_near(picture.zones[0].point.position, c.exit_on_map, "exit");
        EXPECT_FALSE(picture.zones[0].point.pinned);
        // The objects must go before the next case, or its picture would count the old exit as a
        // second zone.
        for (engine::Object* o : {&p, &exit.object(), &map.object()})
            app.world().destroy(*o);
        run(0.05);
    }
}

TEST_F(Minimap, ShowsTheZombiesWithinItsRadiusAndHoldsThoseBeyondTheViewAtItsEdge) {
    // Radius decides whether a zombie is shown, range whether it is pinned. On the slant, (11, 11)
    // is about 15.6 away and so outside 15. Beyond the corner, (20, 10) is shrunk along its line
    // from the centre to (10, 5), which keeps its direction; cutting each axis separately would
    // give (10, 10).
    const struct {
        const char* label;
        float range;
        float radius;
        Vec3 offset; // from the player, who faces north
        bool shown;
        Vec2 on_map;
        bool pinned;
    } cases[] = {
        {"close ahead", 20, 15, {0, 0, 5}, true, {0, 5}, false},
        {"behind, to the right", 20, 15, {6, 0, -8}, true, {6, -8}, false},
        {"just inside the radius", 20, 15, {0, 0, -14.9f}, true, {0, -14.9f}, false},
        {"just beyond the radius", 20, 15, {0, 0, 15.1f}, false, {}, false},
        {"beyond the radius on a slant", 20, 15, {11, 0, 11}, false, {}, false},
        {"within the radius, beyond the view", 10, 15, {0, 0, 14}, true, {0, 10}, true},
        {"within the radius, beyond a corner", 10, 30, {20, 0, 10}, true, {10, 5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Vec3 at{1, 1, 2};
        engine::Object& p = player_at(at, 0);
        // The player's position is 1 above the floor, so the zombie's is lowered by 1 to stand on
        // it.
        kit::AI& zombie = npc("zombie", at + c.offset - Vec3(0, 1, 0), {0, 0, -1});
        kit::MapSystem& map = map_of(p, kit::MapOrientation::player_up, c.range, c.radius);
        run(0.1);
        const auto& zombies = map.picture().zombies;
        // Has to stop the test on a mismatch, since the lines below index the first entry.
        ASSERT_EQ(zombies.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            expect_near(zombies[0].position, c.on_map, "zombie");
            EXPECT_EQ(zombies[0].pinned, c.pinned);
        }
        for (engine::Object* o : {&p, &zombie.object(), &map.object()})
            app.world().destroy(*o);
        run(0.05);
    }
}

TEST_F(Minimap, LeavesOffAZombieThatLeftTheLivingAndAnObjectiveSwitchedOff) {
    engine::Object& p = player_at({0, 1, 0}, 0);
    kit::AI& zombie = npc("zombie", {0, 0, 5}, {0, 0, -1});
    kit::MapMarker& hostage = marker(kit::MapSymbol::hostage, {-3, 0, 6});
    marker(kit::MapSymbol::bomb, {4, 0, -2});
    // North up with the player at the origin, so the bomb's map position is simply its world x and
    // z.
    kit::MapSystem& map = map_of(p, kit::MapOrientation::north_up);
    run(0.1);
    ASSERT_EQ(map.picture().zombies.size(), 1u);
    ASSERT_EQ(map.picture().zones.size(), 2u);
    // A killed zombie's brain is switched off; a rescued hostage's zone goes with it.
    zombie.set_enabled(false);
    hostage.object().set_active(false);
    // One frame is enough for the picture to drop both.
    run(0.05);
    EXPECT_TRUE(map.picture().zombies.empty());
    ASSERT_EQ(map.picture().zones.size(), 1u);
    EXPECT_EQ(map.picture().zones[0].symbol, kit::MapSymbol::bomb);
    expect_near(map.picture().zones[0].point.position, {4, -2}, "bomb");
}

TEST_F(Minimap, DrawsTheStreetBuildingAndCrateClippedToTheView) {
    // Facing east on a player-up map turns world (x, z) into (-z, x). The building's x 4..8 and z
    // 9..11 therefore become x -11..-9 and y 4..8.
    engine::Object& p = player_at({0, 1, 0}, 90);
    kit::MapSystem& map = map_of(p, kit::MapOrientation::player_up, 12);
    run(0.1);
    const kit::MapPicture& picture = map.picture();
    expect_near(picture.half_extent, {12, 12}, "a box without a shape of its own is square");
    ASSERT_EQ(picture.areas.size(), 3u);
    EXPECT_EQ(picture.areas[0].kind, kit::MapAreaKind::street) << "the street is drawn first, under the rest";
    const kit::MapArea* street = area_of(picture, kit::MapAreaKind::street);
    const kit::MapArea* building = area_of(picture, kit::MapAreaKind::building);
    const kit::MapArea* crate = area_of(picture, kit::MapAreaKind::obstacle);
    // Guards the dereferences that follow, as a missing kind gives null.
    ASSERT_TRUE(street && building && crate);
    // The 40 x 40 street is larger than the view, so it fills it.
    EXPECT_EQ(sorted(street->outline), sorted({{-12, -12}, {12, -12}, {12, 12}, {-12, 12}}));
    // Facing east, the building north-east of the player (x 4..8, z 9..11) is ahead-left of it.
    EXPECT_EQ(sorted(building->outline), sorted({{-11, 4}, {-9, 4}, {-9, 8}, {-11, 8}}));
    // The crate (x -6.5..-5.5, z 3.5..4.5) is behind-left.
    EXPECT_EQ(sorted(crate->outline), sorted({{-4.5f, -6.5f}, {-3.5f, -6.5f}, {-3.5f, -5.5f}, {-4.5f, -5.5f}}));
    // Checks the clipping corner by corner, with the tolerance added for rounding at the edge.
    for (const auto& area : picture.areas)
        for (const Vec2 corner : area.outline)
            EXPECT_TRUE(std::abs(corner.x) <= 12 + near && std::abs(corner.y) <= 12 + near);
}

TEST_F(Minimap, KeepsTheShapeOfItsBoxAndShowsMoreWhenZoomedOut) {
    engine::Object& p = player_at({0, 1, 0}, 0);
    engine::Object& canvas = app.world().create("HUD");
    canvas.add<engine::Canvas>();
    kit::MapSystem& map = map_of(p, kit::MapOrientation::player_up, 20);
    map.object().set_parent(&canvas, false);
    map.object().add<engine::RectTransform>().size = {170, 110};
    // Half the zoom doubles the range of 20 to 40, which is the half height. The width follows the
    // box's shape: 40 * 170 / 110, about 61.8.
    map.zoom = 0.5f;
    run(0.05);
    expect_near(map.picture().half_extent, {40 * 170.0f / 110.0f, 40}, "view");
}

TEST_F(Minimap, GathersTheLevelOnceWhenItIsSwitchedOnAfterTheMapStarted) {
    // As in a mission: the map starts with OK, the level's content comes on a frame later.
    engine::Object& later = app.world().create("later_level");
    // Switched off while it is built, so the map's first gathering does not include it.
    later.set_active(false);
    later.add<engine::NavMeshBuilder>();
    engine::Object& floor = app.world().create("floor", &later);
    // Far from the fixture's own floor, which ends at x 20, so the two levels do not mix in the
    // view.
    floor.transform().set_position({100, -0.5f, 0});
    floor.add<engine::NavBox>().size = {10, 1, 10};
    engine::Object& house = app.world().create("house", &later);
    house.transform().set_position({102, 2, 2});
    auto& walls = house.add<engine::NavBox>();
    walls.size = {2, 4, 2};
    // What cannot be walked on is expected as a building here, given its height of 4.
    walls.walkable = false;

    engine::Object& p = player_at({100, 1, 0}, 0);
    kit::MapSystem& map = map_of(p, kit::MapOrientation::north_up, 10);
    run(0.2);
    // Read after the map has settled, so the later numbers show only what the new level adds.
    const int before = map.geometry_gatherings();
    const std::size_t areas_before = map.level_areas().size();
    later.set_active(true);
    run(0.5);
    EXPECT_EQ(map.geometry_gatherings(), before + 1) << "once for the new level, not once a frame";
    // One area for the new floor and one for the house.
    EXPECT_EQ(map.level_areas().size(), areas_before + 2);
    const kit::MapArea* house_area = nullptr;
    for (const auto& area : map.picture().areas)
        if (area.kind == kit::MapAreaKind::building) house_area = &area;
    ASSERT_TRUE(house_area);
    // The house covers x 101..103 and z 1..3; less the player's x of 100, that is 1..3 both ways.
    EXPECT_EQ(sorted(house_area->outline), sorted({{1, 1}, {3, 1}, {3, 3}, {1, 3}}));
}

TEST_F(Minimap, HasNoArrowWithoutItsTarget) {
    engine::Object& p = player_at({0, 1, 0}, 0);
    kit::MapSystem& map = map_of(p, kit::MapOrientation::player_up);
    run(0.05);
    ASSERT_TRUE(map.picture().has_target);
    // The map holds a reference to its target, not the target itself, so it goes on running and
    // finds nobody there.
    app.world().destroy(p);
    run(0.1);
    EXPECT_FALSE(map.picture().has_target);
    // With no target there is no centre to draw around, so the level goes from the picture too.
    EXPECT_TRUE(map.picture().areas.empty());
}

} // namespace
