// Device input reaching the engine: taps inside one step, mouse look, the wheel, Esc and a gamepad.
#include "window/input_mapping.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Key;
using window::DeviceKey;

constexpr double step = 1.0 / 60.0;

// Device events collect in the mapping, and `apply` hands them to the engine's input once per
// step. Tests with several steps call `next_step` between two applies, so that presses and
// releases from the last step do not carry over.
class InputMappingTest : public ::testing::Test {
protected:
    window::WindowRequests apply(bool look = true) { return mapping.apply(input, step, look); }
    void next_step() { input.end_frame(); }

    window::InputMapping mapping;
    engine::Input input;
};

TEST_F(InputMappingTest, ATapShorterThanAStepStillPressesAndReleasesInThatStep) {
    mapping.key(DeviceKey::space, true);
    // Both events arrive before the one apply. A mapping that passed on only the final state would
    // see the key up and lose the tap.
    mapping.key(DeviceKey::space, false);
    apply();
    EXPECT_TRUE(input.pressed(Key::space));
    EXPECT_TRUE(input.released(Key::space));
    EXPECT_FALSE(input.held(Key::space));
}

TEST_F(InputMappingTest, AHeldKeyStaysHeldAcrossStepsAndIsPressedOnlyOnce) {
    mapping.key(DeviceKey::w, true);
    apply();
    EXPECT_TRUE(input.pressed(Key::w));
    next_step();
    apply();
    EXPECT_TRUE(input.held(Key::w));
    EXPECT_FALSE(input.pressed(Key::w));
    // Sent before the step ends, yet the release must still show in the next one: the mapping
    // keeps the event until its next apply.
    mapping.key(DeviceKey::w, false);
    next_step();
    apply();
    EXPECT_TRUE(input.released(Key::w));
}

struct Travel {
    const char* name;
    float dx, dy;
    float sensitivity;
    bool invert;
    float mouse_x, mouse_y;
};

class MouseLook : public ::testing::TestWithParam<Travel> {};

TEST_P(MouseLook, TurnsPixelsIntoTheKitsMouseAxes) {
    const Travel& t = GetParam();
    // This suite is built on its own parameter class, not on the fixture above, so it makes its
    // own mapping and input.
    window::InputMapping mapping;
    engine::Input input;
    mapping.set_look({t.sensitivity, t.invert});
    mapping.mouse_moved(t.dx, t.dy);
    mapping.apply(input, step, true);
    EXPECT_NEAR(input.axis("Mouse X"), t.mouse_x, 1e-5);
    EXPECT_NEAR(input.axis("Mouse Y"), t.mouse_y, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Travels, MouseLook,
                         ::testing::Values(Travel{"right", 10, 0, 1, false, 1.0f, 0}, Travel{"down_looks_down", 0, 20, 1, false, 0, -2.0f},
                                           Travel{"inverted", 0, 20, 1, true, 0, 2.0f},
                                           Travel{"sensitive", -10, -10, 2.5f, false, -2.5f, 2.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputMappingTest, MouseTravelOutsideAMissionIsDroppedNotSavedForLater) {
    mapping.mouse_moved(50, 50);
    // Applying with looking switched off must also empty the stored travel. Otherwise the view
    // would jump by 5 units on the first step of play.
    apply(false);
    EXPECT_EQ(input.axis("Mouse X"), 0);
    next_step();
    apply(true);
    EXPECT_EQ(input.axis("Mouse X"), 0);
}

TEST_F(InputMappingTest, TravelOfSeveralEventsAddsUpIntoOneStep) {
    mapping.mouse_moved(3, 0);
    mapping.mouse_moved(7, 0);
    apply();
    EXPECT_NEAR(input.axis("Mouse X"), 1.0f, 1e-5);
}

TEST_F(InputMappingTest, QAndTheWheelAskForTheWeaponChangeOncePerPress) {
    mapping.key(DeviceKey::q, true);
    EXPECT_TRUE(apply().change_weapon);
    next_step();
    // Q is still down here, so the request must follow the press and not the held state.
    EXPECT_FALSE(apply().change_weapon);
    // The wheel asks for the change even while Q is held, and its travel still reaches the scroll
    // axis.
    mapping.wheel(-1);
    EXPECT_TRUE(apply().change_weapon);
    EXPECT_EQ(input.axis("Mouse ScrollWheel"), -1);
}

TEST_F(InputMappingTest, EscapeIsTheBackKeyAndAsksForPause) {
    mapping.key(DeviceKey::escape, true);
    const auto requests = apply();
    EXPECT_TRUE(requests.back);
    EXPECT_TRUE(input.pressed(Key::back));
    mapping.key(DeviceKey::escape, false);
    next_step();
    // This apply also delivers the release, so it has to come before the check below.
    EXPECT_FALSE(apply().back);
    EXPECT_TRUE(input.released(Key::back));
}

TEST_F(InputMappingTest, TabAsksToFreeThePointer) {
    mapping.key(DeviceKey::tab, true);
    EXPECT_TRUE(apply().toggle_pointer);
}

TEST_F(InputMappingTest, LosingTheKeyboardLetsGoOfEverythingHeld) {
    mapping.key(DeviceKey::mouse_left, true);
    mapping.key(DeviceKey::d, true);
    apply();
    // When the keyboard is lost, no key-up events may follow, so without this the keys would stay
    // held.
    mapping.release_all();
    next_step();
    apply();
    EXPECT_FALSE(input.held(Key::mouse_left));
    EXPECT_FALSE(input.held(Key::d));
}

TEST_F(InputMappingTest, APadMovesLooksFiresAndJumps) {
    window::PadState pad;
    pad.connected = true;
    pad.move = {0, 1.0f};
    pad.look = {1.0f, 0};
    // The trigger is analogue, and pulled this far it counts as the left mouse button being held.
    pad.fire = 0.9f;
    pad.jump = true;
    mapping.pad(pad);
    apply();
    EXPECT_EQ(input.axis("Horizontal"), 0);
    EXPECT_NEAR(input.axis("Vertical"), 1.0f, 1e-5);
    // A stick gives a turning rate, not a distance like the mouse, so its value is multiplied by
    // the length of the step.
    EXPECT_NEAR(input.axis("Mouse X"), window::InputMapping::pad_look_units_per_second * step, 1e-4);
    EXPECT_TRUE(input.held(Key::mouse_left));
    EXPECT_TRUE(input.pressed(Key::space));
}

TEST_F(InputMappingTest, AStickBarelyPushedDoesNotMoveThePlayer) {
    window::PadState pad;
    pad.connected = true;
    // The stick's length is about 0.156, and the look stick's is 0.15. Both fall inside the dead
    // zone and must read as exactly 0, so a stick that rests slightly off centre causes no drift.
    pad.move = {0.1f, 0.12f};
    pad.look = {0.15f, 0};
    mapping.pad(pad);
    apply();
    EXPECT_EQ(input.axis("Horizontal"), 0);
    EXPECT_EQ(input.axis("Vertical"), 0);
    EXPECT_EQ(input.axis("Mouse X"), 0);
}

TEST_F(InputMappingTest, TheMouseButtonLetGoKeepsFiringWhileThePadTriggerHolds) {
    window::PadState pad;
    pad.connected = true;
    pad.fire = 1;
    mapping.pad(pad);
    mapping.key(DeviceKey::mouse_left, true);
    apply();
    // The button and the trigger feed the same key. It stays held while either source holds it, so
    // this release alone must not stop the fire.
    mapping.key(DeviceKey::mouse_left, false);
    next_step();
    apply();
    EXPECT_TRUE(input.held(Key::mouse_left));
    pad.fire = 0;
    mapping.pad(pad);
    next_step();
    apply();
    EXPECT_FALSE(input.held(Key::mouse_left));
}

TEST_F(InputMappingTest, APadUnpluggedStopsThePlayerInsteadOfLeavingTheStickPushed) {
    window::PadState pad;
    pad.connected = true;
    pad.move = {0, 1};
    mapping.pad(pad);
    apply();
    // A default state is a pad that is not connected. It has to replace the last stick position,
    // which would otherwise keep moving the player.
    mapping.pad(window::PadState{});
    next_step();
    apply();
    EXPECT_EQ(input.axis("Vertical"), 0);
}

TEST_F(InputMappingTest, ThePadsYAndStartAskForTheWeaponChangeAndPauseOnTheirPressOnly) {
    window::PadState pad;
    pad.connected = true;
    pad.change_weapon = true;
    pad.back = true;
    mapping.pad(pad);
    const auto first = apply();
    EXPECT_TRUE(first.change_weapon);
    EXPECT_TRUE(first.back);
    next_step();
    // No new pad state is sent, so the buttons still count as down. The requests must come from
    // the change since the previous step.
    const auto held = apply();
    EXPECT_FALSE(held.change_weapon);
    EXPECT_FALSE(held.back);
}

TEST(DeviceKeyNames, NameTheKeysAScriptMayUse) {
    EXPECT_EQ(window::device_key_named("escape"), DeviceKey::escape);
    EXPECT_EQ(window::device_key_named("esc"), DeviceKey::escape);
    EXPECT_EQ(window::device_key_named("mouse_left"), DeviceKey::mouse_left);
    EXPECT_EQ(window::device_key_named("space"), DeviceKey::space);
    // Names are matched by exact case, and an unknown one gives an empty result, not some default
    // key.
    EXPECT_FALSE(window::device_key_named("Escape").has_value());
    EXPECT_FALSE(window::device_key_named("f13").has_value());
}

} // namespace
