// What the window does to a running mission on the player's behalf: pause and resume as the
// HUD's pause panel does, change weapon as the HUD's weapon button does, and whether the
// mission is in play (the mouse then looks around instead of pointing).
#pragma once

class playUI;

namespace engine {
class Application;
}

namespace window {

class MissionControls {
public:
    // The HUD of the running mission, or nullptr outside a mission.
    static playUI* hud(engine::Application& app);
    static bool paused(engine::Application& app);
    // Something that needs the pointer is over the game: a full-screen ad, a modal panel (a
    // popup), the pause panel or the instruction panel. The pointer is free while it is up.
    static bool overlay_up(engine::Application& app);
    // In a mission, with no overlay up, and the player alive.
    static bool in_play(engine::Application& app);

    // The pause button's operation; nothing outside a mission or when already paused.
    static void pause(engine::Application& app);
    // Esc: pauses a mission in play, resumes a paused one.
    static void back(engine::Application& app);
    // The weapon button's operation on the player, when there is a player.
    static void change_weapon(engine::Application& app);
};

// On a phone a full-screen ad stops the game under it. In the window the mission's clock holds
// while a simulated ad covers a mission in play, and goes on where it was when the ad closes;
// a pause taken meanwhile is left to the pause panel.
class AdHold {
public:
    // Before each step.
    void update(engine::Application& app);
    bool holding() const { return holding_; }

private:
    bool holding_ = false;
    float scale_before_ = 1;
};

} // namespace window
