// The window build's main loop: real time spent in fixed simulation steps, frames drawn in
// between, and a script's timed input for tests.
#include "engine/application.hpp"
#include "engine/object.hpp"
#include "engine/scene_error.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/player/fps_walker.hpp"
#include "kit/weapon_behavior.hpp"
#include "kit/weapons/player_weapons.hpp"
#include "platform/ads/simulated_ad_networks.hpp"
#include "platform/png_codec.hpp"
#include "window/frame_readback.hpp"
#include "window/game_window.hpp"
#include "window/gl.hpp"
#include "window/window_options.hpp"
#include "window/window_script.hpp"

#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace window {

namespace {

// What the driver says the context is, e.g. "OpenGL ES 3.2 Mesa ..." for an ES one.
std::string gl_version() {
    // glGetString returns null when it fails, for instance without a current context, and a
    // std::string must not be built from null.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version ? version : "an OpenGL of unknown version";
}

// A script that cannot be read or a scene that does not load ends in exit_bad_input; failed script
// actions and errors while running end in exit_failed.
constexpr int exit_ok = 0;
constexpr int exit_failed = 1;
constexpr int exit_bad_input = 2;

using Clock = std::chrono::steady_clock;

double seconds_between(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// Reads the whole file before parsing. The WindowScriptError for an unreadable file is caught in
// run_window.
std::vector<ScriptAction> read_script(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw WindowScriptError("cannot read the script file " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    return parse_window_script(text.str(), file.string());
}

// What a script checks between steps: who has the pointer, whether an ad covers the game, and the player.
std::string report_line(GameWindow& game) {
    // Builds one line of name and value pairs. The part about the player is left off when there is
    // none, and magazine, carried and yaw appear only when there is a current weapon or a walker,
    // so a reader should look values up by name and not by position.
    std::ostringstream line;
    line << "report pointer " << (game.pointer_locked() ? "locked" : "free") << " ad "
         << (platform::ads::simulated_ad_networks(game.app()).overlay() ? "up" : "none") << " paused "
         << (MissionControls::paused(game.app()) ? "yes" : "no");
    const kit::FPSPlayer* player = kit::FPSPlayer::find(game.app());
    if (!player) return line.str();
    line << " health " << player->hitPoints;
    if (const kit::PlayerWeapons* arms = player->weapons(); arms && arms->current())
        line << " magazine " << arms->current()->bulletsLeft << " carried " << arms->current()->ammo;
    if (const kit::FPSWalker* body = player->walker()) line << " yaw " << body->yaw();
    const engine::Vec3 at = player->object().transform().position();
    line << " x " << at.x << " z " << at.z;
    return line.str();
}

// Plays a script's actions as the simulation reaches their times.
class ScriptPlayer {
public:
    // Keeps references to the game and both streams, so they must outlive the player.
    ScriptPlayer(GameWindow& game, std::vector<ScriptAction> actions, std::ostream& out, std::ostream& err)
        : game_(game), actions_(std::move(actions)), out_(out), err_(err) {}

    // The actions due at `now` simulated seconds; a quit among them closes the window.
    void run_due(double now) {
        for (; next_ < actions_.size() && actions_[next_].at <= now + 1e-9; ++next_)
            run(actions_[next_]);
    }
    // After the step: clicks let go, so a click is a press in one step and a release in the next.
    void after_step() {
        for (const auto& [x, y] : releases_)
            game_.pointer_up(x, y);
        releases_.clear();
    }
    // After a frame is drawn and before it is shown.
    void take_screenshots() {
        for (const ScriptAction& shot : screenshots_)
            save(shot);
        screenshots_.clear();
    }
    bool screenshots_due() const { return !screenshots_.empty(); }
    bool quit() const { return quit_; }
    int failures() const { return failures_; }

private:
    void run(const ScriptAction& action) {
        switch (action.kind) {
        case ScriptAction::Kind::press:
            if (engine::Object* target = game_.pressable(action.name))
                game_.app().input().queue_press(*target);
            else
                fail(action, "no button to press: no visible, interactable button is named " + action.name);
            break;
        case ScriptAction::Kind::click:
            game_.pointer_down(action.x, action.y);
            releases_.emplace_back(action.x, action.y);
            break;
        case ScriptAction::Kind::click_on:
            if (const auto centre = game_.button_centre(action.name)) {
                game_.pointer_down(centre->x, centre->y);
                releases_.emplace_back(centre->x, centre->y);
            } else {
                fail(action, "no visible, pressable button named " + action.name + " to click on");
            }
            break;
        case ScriptAction::Kind::tap:
            game_.pointer_down(action.x, action.y);
            game_.pointer_up(action.x, action.y);
            break;
        case ScriptAction::Kind::tap_on:
            if (const auto centre = game_.button_centre(action.name)) {
                game_.pointer_down(centre->x, centre->y);
                game_.pointer_up(centre->x, centre->y);
            } else {
                fail(action, "no visible, pressable button named " + action.name + " to tap on");
            }
            break;
        case ScriptAction::Kind::rect:
            if (const auto box = game_.screen_box(action.name))
                out_ << "rect " << action.name << " " << (*box)[0] << " " << (*box)[1] << " " << (*box)[2] << " " << (*box)[3] << "\n";
            else
                fail(action, "no UI object named " + action.name + " is on screen");
            break;
        case ScriptAction::Kind::key:
            game_.input().key(action.key, true);
            game_.input().key(action.key, false);
            break;
        case ScriptAction::Kind::window_key:
            game_.send_key(action.name);
            break;
        case ScriptAction::Kind::key_down:
            game_.input().key(action.key, true);
            break;
        case ScriptAction::Kind::key_up:
            game_.input().key(action.key, false);
            break;
        case ScriptAction::Kind::look:
            game_.input().mouse_moved(action.x, action.y);
            break;
        case ScriptAction::Kind::wheel:
            game_.input().wheel(action.x);
            break;
        case ScriptAction::Kind::finger_down:
            fingers_[action.finger] = {action.x, action.y};
            game_.send_finger(GameWindow::FingerChange::down, action.finger, fingers_[action.finger]);
            break;
        case ScriptAction::Kind::finger_down_on:
            if (const auto box = game_.screen_box(action.name)) {
                fingers_[action.finger] = {(*box)[0] + (*box)[2] / 2, (*box)[1] + (*box)[3] / 2};
                game_.send_finger(GameWindow::FingerChange::down, action.finger, fingers_[action.finger]);
            } else {
                fail(action, "no UI object named " + action.name + " is on screen to touch");
            }
            break;
        case ScriptAction::Kind::finger_move:
            if (const auto finger = fingers_.find(action.finger); finger != fingers_.end()) {
                finger->second += engine::Vec2{action.x, action.y};
                game_.send_finger(GameWindow::FingerChange::move, action.finger, finger->second, {action.x, action.y});
            } else {
                fail(action, "finger " + std::to_string(action.finger) + " is not down");
            }
            break;
        case ScriptAction::Kind::finger_up:
            if (const auto finger = fingers_.find(action.finger); finger != fingers_.end()) {
                game_.send_finger(GameWindow::FingerChange::up, action.finger, finger->second);
                fingers_.erase(finger);
            } else {
                fail(action, "finger " + std::to_string(action.finger) + " is not down");
            }
            break;
        case ScriptAction::Kind::finger_tap_on:
            if (const auto box = game_.screen_box(action.name)) {
                const engine::Vec2 centre{(*box)[0] + (*box)[2] / 2, (*box)[1] + (*box)[3] / 2};
                game_.send_finger(GameWindow::FingerChange::down, tapping_finger, centre);
                game_.send_finger(GameWindow::FingerChange::up, tapping_finger, centre);
            } else {
                fail(action, "no UI object named " + action.name + " is on screen to tap");
            }
            break;
        case ScriptAction::Kind::screenshot:
            screenshots_.push_back(action);
            break;
        case ScriptAction::Kind::report:
            out_ << report_line(game_) << "\n";
            break;
        case ScriptAction::Kind::quit:
            quit_ = true;
            break;
        }
    }

    // Reads back the frame just rendered and writes it as a PNG. Encoding and writing errors count
    // as failures and let the run go on, but an exception, such as from creating the directory,
    // ends it in run_window.
    void save(const ScriptAction& shot) {
        const std::filesystem::path& path = shot.path;
        engine::Texture frame = game_.read_frame();
        // Scales only when both sizes are given as positive; otherwise the shot keeps the size of
        // the frame.
        if (shot.x > 0 && shot.y > 0) frame = resized(frame, static_cast<int>(shot.x), static_cast<int>(shot.y));
        const auto png = platform::encode_png(frame);
        if (!png) {
            ++failures_;
            err_ << "zombie-mission: the screenshot " << path.string() << " could not be encoded: " << png.error() << "\n";
            return;
        }
        // A bare file name has no parent path and therefore no directory to create.
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        // Catches a failed open too, since writing to a stream that did not open leaves it in a
        // failed state.
        if (!file) {
            ++failures_;
            err_ << "zombie-mission: the screenshot " << path.string() << " could not be written\n";
            return;
        }
        out_ << "screenshot " << path.string() << "\n";
    }

    // Quotes the action's own script text in the message. The count is what turns the exit code
    // into exit_failed at the end.
    void fail(const ScriptAction& action, const std::string& why) {
        ++failures_;
        err_ << "zombie-mission: script \"" << action.text << "\": " << why << "\n";
    }

    GameWindow& game_;
    std::vector<ScriptAction> actions_;
    std::ostream& out_;
    std::ostream& err_;
    std::size_t next_ = 0;
    std::vector<std::pair<float, float>> releases_;
    // Where each of the script's fingers is; a tap uses a finger of its own.
    std::map<int, engine::Vec2> fingers_;
    static constexpr int tapping_finger = 10;
    std::vector<ScriptAction> screenshots_;
    bool quit_ = false;
    int failures_ = 0;
};

int play(GameWindow& game, const WindowOptions& options, std::vector<ScriptAction> script, std::ostream& out, std::ostream& err) {
    try {
        game.start(options.scene);
    } catch (const engine::SceneError& e) {
        err << "zombie-mission: scene \"" << options.scene << "\" was not loaded: " << e.what() << "\n";
        return exit_bad_input;
    }
    ScriptPlayer player(game, std::move(script), out, err);
    FixedStepClock clock;
    double simulated = 0;
    bool first_frame = true;
    Clock::time_point last = Clock::now();
    for (bool open = true; open;) {
        open = game.poll_events();
        const Clock::time_point now = Clock::now();
        const int steps = first_frame ? 0 : clock.advance(seconds_between(last, now));
        last = now;
        for (int i = 0; i < steps && open; ++i) {
            player.run_due(simulated);
            if (options.before_step) options.before_step(game.app(), game.input(), FixedStepClock::step_seconds);
            game.step(FixedStepClock::step_seconds);
            simulated += FixedStepClock::step_seconds;
            player.after_step();
            if (options.step_hooks.after && !options.step_hooks.after(game.app())) open = false;
            if (player.quit() || game.app().quit_requested()) open = false;
            if (options.seconds > 0 && simulated >= options.seconds) open = false;
            // A screenshot shows the step it was due at, whatever the machine's speed: no
            // further steps before it is drawn, and drawn at that step rather than between two.
            if (player.screenshots_due()) break;
        }
        game.render(player.screenshots_due() ? 1.0f : clock.alpha());
        player.take_screenshots();
        game.present();
        game.rest_while_hidden();
        if (first_frame && options.verbose)
            out << "first frame drawn " << static_cast<int>(seconds_between(options.launched, Clock::now()) * 1000 + 0.5)
                << " ms after launch, on " << gl_version() << "\n";
        first_frame = false;
    }
    const bool ended_well = !options.step_hooks.end || options.step_hooks.end(game.app());
    game.finish();
    return player.failures() > 0 || !ended_well ? exit_failed : exit_ok;
}

} // namespace

int run_window(const WindowOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<ScriptAction> script;
    try {
        // Read before the window is created, so a bad script ends the run without opening one.
        if (!options.script_file.empty()) script = read_script(options.script_file);
    } catch (const WindowScriptError& e) {
        err << "zombie-mission: " << e.what() << "\n";
        return exit_bad_input;
    }
    try {
        // Lives inside the try block, so the window is already destroyed when a handler below
        // prints its message.
        GameWindow game(options, true, err);
        return play(game, options, std::move(script), out, err);
    } catch (const WindowError& e) {
        err << "zombie-mission: " << e.what() << "\n";
        return exit_failed;
    } catch (const std::exception& e) {
        // Pushes out the script's buffered report lines before the error is written, which keeps
        // the two streams in order when they share a terminal.
        out.flush();
        err << "zombie-mission: the game stopped: " << e.what() << "\n";
        return exit_failed;
    }
}

bool window_available() { return display_available(); }

} // namespace window
