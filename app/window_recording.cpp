// Recording the window's run and replaying a recording in the window.
#include "app/window_recording.hpp"

#include "app/build_version.hpp"
#include "app/data_folder.hpp"
#include "app/recorded_ads.hpp"
#include "app/run_recording.hpp"
#include "app/runner.hpp"
#include "app/screen_report.hpp"
#include "engine/application.hpp"
#include "window/fixed_step_clock.hpp"

#include <memory>

namespace app {

namespace {

// The screen report of a window run, as the headless runner prints it.
class WindowReport {
public:
    explicit WindowReport(std::ostream& out) : report_(out) {}

    // Before each step: the first one starts the report where the run starts.
    void before_step(engine::Application& app) {
        if (started_) return;
        started_ = true;
        report_.line(app, "scene " + app.scenes().active());
        report_.baseline(app);
    }
    void after_step(engine::Application& app) { report_.after_frame(app, take_toast_lines(app, toasts_)); }
    void line(engine::Application& app, const std::string& text) { report_.line(app, text); }
    void finish() { report_.finish(); }

private:
    ScreenReport report_;
    bool started_ = false;
    std::size_t toasts_ = 0;
};

std::string first_scene(engine::Application& app, const std::string& asked) {
    if (!asked.empty() || app.scenes().build_list().empty()) return asked;
    return app.scenes().build_list().front();
}

struct WindowRecording {
    WindowRecording(Recording start, std::ostream& out) : recorder(std::move(start)), report(out) {}
    RunRecorder recorder;
    WindowReport report;
};

struct WindowReplay {
    WindowReplay(Recording played, std::ostream& out) : recording(std::move(played)), replayer(recording, true), report(out) {}
    Recording recording;
    RunReplayer replayer;
    WindowReport report;
    DataFolder data{{}, "replay"};
};

} // namespace

void record_window_run(window::WindowOptions& options, const AdOptions& ads, const std::string& file, std::ostream& out) {
    Recording start = recording_start(window::FixedStepClock::step_seconds, ads, options.content_dir);
    start.platform = "desktop";
    auto run = std::make_shared<WindowRecording>(std::move(start), out);
    const std::string scene = options.scene;
    options.prepare = [run, ads, scene](engine::Application& app) {
        apply_ad_options(app, ads);
        run->recorder.begin(app, first_scene(app, scene));
    };
    options.step_hooks.before = [run](engine::Application& app, const std::vector<std::string>& calls) {
        run->report.before_step(app);
        run->recorder.before_step(app, calls);
    };
    options.step_hooks.after = [run](engine::Application& app) {
        run->recorder.after_step(app);
        run->report.after_step(app);
        return true;
    };
    options.step_hooks.end = [run, file, &out](engine::Application& app) {
        run->report.finish();
        print_digest(run->recorder.finish(app, file), out);
        return true;
    };
}

std::optional<int> replay_in_window(window::WindowOptions& options, const std::string& file, std::ostream& out, std::ostream& err) {
    std::shared_ptr<WindowReplay> run;
    try {
        run = std::make_shared<WindowReplay>(read_recording(file, build_version()), out);
    } catch (const ReplayError& e) {
        err << "zombie-mission: " << e.what() << "\n";
        return exit_bad_input;
    }
    const Recording& recording = run->recording;
    if (recording.platform != "desktop" || recording.frame_time != window::FixedStepClock::step_seconds || recording.steps == 0) {
        err << "zombie-mission: " << file
            << " was not recorded by the window (its ads close by themselves, or its steps are not the window's); "
            << "play it with `zombie-mission replay`\n";
        return exit_bad_input;
    }
    // A fresh data folder: a replay never touches the player's own progress.
    options.data_dir = run->data.path();
    options.scene = recording.scene;
    options.seed = recording.seed;
    options.prepare = [run](engine::Application& app) {
        for (const SavedSetting& setting : run->recording.store)
            write_saved(app, setting);
        apply_ad_options(app, replay_ads(run->recording.ads, run->data.path() / "recorded"));
        run->replayer.begin(app);
    };
    options.step_hooks.before = [run](engine::Application& app, const std::vector<std::string>&) {
        run->report.before_step(app);
        run->replayer.between_steps(app, [&](const std::string& line) { run->report.line(app, line); });
        run->replayer.before_step(app);
    };
    options.step_hooks.after = [run](engine::Application& app) {
        run->replayer.after_step(app);
        run->report.after_step(app);
        return !run->replayer.done();
    };
    options.step_hooks.end = [run, &out, &err](engine::Application& app) {
        run->report.finish();
        return run->replayer.finish(app, out, err);
    };
    return std::nullopt;
}

} // namespace app
