// Playing a script against the application, one frame at a time.
#include "app/runner.hpp"

#include "app/content_folder.hpp"
#include "app/data_folder.hpp"
#include "app/register_all_components.hpp"
#include "app/run_recording.hpp"
#include "app/screen_report.hpp"
#include "engine/application.hpp"
#include "engine/ui/button.hpp"
#include "platform/ads/simulated_ad_networks.hpp"
#include "platform/frame_capture.hpp"
#include "platform/url_opener.hpp"
#include "window/ui/flat_looks.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace app {

namespace {

namespace fs = std::filesystem;

// Longest a wait-for looks for its button before giving up.
constexpr double wait_for_limit = 60;

// Ordinary messages get "log: " alone, other types also carry the name of the type. Each line
// break is followed by nine spaces, the width of the stamp that ScreenReport::print writes, so a
// message of several lines stays aligned under its first line.
std::string log_line(engine::LogType type, const std::string& message) {
    std::string text = type == engine::LogType::log ? "log: " : "log: " + std::string(engine::to_string(type)) + ": ";
    for (const char c : message)
        text += c == '\n' ? std::string("\n         ") : std::string(1, c);
    return text;
}

// "%g" drops trailing zeros, so 60 reads "60" and 2.5 reads "2.5".
std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

class Runner {
public:
    Runner(const RunOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), err_(err), report_out_(out), data_(options.data_dir, "sim"), report_(out), app_(config()) {
        // Pictures taken headless (a shared screenshot) show the screens as the window does.
        platform::use_frame_capture(app_, std::make_shared<platform::SoftwareUiFrame>(640, 360, window::flat_looks()));
        if (options.desktop) platform::ads::simulated_ad_networks(app_).set_auto_close(false);
        if (!options.record_file.empty()) recorder_.emplace(recording_start(options_.frame_time, options_.ads, options_.content_dir));
    }

    int run() {
        if (!start()) return exit_bad_input;
        if (replayer_) {
            while (!replayer_->done()) {
                replayer_->between_steps(app_, [this](const std::string& line) { report_.line(app_, line); });
                frame();
            }
        } else {
            for (const Step& step : options_.steps) {
                if (app_.quit_requested()) break;
                say("> " + step.text);
                play(step);
            }
            if (!app_.quit_requested()) wait(options_.tail_seconds);
        }
        report_.finish();
        if (recorder_) print_digest(recorder_->finish(app_, options_.record_file), report_out_);
        if (replayer_ && !replayer_->finish(app_, report_out_, err_)) ++failures_;
        app_.shutdown();
        for (const auto& event : take_events())
            report_.line(app_, event);
        finish_ad_session(app_, options_.ads, report_out_);
        return failures_ > 0 ? exit_failed : exit_ok;
    }

private:
    engine::ApplicationConfig config() {
        engine::ApplicationConfig config;
        config.content_dir = options_.content_dir;
        config.persistent_dir = data_.path();
        config.seed = options_.seed;
        config.platform = options_.desktop ? engine::PlatformKind::desktop : engine::PlatformKind::headless;
        config.url_opener = &links_;
        config.log_sink = [this](engine::LogType type, const std::string& message) {
            if (type == engine::LogType::log && !options_.verbose) return;
            events_.push_back(log_line(type, message));
        };
        return config;
    }

    bool start() {
        for (const auto& setting : options_.settings)
            store(setting);
        try {
            apply_ad_options(app_, options_.ads);
        } catch (const std::exception& e) {
            err_ << "zombie-mission: " << e.what() << "\n";
            return false;
        }
        if (options_.replay) replayer_.emplace(*options_.replay, false).begin(app_);
        std::string scene;
        if (options_.scene)
            scene = *options_.scene;
        else if (!app_.scenes().build_list().empty())
            scene = app_.scenes().build_list().front();
        else {
            err_ << "zombie-mission: " << (options_.content_dir / "build_list.json").string() << " lists no scene; name one with --scene\n";
            return false;
        }
        if (recorder_) recorder_->begin(app_, scene);
        try {
            app_.scenes().load_now(scene);
        } catch (const engine::SceneError& e) {
            for (const auto& event : events_)
                err_ << event << "\n";
            err_ << "zombie-mission: scene \"" << scene << "\" was not loaded: " << e.what() << "\n";
            return false;
        }
        report_.line(app_, "scene " + scene);
        for (const auto& event : take_events())
            report_.line(app_, event);
        report_.baseline(app_);
        return true;
    }

    void store(const SavedSetting& setting) { write_saved(app_, setting); }

    void play(const Step& step) {
        switch (step.kind) {
        case Step::Kind::press:
            press(step.name);
            break;
        case Step::Kind::wait_for:
            wait_for(step.name);
            break;
        case Step::Kind::back:
            app_.input().press_back();
            frame();
            break;
        case Step::Kind::wait:
            wait(step.seconds);
            break;
        case Step::Kind::frames:
            for (int i = 0; i < step.frames && !app_.quit_requested(); ++i)
                frame();
            break;
        case Step::Kind::set:
            if (recorder_) recorder_->write(step.setting);
            store(step.setting);
            break;
        }
    }

    // Hands over what is new since the last call, grouped as log lines, toasts, then links,
    // whatever their order within the frame. The exchange empties events_, and the two counters
    // mark how far toasts and links have been reported, so nothing is listed twice.
    std::vector<std::string> take_events() {
        std::vector<std::string> events = std::exchange(events_, {});
        for (auto& toast : take_toast_lines(app_, toasts_reported_))
            events.push_back(std::move(toast));
        for (; links_reported_ < links_.links().size(); ++links_reported_) {
            const std::string& link = links_.links()[links_reported_];
            events.push_back("open link " + link + (platform::is_web_link(link) ? "" : " (refused: only http and https links open)"));
        }
        return events;
    }

    // A line of the script's own, which a recording keeps because no replayed step makes it.
    void say(const std::string& text) {
        if (recorder_) recorder_->note(text);
        report_.line(app_, text);
    }

    void frame() {
        if (recorder_) recorder_->before_step(app_);
        if (replayer_) replayer_->before_step(app_);
        app_.frame(options_.frame_time);
        if (recorder_) recorder_->after_step(app_);
        if (replayer_) replayer_->after_step(app_);
        report_.after_frame(app_, take_events());
        if (app_.quit_requested()) report_.line(app_, "quit");
    }

    // Game time, or real time while the game is paused, so that a pause cannot hold the runner.
    double frame_and_measure() {
        const double game = app_.time().time();
        const double real = app_.time().unscaled_time();
        frame();
        const double game_advance = app_.time().time() - game;
        return game_advance > 0 ? game_advance : app_.time().unscaled_time() - real;
    }

    // The small slack absorbs rounding: thirty additions of 1/60 may land just under 0.5, and
    // without it a wait of 0.5 could take a 31st frame. A wait of 0 runs no frame.
    void wait(double seconds) {
        double waited = 0;
        while (waited + 1e-9 < seconds && !app_.quit_requested())
            waited += frame_and_measure();
    }

    // The button a press would reach, or why there is none.
    engine::Object* pressable(const std::string& name, std::string& why) {
        engine::Object* first = app_.world().find(name);
        if (!first) {
            why = "no active object is named " + name;
            return nullptr;
        }
        if (engine::Object* found = engine::find_pressable(app_.world(), name)) return found;
        const auto* button = first->get<engine::Button>();
        if (!button)
            why = first->path() + " has no button";
        else if (!button->interactable)
            why = first->path() + " is not interactable";
        else if (!button->is_active_and_enabled())
            why = first->path() + ": its button is switched off";
        else
            why = first->path() + " is not on screen";
        return nullptr;
    }

    void press(const std::string& name) {
        std::string why;
        engine::Object* target = pressable(name, why);
        if (!target) {
            say("press " + name + ": no button to press (" + why + ")");
            ++failures_;
            return;
        }
        app_.input().queue_press(*target);
        frame();
    }

    void wait_for(const std::string& name) {
        std::string why;
        double waited = 0;
        while (!pressable(name, why)) {
            if (waited + 1e-9 >= wait_for_limit || app_.quit_requested()) {
                say("wait-for " + name + ": no button to press within " + seconds_text(wait_for_limit) + " s (" + why + ")");
                ++failures_;
                return;
            }
            waited += frame_and_measure();
        }
    }

    const RunOptions& options_;
    std::ostream& err_;
    std::ostream& report_out_;
    DataFolder data_;
    ScreenReport report_;
    platform::RecordingUrlOpener links_;
    std::vector<std::string> events_;
    std::size_t links_reported_ = 0;
    std::size_t toasts_reported_ = 0;
    int failures_ = 0;
    std::optional<RunRecorder> recorder_;
    std::optional<RunReplayer> replayer_;
    engine::Application app_; // last: it goes first, while the folder and the sink still exist
};

} // namespace

int run_sim(RunOptions options, std::ostream& out, std::ostream& err) {
    register_all_components();
    try {
        const std::optional<fs::path> content = content_for_run(options.content_dir, err);
        if (!content) return exit_bad_input;
        options.content_dir = *content;
        Runner runner(options, out, err);
        return runner.run();
    } catch (const DataFolderError& e) {
        err << "zombie-mission: " << e.what() << "\n";
        return exit_bad_input;
    } catch (const std::exception& e) {
        out.flush();
        err << "zombie-mission: the run stopped: " << e.what() << "\n";
        return exit_failed;
    }
}

} // namespace app
