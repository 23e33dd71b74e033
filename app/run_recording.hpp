// Recording a run step by step, and playing a recording back step by step: the hooks the
// headless runner and the window call around each simulation step.
#pragma once

#include "app/replay_file.hpp"
#include "engine/input.hpp"
#include "window/mission_controls.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace engine {
class Application;
}

namespace app {

struct AdOptions;

// What a recording of a run starts with: this build's version, the length of a step and the ad
// files of `ads` (the bundled ones of `content_dir` where it names none); `RunRecorder::begin`
// adds the rest. Throws std::runtime_error for ad settings a recording cannot keep.
Recording recording_start(double frame_time, const AdOptions& ads, const std::filesystem::path& content_dir);

// Steps between checkpoints: one second of play.
long steps_per_checkpoint(double frame_time);

class RunRecorder {
public:
    // `start` holds everything but the seed, the clock and the saved keys, which `begin` takes from the application.
    explicit RunRecorder(Recording start);

    // Once the saved values are in and before the first scene loads.
    void begin(engine::Application& app, const std::string& scene);
    void note(const std::string& line) { recording_.between.push_back({step_, line, std::nullopt}); }
    void write(const SavedSetting& setting) { recording_.between.push_back({step_, std::nullopt, setting}); }
    // `window_calls`: what the window did to the game itself since the last step (StepHooks).
    void before_step(engine::Application& app, const std::vector<std::string>& window_calls = {});
    void after_step(engine::Application& app);
    // Takes the end digest and writes the file; returns the digest for the report.
    const WorldDigest& finish(engine::Application& app, const std::filesystem::path& file);

private:
    Recording recording_;
    long step_ = 0;
    long every_ = 60;
    engine::Input::State left_; // what the last step left in the input
};

class RunReplayer {
public:
    // `in_window`: the window does what a desktop run does round each step (holding the game
    // under an ad); headless, the replayer does it for a recording the window made.
    RunReplayer(const Recording& recording, bool in_window);

    // Once the application is made and before its first scene loads.
    void begin(engine::Application& app);
    bool done() const { return step_ >= recording_.steps; }
    // What the script did before this step: lines to print (through `say`) and saved values to write.
    void between_steps(engine::Application& app, const std::function<void(const std::string&)>& say);
    void before_step(engine::Application& app);
    void after_step(engine::Application& app);
    // Prints the end digest and the verdict; true when the replay matched the recording.
    bool finish(engine::Application& app, std::ostream& out, std::ostream& err);

private:
    void window_call(engine::Application& app, const std::string& call);

    const Recording& recording_;
    std::optional<window::AdHold> ad_hold_;
    std::optional<std::pair<float, float>> view_; // the window's field of view and canvas height
    long step_ = 0;
    std::size_t between_ = 0, input_ = 0, checkpoint_ = 0;
    std::optional<Recording::Checkpoint> first_difference_; // as recorded
    std::string difference_hash_;                           // as replayed
};

// A saved value written as a script's `set` writes it.
void write_saved(engine::Application& app, const SavedSetting& setting);

// The digest as the report prints it, one "digest ..." line each.
void print_digest(const WorldDigest& digest, std::ostream& out);

} // namespace app
