// Keeping a run's steps, and checking a replay against them.
#include "app/run_recording.hpp"

#include "app/recorded_input.hpp"
#include "engine/application.hpp"

#include <cmath>
#include <fstream>

namespace app {

long steps_per_checkpoint(double frame_time) { return std::max(1L, std::lround(1.0 / frame_time)); }

void print_digest(const WorldDigest& digest, std::ostream& out) {
    for (const std::string& line : digest.lines)
        out << "digest " << line << "\n";
}

RunRecorder::RunRecorder(Recording start) : recording_(std::move(start)), every_(steps_per_checkpoint(recording_.frame_time)) {}

void RunRecorder::begin(engine::Application& app, const std::string& scene) {
    recording_.scene = scene;
    for (const auto& [key, value] : app.store().entries())
        recording_.store.push_back({key, value});
    left_ = app.input().state();
}

void RunRecorder::before_step(engine::Application& app) {
    std::vector<std::string> change = input_change(left_, app.input().state());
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

RunReplayer::RunReplayer(const Recording& recording) : recording_(recording) {}

void RunReplayer::between_steps(engine::Application& app, const std::function<void(const std::string&)>& say) {
    for (; between_ < recording_.between.size() && recording_.between[between_].step <= step_; ++between_) {
        const Recording::Between& between = recording_.between[between_];
        if (between.note) say(*between.note);
        if (!between.write) continue;
        if (const auto* number = std::get_if<std::int32_t>(&between.write->value))
            app.store().set_int(between.write->key, *number);
        else
            app.store().set_text(between.write->key, std::get<std::string>(between.write->value));
    }
}

void RunReplayer::before_step(engine::Application& app) {
    if (input_ >= recording_.inputs.size() || recording_.inputs[input_].step != step_) return;
    app.input().restore(changed_input(app.input().state(), recording_.inputs[input_].change, app.world()));
    ++input_;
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
        err << "zombie-mission: the replay differs from the recording from second " << first_difference_->step / every << " of play on (step "
            << first_difference_->step << "): the world's digest was " << first_difference_->hash << ", the replay's is "
            << difference_hash_ << "\n";
        return false;
    }
    if (end != recording_.end) {
        err << "zombie-mission: the replay differs from the recording at its end (step " << recording_.steps << "); the recording ends with:\n";
        print_digest(recording_.end, err);
        return false;
    }
    out << "replay matches the recording: " << recording_.steps << " steps, digest " << end.hash() << "\n";
    return true;
}

} // namespace app
