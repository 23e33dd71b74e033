// Keeping a run's steps, and checking a replay against them.
#include "app/run_recording.hpp"

#include "app/build_version.hpp"
#include "app/recorded_ads.hpp"
#include "app/recorded_input.hpp"
#include "engine/application.hpp"
#include "kit/player/player_hud.hpp"
#include "platform/ads/simulated_ad_networks.hpp"
#include "platform/date_time_ticks.hpp"
#include "platform/local_clock.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

namespace app {

namespace {

// The device's clock in a recorded run: where it stood as the run began, moved on by the
// run's own steps, so that what the game reads of the date comes again in the replay.
class SteppedClock final : public platform::LocalClock {
public:
    SteppedClock(engine::Application& app, std::int64_t start_utc, std::int64_t offset)
        : app_(app), start_utc_(start_utc), offset_(offset) {}
    std::int64_t utc_now() const override {
        return start_utc_ + static_cast<std::int64_t>(app_.time().unscaled_time() * platform::ticks_per_second);
    }
    std::int64_t utc_offset_at(std::int64_t) const override { return offset_; }

private:
    engine::Application& app_;
    std::int64_t start_utc_;
    std::int64_t offset_;
};

void use_stepped_clock(engine::Application& app, std::int64_t start_utc, std::int64_t offset) {
    platform::use_local_clock(app, std::make_shared<SteppedClock>(app, start_utc, offset));
}

} // namespace

Recording recording_start(double frame_time, const AdOptions& ads, const std::filesystem::path& content_dir) {
    Recording start;
    start.version = build_version();
    start.frame_time = frame_time;
    start.ads = record_ads(ads, content_dir);
    return start;
}

long steps_per_checkpoint(double frame_time) { return std::max(1L, std::lround(1.0 / frame_time)); }

void write_saved(engine::Application& app, const SavedSetting& setting) {
    if (const auto* number = std::get_if<std::int32_t>(&setting.value))
        app.store().set_int(setting.key, *number);
    else
        app.store().set_text(setting.key, std::get<std::string>(setting.value));
}

void print_digest(const WorldDigest& digest, std::ostream& out) {
    for (const std::string& line : digest.lines)
        out << "digest " << line << "\n";
}

RunRecorder::RunRecorder(Recording start) : recording_(std::move(start)), every_(steps_per_checkpoint(recording_.frame_time)) {}

void RunRecorder::begin(engine::Application& app, const std::string& scene) {
    recording_.scene = scene;
    recording_.seed = app.config().seed; // the window picks a new one each run unless told
    const platform::LocalClock& device = platform::local_clock(app);
    recording_.clock_utc = device.utc_now();
    recording_.clock_offset = device.utc_offset_at(recording_.clock_utc);
    use_stepped_clock(app, recording_.clock_utc, recording_.clock_offset);
    for (const auto& [key, value] : app.store().entries())
        recording_.store.push_back({key, value});
    left_ = app.input().state();
}

void RunRecorder::before_step(engine::Application& app, const std::vector<std::string>& window_calls) {
    std::vector<std::string> change = input_change(left_, app.input().state());
    for (const std::string& call : window_calls)
        change.push_back("!" + call);
    if (!change.empty()) recording_.inputs.push_back({step_, std::move(change)});
}

void RunRecorder::after_step(engine::Application& app) {
    left_ = app.input().state();
    ++step_;
    if (step_ % every_ == 0) recording_.checkpoints.push_back({step_, digest_world(app).hash()});
}

const WorldDigest& RunRecorder::finish(engine::Application& app, const std::filesystem::path& file) {
    recording_.steps = step_;
    recording_.end = digest_world(app);
    std::ofstream out(file, std::ios::binary);
    write_recording(recording_, out);
    out.flush();
    if (!out) throw std::runtime_error("cannot write the recording " + file.string());
    return recording_.end;
}

RunReplayer::RunReplayer(const Recording& recording, bool in_window) : recording_(recording) {
    if (!in_window && recording.platform == "desktop") ad_hold_.emplace();
}

void RunReplayer::begin(engine::Application& app) { use_stepped_clock(app, recording_.clock_utc, recording_.clock_offset); }

void RunReplayer::between_steps(engine::Application& app, const std::function<void(const std::string&)>& say) {
    for (; between_ < recording_.between.size() && recording_.between[between_].step <= step_; ++between_) {
        const Recording::Between& between = recording_.between[between_];
        if (between.note) say(*between.note);
        if (between.write) write_saved(app, *between.write);
    }
}

void RunReplayer::window_call(engine::Application& app, const std::string& call) {
    if (call == "back")
        window::MissionControls::back(app);
    else if (call == "change_weapon")
        window::MissionControls::change_weapon(app);
    else if (call == "pause")
        window::MissionControls::pause(app);
    else if (call == "close_ad")
        platform::ads::simulated_ad_networks(app).close_overlay();
    else if (float fov = 0, height = 0; std::sscanf(call.c_str(), "view %f %f", &fov, &height) == 2)
        view_.emplace(fov, height);
    else
        throw ReplayError("the recording asks the window for \"" + call + "\", which it does not do");
}

void RunReplayer::before_step(engine::Application& app) {
    std::vector<std::string> change;
    if (input_ < recording_.inputs.size() && recording_.inputs[input_].step == step_) {
        for (const std::string& token : recording_.inputs[input_++].change)
            if (token.starts_with("!"))
                window_call(app, token.substr(1));
            else
                change.push_back(token);
        app.input().restore(changed_input(app.input().state(), change, app.world()));
    }
    // The window gives every mission's HUD its view before each step.
    if (kit::PlayerHUD* hud = view_ ? kit::PlayerHUD::find(app) : nullptr) hud->set_view(view_->first, view_->second);
    if (ad_hold_) ad_hold_->update(app);
}

void RunReplayer::after_step(engine::Application& app) {
    ++step_;
    if (checkpoint_ >= recording_.checkpoints.size() || recording_.checkpoints[checkpoint_].step != step_) return;
    const Recording::Checkpoint& recorded = recording_.checkpoints[checkpoint_++];
    if (first_difference_) return;
    const std::string now = digest_world(app).hash();
    if (now != recorded.hash) {
        first_difference_ = recorded;
        difference_hash_ = now;
    }
}

bool RunReplayer::finish(engine::Application& app, std::ostream& out, std::ostream& err) {
    const WorldDigest end = digest_world(app);
    print_digest(end, out);
    const long every = steps_per_checkpoint(recording_.frame_time);
    if (first_difference_) {
        err << "zombie-mission: the replay differs from the recording from second " << first_difference_->step / every
            << " of play on (step " << first_difference_->step << "): the world's digest was " << first_difference_->hash
            << ", the replay's is " << difference_hash_ << "\n";
        return false;
    }
    if (end != recording_.end) {
        err << "zombie-mission: the replay differs from the recording at its end (step " << recording_.steps
            << "); the recording ends with:\n";
        print_digest(recording_.end, err);
        return false;
    }
    out << "replay matches the recording: " << recording_.steps << " steps, digest " << end.hash() << "\n";
    return true;
}

} // namespace app
