// The player's health and death, the screen fades, bullet time and how it meets a pause.
#include "kit/player/fps_player.hpp"

#include "player_rig.hpp"

namespace {

// Runs a player rig through fixed steps of real time, lands blows on it, and reads back hit
// points, fade alpha, active scene and time scale. The fade, bullet time and pauses meet in one
// shared value, the application's time scale, so several tests set it by hand in the middle of an
// effect. Expected values follow from counting frames, which makes the order and length of the
// run() calls part of each check.
class Player : public test::PlayerScene {
protected:
    static constexpr double frame = 0.05;

    // Declared ahead of the two references below, which are initialised from it and are valid only
    // as long as the rig's objects are.
    test::Rig rig = player_rig();
    kit::FPSPlayer& player = *rig.player;
    kit::ScreenFade& fade = *rig.root->get<kit::ScreenFade>();

    // Rounds to a whole number of frames. A quotient such as 0.7 / 0.05 can land just under 14,
    // and plain truncation would then lose a frame.
    void run(double seconds) { frames(static_cast<int>(std::lround(seconds / frame)), frame); }
    void hit(float damage) {
        kit::Hit blow;
        blow.damage = damage;
        blow.attacker_position = {0, 1, 5};
        player.take_hit(blow);
    }
    float scale() { return app.time().time_scale(); }
};

TEST_F(Player, TheMissionOpensBlackAndFadesInOverOneAndAHalfSeconds) {
    run(frame);
    EXPECT_NEAR(fade.alpha, 1 - 0.05 / 1.5, 1e-3);
    run(0.7); // 0.75 s in
    EXPECT_NEAR(fade.alpha, 0.5, 1e-3);
    run(0.7);
    // 29 frames make 1.45 s, so about 0.03 of the black is still left.
    EXPECT_GT(fade.alpha, 0.0f);
    run(0.05); // 1.5 s in
    EXPECT_EQ(fade.alpha, 0.0f);
}

TEST_F(Player, HitsLowerTheHitPointsAndHealingStopsAtTheMaximum) {
    run(frame);
    hit(30);
    EXPECT_FLOAT_EQ(player.hitPoints, 70);
    hit(0);
    hit(-5);
    EXPECT_FLOAT_EQ(player.hitPoints, 70) << "no hit heals";
    player.heal(50);
    EXPECT_FLOAT_EQ(player.hitPoints, 100);
    EXPECT_FALSE(player.dead());
}

TEST_F(Player, DeathFadesToBlackOverOnePointTwoSecondsAndThenLoadsTheResultScene) {
    // Outlasts the opening fade, so the alpha read later belongs to the death fade alone.
    run(2);
    hit(60);
    // The second blow takes more than the 40 points left, and the total stops at 0 instead of -20.
    hit(60);
    ASSERT_TRUE(player.dead());
    EXPECT_FLOAT_EQ(player.hitPoints, 0);
    run(0.6);
    EXPECT_NEAR(fade.alpha, 0.5, 1e-3);
    run(0.55); // 1.15 s after the blow
    EXPECT_NEAR(fade.alpha, 1.15 / 1.2, 1e-3);
    EXPECT_NE(app.scenes().active(), "level_end");
    run(0.1);
    EXPECT_EQ(app.scenes().active(), "level_end");
    // The streamed text is evaluated only if the check fails, so an empty error is not
    // dereferenced.
    EXPECT_FALSE(app.scenes().last_error()) << *app.scenes().last_error();
}

TEST_F(Player, ADeadPlayerTakesNoMoreHitsAndNoLongerShoots) {
    run(frame);
    rig.guns[0]->bulletsLeft = 5;
    hit(100);
    hit(10);
    EXPECT_FLOAT_EQ(player.hitPoints, 0);
    kit::PlayerCommand shoot;
    shoot.fire = true;
    player.step(shoot);
    EXPECT_EQ(rig.guns[0]->bulletsLeft, 5);
}

TEST_F(Player, APauseHoldsTheDeathFade) {
    run(2);
    hit(100);
    run(0.6);
    app.time().set_time_scale(0);
    run(3);
    // The 60 paused frames add nothing to the 0.6 s already faded.
    EXPECT_NEAR(fade.alpha, 0.5, 1e-3);
    EXPECT_NE(app.scenes().active(), "level_end");
    app.time().set_time_scale(1);
    run(0.7);
    EXPECT_EQ(app.scenes().active(), "level_end");
}

TEST_F(Player, BulletTimeSlowsTheGameForItsRealSecondsAndThenRestoresTheScale) {
    run(frame);
    player.bullet_time(0.9f);
    EXPECT_FLOAT_EQ(scale(), 0.35f);
    const double game_before = app.time().time();
    run(0.85);
    EXPECT_FLOAT_EQ(scale(), 0.35f) << "the slow motion counts real seconds, not slowed ones";
    run(0.1);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_FALSE(player.in_bullet_time());
    // 18 frames of 0.05 real seconds ran slowed, the 19th at full speed.
    EXPECT_NEAR(app.time().time() - game_before, 18 * 0.05 * 0.35 + 0.05, 1e-6);
}

TEST_F(Player, APauseDuringBulletTimeIsNotUndoneWhenTheSlowMotionEnds) {
    run(frame);
    player.bullet_time(0.9f);
    run(0.3);
    app.time().set_time_scale(0); // the pause button
    // Carries the real clock past the 0.9 s while the scale is 0.
    run(2);
    EXPECT_EQ(scale(), 0.0f);
    EXPECT_FALSE(player.in_bullet_time());
    app.time().set_time_scale(1); // resume
    run(1);
    EXPECT_EQ(scale(), 1.0f);
}

TEST_F(Player, AResumeDuringBulletTimeEndsTheSlowMotionEarly) {
    run(frame);
    player.bullet_time(0.9f);
    run(0.2);
    app.time().set_time_scale(0);
    run(0.2);
    app.time().set_time_scale(1);
    run(0.2);
    EXPECT_EQ(scale(), 1.0f) << "the slow motion does not take the game back from the player";
    // Goes beyond the original 0.9 s as well, so the moment it would have ended is covered.
    run(0.5);
    EXPECT_EQ(scale(), 1.0f);
}

TEST_F(Player, BulletTimeAskedForWhilePausedLeavesThePauseAlone) {
    run(frame);
    app.time().set_time_scale(0);
    player.bullet_time(0.9f);
    EXPECT_EQ(scale(), 0.0f);
    run(1.5);
    app.time().set_time_scale(1);
    run(0.2);
    EXPECT_EQ(scale(), 1.0f);
}

TEST_F(Player, ALongerBulletTimeDuringAShorterOneStretchesItAndAShorterOneDoesNotCutIt) {
    run(frame);
    player.bullet_time(0.5f);
    run(0.3);
    player.bullet_time(0.9f); // now ends 1.2 s after the first began
    player.bullet_time(0.1f);
    run(0.8); // 1.1 s
    EXPECT_FLOAT_EQ(scale(), 0.35f);
    run(0.15);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
}

TEST_F(Player, DeathOrLeavingTheSceneEndsBulletTimeAtOnce) {
    run(frame);
    player.bullet_time(5);
    hit(100);
    // No frame runs between the blow and this check: the scale is restored within the hit itself.
    EXPECT_FLOAT_EQ(scale(), 1.0f) << "the death fade runs at full speed";

    test::Rig second = player_rig({5, 1, 0});
    run(frame);
    second.player->bullet_time(5);
    second.root->set_active(false);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
}

TEST_F(Player, TheRunsPlayerIsTheOneSwitchedOnFirstUntilItGoes) {
    EXPECT_EQ(kit::FPSPlayer::find(app), &player);
    test::Rig second = player_rig({5, 1, 0});
    EXPECT_EQ(kit::FPSPlayer::find(app), &player);
    app.world().destroy(*rig.root);
    run(frame);
    // The second player is still alive, yet it does not inherit the place.
    EXPECT_EQ(kit::FPSPlayer::find(app), nullptr);
}

} // namespace
