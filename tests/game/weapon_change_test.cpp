// The player template as the mission uses it, and the weapon-change button stepping it
// through slot 0, slot 1 and the bought items' slots.
#include "game/weapon_change.hpp"

#include "support/probe.hpp"

#include "game/level_handeling.hpp"
#include "game/register_game_components.hpp"
#include "game/store_keys.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/weapon_behavior.hpp"
#include "kit/weapons/object_pool.hpp"
#include "kit/weapons/player_weapons.hpp"
#include "kit/weapons/weapon_effects.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// Presses the weapon-change button on an instantiated player and watches which weapon objects are
// active. A test puts purchases in the store with own, then calls place, which builds the player,
// wires the two HUD marks and runs one frame. The helpers press and guns_out use pointers that
// place fills, so they must come after it. A press runs frames until the switch has ended, so the
// slot, the count and the marks are read at rest.
class PlayerTemplate : public ::testing::Test {
protected:
    PlayerTemplate() { register_game_components(); }

    // The template placed at the origin, with the two HUD marks the weapon change shows.
    void place(int level_bullets = 0) {
        // Set ahead of instantiate and the first frame, so the level's bullets are known when the
        // gun is set up: the 600000 of the first test ends up in the rifle's ammo.
        n_level_handeling::level_handeling::state(app).i_bullet = level_bullets;
        player = &app.scenes().instantiate("player");
        img_plus = &app.world().create("img_plus");
        bullet_bsar = &app.world().create("bullet_bsar");
        // Both marks start hidden, so one that is active later was shown by a press.
        img_plus->set_active(false);
        bullet_bsar->set_active(false);
        change = player->get<weapon_change>();
        change->img_plus = img_plus;
        change->bullet_bsar = bullet_bsar;
        weapons = player->get<kit::PlayerWeapons>();
        app.frame(0.05);
    }

    void own(std::initializer_list<std::pair<int, int>> keys) {
        // The value is stored as given, which lets a case own an item with a number other than 1.
        for (const auto& [item, value] : keys)
            store_keys::BuyItem(item).set(app.store(), value);
    }

    // Presses the button and lets the switching routine finish.
    int press() {
        change->gun_change();
        // At most 40 frames of 0.05 s, two seconds of game time: a switch that does not end fails
        // the check below instead of hanging the test.
        for (int i = 0; i < 40 && weapons->switching(); ++i)
            app.frame(0.05);
        EXPECT_FALSE(weapons->switching());
        return weapons->current_number();
    }

    // Looks at the weapon objects themselves and not at the current number, so two guns out
    // together, or none, would show in the list.
    std::vector<int> guns_out() const {
        std::vector<int> out;
        for (int i = 0; i < weapons->weapon_count(); ++i)
            if (weapons->weapons[static_cast<std::size_t>(i)]->active_self()) out.push_back(i);
        return out;
    }

    engine::Application app{test::test_config()};
    engine::Object* player = nullptr;
    engine::Object* img_plus = nullptr;
    engine::Object* bullet_bsar = nullptr;
    weapon_change* change = nullptr;
    kit::PlayerWeapons* weapons = nullptr;
};

TEST_F(PlayerTemplate, IsThePlayerWithItsCameraCapsuleSevenWeaponSlotsAndTheLevelsAmmunitionInItsGun) {
    place(600000);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_EQ(kit::FPSPlayer::find(app), player->get<kit::FPSPlayer>());
    ASSERT_NE(player->transform().find("camera"), nullptr);
    EXPECT_EQ(&kit::FPSPlayer::find(app)->camera(), &player->transform().find("camera")->object());
    ASSERT_EQ(weapons->weapon_count(), 7);
    EXPECT_EQ(guns_out(), std::vector<int>{0});
    engine::Transform* gun = player->transform().find("camera/gun");
    ASSERT_NE(gun, nullptr);
    const auto* rifle = gun->object().get<kit::WeaponBehavior>();
    EXPECT_EQ(weapons->current(), rifle);
    EXPECT_EQ(rifle->ammo, 600000);
    EXPECT_EQ(rifle->bulletsPerClip, 10);
    EXPECT_GT(weapons->weapon(4)->meleeSwingDelay, 0.0f) << "one slot is a melee weapon";
    for (int slot : {0, 1, 2, 3, 5, 6})
        EXPECT_EQ(weapons->weapon(slot)->meleeSwingDelay, 0.0f) << slot;
    EXPECT_NE(kit::WeaponEffects::find(app), nullptr);
    EXPECT_NE(kit::ObjectPool::find(app), nullptr);
    // Comes last, so that it also covers what placing the player and running its first frame have
    // logged.
    for (const auto& [type, line] : app.log().recent())
        EXPECT_TRUE(type != engine::LogType::error && type != engine::LogType::exception) << line;
}

// Slots 0 and 1 need no purchase; slots 2 to 6 join the cycle when the item key of the same number
// holds exactly 1. With items 2 and 5 bought, presses starting from slot 0 give 1, 2 and 5, wrap
// to 0 and come to 1 again. Items 7 and 10 have no slot and are passed over.
TEST_F(PlayerTemplate, TheWeaponChangeCyclesThroughSlotZeroSlotOneAndTheBoughtItemsSlots) {
    struct Case {
        const char* label;
        std::initializer_list<std::pair<int, int>> keys;
        std::vector<int> cycle; // the slot in hand after each press
    };
    const Case cases[] = {
        {"only item 1 owned", {{1, 1}}, {1, 0, 1, 0}},
        {"items 2 and 5 bought", {{1, 1}, {2, 1}, {5, 1}}, {1, 2, 5, 0, 1}},
        {"items 2 to 6 bought", {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}, {1, 2, 3, 4, 5, 6, 0}},
        {"only item 6 bought", {{6, 1}}, {1, 6, 0, 1}},
        {"a key that is not exactly 1, and items without a slot", {{3, 2}, {7, 1}, {10, 1}}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one store, so the purchases of the case before have to be removed first.
        for (int item = 1; item <= store_keys::item_count; ++item)
            store_keys::BuyItem(item).remove(app.store());
        own(c.keys);
        place();
        std::vector<int> cycle;
        for (std::size_t i = 0; i < c.cycle.size(); ++i) {
            cycle.push_back(press());
            EXPECT_EQ(change->count, cycle.back());
            EXPECT_EQ(guns_out(), std::vector<int>{cycle.back()});
            // The marks go with every slot but 0, so the press that wraps round to slot 0 has to
            // hide them again.
            EXPECT_EQ(img_plus->active_self(), cycle.back() != 0);
            EXPECT_EQ(bullet_bsar->active_self(), cycle.back() != 0);
        }
        EXPECT_EQ(cycle, c.cycle);
        // Clears this case's player and marks, so that the next place starts without them; it also
        // sets all the fixture's pointers anew.
        app.world().unload_scene_objects();
    }
}

// The weapon slots run from 0 to 6, so 9 names none of them. The press keeps slot 0 in hand,
// leaves the count at 9 without clamping or resetting it, and does not show the mark.
TEST_F(PlayerTemplate, ACountOutsideTheSlotsChangesNothing) {
    own({{2, 1}});
    place();
    change->count = 9;
    EXPECT_EQ(press(), 0);
    EXPECT_EQ(change->count, 9);
    EXPECT_FALSE(img_plus->active_self());
}

TEST_F(PlayerTemplate, WithoutItsHudMarksTheWeaponChangeFailsAndSaysWhichIsMissing) {
    place();
    // Only this mark is taken away; bullet_bsar stays set, so the error has to name the one that
    // is really missing.
    change->img_plus = {};
    try {
        change->gun_change();
        FAIL() << "expected the missing mark to fail the press";
    } catch (const engine::MissingReference& e) {
        EXPECT_NE(std::string(e.what()).find("img_plus"), std::string::npos) << e.what();
    }
}

} // namespace
