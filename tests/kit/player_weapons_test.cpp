// The weapon manager's switching routine, and weapon pickups: taken by walking into them,
// removed after their stay time.
#include "kit/weapons/player_weapons.hpp"

#include "kit/weapons/weapon_pickup.hpp"
#include "player_rig.hpp"

namespace {

// Plays a player with several guns through simulated frames of 0.02 s and reads back the state of
// the guns and pickups after each stage. The switching tests ask the weapon manager for a gun by
// number, let frames pass, and compare the gun objects that are active with the number the manager
// reports. The pickup tests lay a pickup in the player's path or well away from it and watch
// whether its object vanishes. Frames run after the set-up and before the first action.
class Switching : public test::PlayerScene {
protected:
    test::Rig rig = player_rig({0, 1, 0}, 3);
    kit::PlayerWeapons& weapons = *rig.weapons;

    std::vector<bool> shown() const {
        std::vector<bool> on;
        for (auto* gun : rig.guns)
            on.push_back(gun->object().active_self());
        return on;
    }
};

TEST_F(Switching, OnlyTheFirstWeaponIsOutWhenTheMissionStarts) {
    frames(1);
    EXPECT_EQ(weapons.current_number(), 0);
    EXPECT_EQ(weapons.current(), rig.guns[0]);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
}

// selected_number() moves to 2 at once, while current_number() stays 0 until the switch is over.
// The time comes from the gun being put away, so weapon 0's 0.4 s counts here.
TEST_F(Switching, TheWeaponInHandIsLoweredForItsSwitchTimeAndThenOnlyTheNewOneIsOut) {
    rig.guns[0]->switchTime = 0.4f;
    rig.guns[0]->bulletsLeft = 5;
    frames(1);
    ASSERT_TRUE(weapons.select(2));
    EXPECT_TRUE(weapons.switching());
    EXPECT_EQ(weapons.selected_number(), 2);
    EXPECT_TRUE(rig.guns[0]->lowered());
    EXPECT_FALSE(weapons.fire()) << "no shots while switching";
    EXPECT_EQ(rig.guns[0]->bulletsLeft, 5);
    frames(19); // 0.38 s
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(weapons.current_number(), 0);
    // Frame 20 would land right on 0.4 s, where rounding could decide; two more frames reach 0.42
    // s.
    frames(2);
    EXPECT_FALSE(weapons.switching());
    EXPECT_EQ(weapons.current_number(), 2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(rig.guns[0]->lowered());
    EXPECT_FALSE(rig.guns[2]->lowered());
}

TEST_F(Switching, ANewerSelectionDuringASwitchIsTheOneThatEndsUpInHand) {
    rig.guns[0]->switchTime = 0.4f;
    frames(1);
    weapons.select(1);
    frames(5);
    // 0.1 s of the 0.4 s has passed, so this replaces a selection whose switch is still running.
    weapons.select(2);
    frames(50);
    EXPECT_EQ(weapons.current_number(), 2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    // No frame runs between these two calls, so the second has to call off a switch that has only
    // just begun.
    weapons.select(0);
    weapons.select(2); // straight back to the one in hand
    frames(50);
    EXPECT_EQ(weapons.current_number(), 2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
}

TEST_F(Switching, WeaponsThePlayerHasNotOrThatDoNotExistCannotBeSelected) {
    rig.guns[1]->haveWeapon = false;
    frames(1);
    EXPECT_FALSE(weapons.select(1));
    // The rig holds guns 0 to 2: 3 is one past the end and -1 one before the start.
    EXPECT_FALSE(weapons.select(3));
    EXPECT_FALSE(weapons.select(-1));
    EXPECT_FALSE(weapons.switching());
    EXPECT_TRUE(weapons.select(0)) << "the weapon in hand is already selected";
    frames(30);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
}

TEST_F(Switching, FireAndReloadGoToTheWeaponInHand) {
    frames(1);
    weapons.select(1);
    frames(1);
    rig.guns[1]->bulletsLeft = 0;
    rig.guns[1]->ammo = 20;
    weapons.reload();
    EXPECT_EQ(rig.guns[1]->bulletsLeft, 10);
    EXPECT_TRUE(weapons.fire());
    EXPECT_EQ(rig.guns[1]->bulletsLeft, 9);
    EXPECT_EQ(rig.guns[0]->bulletsLeft, 10);
}

class Pickups : public test::PlayerScene {
protected:
    // Declared before the rig so that the floor exists when the player is built; members are
    // initialised in this order.
    engine::Object& ground = floor();
    test::Rig rig = player_rig({0, 1, 0}, 2, true);

    kit::WeaponPickup& pickup(const std::string& name, engine::Vec3 position) {
        return box(name, position, {1, 1, 1}, true).add<kit::WeaponPickup>();
    }
    // The command is given again before each frame; 40 steps are 0.8 s of walking.
    void walk_forward(int count) {
        kit::PlayerCommand forward;
        forward.move = {0, 1};
        for (int i = 0; i < count; ++i) {
            rig.player->drive(forward);
            app.frame(0.02);
        }
    }
};

TEST_F(Pickups, WalkingIntoAPickupGivesItsWeaponAndRoundsAndTakesItAway) {
    rig.guns[1]->haveWeapon = false;
    rig.guns[1]->ammo = 5;
    auto& lying = pickup("shotgun_pickup", {0, 1, 2});
    lying.weaponNumber = 1;
    lying.ammo = 30;
    // Taken before the walk, because the pickup's destruction leaves the plain reference dangling,
    // while this one then tests false.
    engine::ObjectRef left = lying.object().ref();
    frames(2);
    walk_forward(40);
    EXPECT_TRUE(rig.guns[1]->haveWeapon);
    EXPECT_EQ(rig.guns[1]->ammo, 35);
    EXPECT_FALSE(left) << "a taken pickup is gone";
}

TEST_F(Pickups, AnAmmunitionPickupForAWeaponThePlayerLacksGivesOnlyTheRounds) {
    rig.guns[1]->haveWeapon = false;
    auto& lying = pickup("rounds", {0, 1, 2});
    lying.weaponNumber = 1;
    lying.ammo = 12;
    lying.giveWeapon = false;
    frames(2);
    walk_forward(40);
    EXPECT_FALSE(rig.guns[1]->haveWeapon);
    EXPECT_EQ(rig.guns[1]->ammo, 12);
}

TEST_F(Pickups, APickupWithAStayTimeDisappearsWhenItIsUpAndOneWithoutStays) {
    // Both pickups lie about 14 units from the player, so only their timers can remove them.
    auto& dropped = pickup("dropped", {10, 1, 10});
    dropped.removeTime = 2;
    auto& placed = pickup("placed", {-10, 1, 10});
    engine::ObjectRef dropped_ref = dropped.object().ref();
    engine::ObjectRef placed_ref = placed.object().ref();
    frames(90); // 1.8 s
    EXPECT_TRUE(dropped_ref);
    frames(20);
    EXPECT_FALSE(dropped_ref);
    EXPECT_TRUE(placed_ref);
    // A time of 0 starts no countdown, whereas 0.5 s below does, and 30 frames (0.6 s) outlast it.
    placed.remove_after(0);
    frames(50);
    EXPECT_TRUE(placed_ref) << "no stay time leaves it lying";
    placed.remove_after(0.5f);
    frames(30);
    EXPECT_FALSE(placed_ref);
}

} // namespace
