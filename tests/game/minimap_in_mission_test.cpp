// The minimap of the real mission scene: from OK on it shows the played level's streets and
// buildings around the player, the zombies close by and each objective of the level.
#include "mission_fixture.hpp"

#include "kit/map_system.hpp"

#include <algorithm>
#include <vector>

namespace {

using kit::MapSymbol;

// The map is looked up again on each call because every start() loads the scene anew, so a
// reference kept from an earlier mission must not be used.
class MissionMap : public test::MissionTest {
protected:
    const kit::MapSystem& map() { return *named("HUD/kgf_map").get<kit::MapSystem>(); }
    // The content comes on in the frame after OK, and the 0.2 s leave the map time to draw it. A
    // failed ASSERT leaves just this helper, and the calling test goes on.
    void play_from_ok(int mode, int level) {
        start(mode, level);
        run_until_ok();
        ASSERT_TRUE(press("ok_btn"));
        run(0.2);
    }
    // Sorted so that the order of the zones in the picture does not matter. Expected lists must
    // follow the order of the enum, which puts hostage before exit.
    std::vector<MapSymbol> symbols() {
        std::vector<MapSymbol> shown;
        for (const auto& zone : map().picture().zones)
            shown.push_back(zone.symbol);
        std::sort(shown.begin(), shown.end());
        return shown;
    }
    int areas_of(kit::MapAreaKind kind) {
        const auto& areas = map().picture().areas;
        return static_cast<int>(std::count_if(areas.begin(), areas.end(), [&](const kit::MapArea& a) { return a.kind == kind; }));
    }
};

// Mode 1 is won by kills and has no zones, so its list is empty. The other cases cover each
// symbol, and level 9 shows two at once.
TEST_F(MissionMap, ShowsTheLevelTheZombiesAndTheObjectivesOfTheLevelPlayed) {
    const struct {
        int mode, level;
        std::vector<MapSymbol> symbols;
    } cases[] = {
        {1, 1, {}},
        {2, 1, {MapSymbol::hostage}},
        {2, 2, {MapSymbol::exit}},
        {2, 3, {MapSymbol::bomb}},
        {2, 4, {MapSymbol::defence}},
        {2, 9, {MapSymbol::hostage, MapSymbol::exit}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        play_from_ok(c.mode, c.level);
        const kit::MapPicture& picture = map().picture();
        EXPECT_TRUE(picture.has_target);
        EXPECT_EQ(symbols(), c.symbols);
        EXPECT_GE(areas_of(kit::MapAreaKind::street), 1) << "the level's ground";
        EXPECT_GE(areas_of(kit::MapAreaKind::building), 1) << "its buildings or walls";
        // Expected for every case in the same application, so the number has to start again with
        // each load and must not grow with the frames after OK.
        EXPECT_EQ(map().geometry_gatherings(), 1) << "the level is gathered once, when it comes on";
        EXPECT_EQ(failures(), "");
    }
}

TEST_F(MissionMap, ShowsTheZombiesOfLevelOneAheadOfThePlayer) {
    play_from_ok(1, 1);
    const kit::MapPicture& picture = map().picture();
    // Without zombies the loop below would check nothing and pass.
    ASSERT_FALSE(picture.zombies.empty());
    for (const kit::MapPoint& zombie : picture.zombies) {
        // Positions are relative to the player, so their length is the distance. The small margin
        // absorbs rounding for a zombie right at the radius.
        EXPECT_LE(glm::length(zombie.position), map().zombieRadius + 1e-3f);
        EXPECT_GT(zombie.position.y, 0) << "level 1 opens looking down the street at its zombies";
    }
}

// The setting is written before the mission loads, and the second pass changes it to show that a
// new load picks up the new value.
TEST_F(MissionMap, FollowsTheSavedOrientation) {
    for (const int north_up : {0, 1}) {
        app.store().set_int(kit::map_north_up_setting, north_up);
        play_from_ok(1, 1);
        EXPECT_EQ(map().orientation(), north_up ? kit::MapOrientation::north_up : kit::MapOrientation::player_up);
    }
}

} // namespace
