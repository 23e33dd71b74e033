// The campaign headless: one run of the game from a fresh install, with buttons found by
// what they do and pressed as a player would, missions played by the computer player.
#include "app/campaign.hpp"

#include "app/autoplay.hpp"
#include "app/autoplay_player.hpp"
#include "app/content_folder.hpp"
#include "app/data_folder.hpp"
#include "app/register_all_components.hpp"
#include "engine/application.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "game/level_handeling.hpp"
#include "game/store_keys.hpp"
#include "platform/ads/ad_timeline.hpp"
#include "platform/url_opener.hpp"

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace app {

namespace {

namespace fs = std::filesystem;
namespace keys = store_keys;

// Also the scene to start in when the build list is empty.
const std::string menu_scene = "main_menu";
constexpr int levels_per_mode = 10;
// Game seconds the menus may take from wherever they open to the start of a mission
// (the main menu alone waits 5 s behind its loading panel).
constexpr double menu_limit = 30;
// Game seconds allowed for a scene change after the button press that asks for it.
constexpr double scene_limit = 10;
// A campaign that needs more results than this is going round in circles.
constexpr int result_limit = 200;

struct Result {
    int number = 0;
    int mode = 0;
    int level = 0;
    bool complete = false;
    std::string played_by;
    double seconds = 0;
    int kills = 0;
    int headshots = 0;
    std::string zombie_line, headshot_line, score_line, cash_line;
    int score = 0;
    int cash_before = 0;
    int cash = 0;
    int highest_m1 = 0;
    int highest_m2 = 0;
    bool mode2_open = false;
    double played = 0; // game seconds since the campaign started, menus included
    int interstitials = 0;
    int rewarded_offers = 0;
};

std::string fixed1(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// The levels the level selection lets a player pick in a mode, as "1-4", or "locked".
std::string open_levels(int highest, bool open) {
    if (!open) return "locked";
    // The level after the highest one won is open too, so with none won the answer is "1".
    const int last = highest + 1;
    return last == 1 ? "1" : "1-" + std::to_string(last);
}

// A null argument accepts any argument, so a button can be found by its operation alone.
bool binding_matches(const engine::ClickBinding& binding, std::string_view operation, const engine::Argument* argument) {
    return binding.operation == operation && (!argument || binding.argument == *argument);
}

bool runs(const engine::Button& button, std::string_view operation, const engine::Argument* argument) {
    // One matching binding is enough, whatever else the button does.
    for (const auto& binding : button.on_click)
        if (binding_matches(binding, operation, argument)) return true;
    return false;
}

class Campaign {
public:
    // config() runs while app_ is being built and uses options_, data_ and links_, which works
    // because those members are declared before it. The options and both streams are held by
    // reference and have to outlive the object.
    Campaign(const CampaignOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err), data_(options.data_dir, "campaign"), app_(config()) {}

    // Returns the exit code: 0 when mode 2 is won or the asked number of results is reached, 1
    // when the campaign breaks off.
    int run() {
        const std::string first = app_.scenes().build_list().empty() ? menu_scene : app_.scenes().build_list().front();
        app_.scenes().load_now(first);
        // Only the wording of the report depends on this. Saved progress is simply carried on
        // from, as the missions below are chosen from the store.
        const bool fresh = !keys::TotalCash.stored(app_.store()) && !keys::HighestLevelM1.stored(app_.store());
        out_ << "campaign " << (fresh ? "from a fresh install" : "on the progress saved") << " in " << data_.path().string() << ", "
             << (options_.scripted ? "every mission completed by script" : "missions played by the computer player") << "\n";
        out_ << "scene " << first << "\n";
        // Starts from the store and is then raised here by each mode 2 win, so the next mode 2
        // level follows from the results seen in this run.
        int mode2_won = keys::HighestLevelM2.get(app_.store());
        while (static_cast<int>(results_.size()) < result_limit) {
            // Tested before a mission starts, so a limit of 3 ends the run after exactly 3
            // results. A limit of 0 or less means none.
            if (options_.stop_after > 0 && static_cast<int>(results_.size()) >= options_.stop_after) {
                out_ << "stopped after " << results_.size() << " results, as asked\n";
                print_summary();
                return 0;
            }
            const bool mode2_open = keys::Mode2_Open.get(app_.store()) != 0;
            const int mode = mode2_open ? 2 : 1;
            // The level after the last one won: with 3 won, level 4. A failed mode 2 level is
            // chosen again, because mode2_won has not moved.
            const int level = mode == 1 ? keys::HighestLevelM1.get(app_.store()) + 1 : mode2_won + 1;
            if (mode == 2 && level > levels_per_mode) break;
            out_ << "mission: mode " << mode << " level " << level << "\n";
            // Has to be read before the mission, as read_result() needs it to check that the cash
            // grew by the score.
            cash_before_mission_ = keys::TotalCash.get(app_.store());
            if (!enter_mission(mode, level)) return broke_off("the mission scene did not start");
            const std::string played_by = play_mission(mode, level);
            // However the mission ended, it must have led to the result scene, or read_result()
            // would look for its texts in the wrong place.
            if (app_.scenes().active() != result_scene) return broke_off("the result scene did not load");
            // Refers into results_, so it is good until the next result is added, which is not
            // before the next round.
            const Result& r = read_result(mode, level, played_by);
            if (r.complete && mode == 2) mode2_won = level;
            // play_mission() reads this count to vary the seed of a retry and to know when the
            // attempts are used up.
            if (!r.complete) ++failures_[{mode, level}];
            if (!leave_result()) return broke_off("the result screen's next did not lead back to the main menu");
        }
        if (static_cast<int>(results_.size()) >= result_limit)
            return broke_off("the campaign needed more than " + std::to_string(result_limit) + " results");
        out_ << "campaign complete\n";
        print_summary();
        return 0;
    }

private:
    engine::ApplicationConfig config() {
        engine::ApplicationConfig config;
        config.content_dir = options_.content_dir;
        config.persistent_dir = data_.path();
        config.seed = options_.seed;
        config.platform = engine::PlatformKind::headless;
        config.url_opener = &links_;
        config.log_sink = [this](engine::LogType type, const std::string& message) {
            // Plain messages are dropped. The others are counted by type and text, so one repeated
            // on each frame becomes a single line with a number.
            if (type != engine::LogType::log) problems_[std::string(engine::to_string(type)) + ": " + message]++;
        };
        return config;
    }

    // Returns the exit code 1, so that run() can end with it directly. Messages still waiting are
    // printed first, as they may explain the stop.
    int broke_off(const std::string& why) {
        err_ << "zombie-mission: the campaign broke off in the scene \"" << app_.scenes().active() << "\": " << why << "\n";
        print_problems();
        print_summary();
        return 1;
    }

    void frame() {
        if (player_) player_->before_frame();
        app_.frame(options_.frame_time);
        if (in_scene(menu_scene))
            count_rewarded_offers();
        else
            offers_on_screen_.clear();
    }

    // A rewarded-video button coming into view is an offer met; one that stays counts once.
    void count_rewarded_offers() {
        std::set<const engine::Object*> now;
        each_live_button([&](engine::Object& object, const engine::Button& button) {
            if (button.is_active_and_enabled() && engine::ui_visible(object) && runs(button, "CallRewardedVideo", nullptr))
                now.insert(&object);
            return false;
        });
        for (const engine::Object* object : now)
            rewarded_offers_ += !offers_on_screen_.contains(object);
        offers_on_screen_ = std::move(now);
    }

    // Interstitials the networks agreed to show: a show call without a refusal (Chartboost
    // names its location in the detail and adds the refusal after a colon).
    int interstitials_shown() {
        int shown = 0;
        for (const auto& entry : platform::ads::ad_timeline(app_).entries()) {
            if (entry.kind != platform::ads::TimelineKind::call || entry.name != "interstitial.show") continue;
            shown += entry.network == "Chartboost" ? entry.detail.find(": ") == std::string::npos : entry.detail.empty();
        }
        return shown;
    }

    // Frames until `done` holds or `limit` game seconds have passed.
    bool run_until(const std::function<bool()>& done, double limit) {
        // The condition is tested before the first frame and before the time limit: one that
        // already holds costs no frame, and one met by the very last frame still counts.
        const double start = app_.time().time();
        while (!done()) {
            if (app_.time().time() - start >= limit || app_.quit_requested()) return false;
            frame();
        }
        return true;
    }

    bool in_scene(const std::string& name) { return app_.scenes().active() == name; }

    // Every live object of the scene with a button, roots and children in scene order, until
    // `seen(object, button)` returns true.
    template <class Seen> void each_live_button(const Seen& seen) {
        bool stopped = false;
        auto visit = [&](auto& self, engine::Object& object) -> void {
            if (stopped || !object.active_in_hierarchy() || object.destroy_requested()) return;
            if (const auto* button = object.get<engine::Button>(); button && seen(object, *button)) {
                stopped = true;
                return;
            }
            for (engine::Object* child : object.children())
                self(self, *child);
        };
        for (engine::Object* root : app_.world().roots())
            visit(visit, *root);
    }

    // The button on screen that a player could press to run `operation` (with `argument`).
    engine::Object* pressable(std::string_view operation, const engine::Argument* argument = nullptr) {
        engine::Object* found = nullptr;
        each_live_button([&](engine::Object& object, const engine::Button& button) {
            if (!button.pressable() || !runs(button, operation, argument)) return false;
            found = &object;
            return true;
        });
        return found;
    }

    // Whether the scene has a button for `operation` at all, shown or not.
    bool has_button_for(std::string_view operation) {
        // Looks into inactive branches and at hidden buttons too. That tells enter_mission()
        // whether the scene has a working menu, even while a panel still covers it.
        bool found = false;
        auto visit = [&](auto& self, engine::Object& object) -> void {
            if (found) return;
            if (const auto* button = object.get<engine::Button>(); button && runs(*button, operation, nullptr)) found = true;
            for (engine::Object* child : object.children())
                self(self, *child);
        };
        for (engine::Object* root : app_.world().roots())
            visit(visit, *root);
        return found;
    }

    bool press(std::string_view operation, const engine::Argument* argument = nullptr) {
        engine::Object* target = pressable(operation, argument);
        if (!target) return false;
        // The name is printed before the frame runs, since the press may change the scene and take
        // the button with it.
        out_ << "  press " << target->name() << " (" << operation;
        if (argument) out_ << " " << engine::describe(*argument);
        out_ << ")\n";
        app_.input().queue_press(*target);
        // A frame is run at once, so the caller's next search sees the screen after the press.
        // True means the button was pressed, not that it led anywhere.
        frame();
        return true;
    }

    // From wherever the menus are, the way a player goes to the level: the main menu's play,
    // the item screen's next, the mode, the level; back from a level selection of the wrong mode.
    bool enter_mission(int mode, int level) {
        // Without a main menu that has a play button, the mission is started directly at the end
        // of this method.
        if (in_scene(menu_scene) && has_button_for("play")) {
            const engine::Argument mode_argument = mode;
            const engine::Argument level_argument = level;
            const double start = app_.time().time();
            while (app_.time().time() - start < menu_limit && !app_.quit_requested()) {
                // Read anew each round, because the mode buttons change it. With the wrong mode
                // stored, no level is pressed, as it would start that level in the other mode.
                const bool right_mode = keys::SelectMode.get(app_.store()) == mode;
                if (right_mode && press("level_select", &level_argument))
                    return run_until([&] { return in_scene(mission_scene); }, scene_limit);
                // The first button that can be pressed ends the chain, so there is one press a
                // round, with the later screens tried before the earlier ones. press() runs its
                // own frame, so the plain frame below is for rounds where nothing could be
                // pressed.
                if (press("mode_select", &mode_argument) || press("got_to_next") || press("back_fromlevel_Selection") || press("play"))
                    continue;
                frame();
            }
            out_ << "  the menus did not lead to mode " << mode << " level " << level << " within " << menu_limit
                 << " s; starting it directly\n";
        } else {
            out_ << "  direct: SelectMode=" << mode << " SelectLevel=" << level << ", load " << mission_scene << " (the scene \""
                 << app_.scenes().active() << "\" has no main-menu buttons)\n";
        }
        // Both ways without the menus end here. The choices the menus would have stored are
        // written before the load, so they are in place when the mission starts.
        keys::SelectMode.set(app_.store(), mode);
        keys::SelectLevel.set(app_.store(), level);
        app_.scenes().load(mission_scene);
        frame();
        return in_scene(mission_scene);
    }

    // Leaves the game in the result scene, unless the mission itself went elsewhere, and tells how
    // it was played. The start of that text is also read as data: read_result() looks for
    // "autoplay" and print_summary() for "scripted", so a new wording must keep those openings.
    std::string play_mission(int mode, int level) {
        const int tries = failures_[{mode, level}];
        // The mission's starts run in this frame; the outcome can only be set after them.
        const double start = app_.time().time();
        if (options_.scripted) {
            frame();
            complete_by_script();
            return "scripted";
        }
        // With 3 attempts allowed the computer plays tries 0, 1 and 2; after the third failure the
        // script wins the level, so the campaign can go on.
        if (tries >= options_.attempts) {
            frame();
            complete_by_script();
            return "scripted, " + std::to_string(tries) + " failed tries";
        }
        // Each try gets a seed of its own, and the same options repeat the same choices. For mode
        // 1 level 4 the mission adds 104 * 31 = 3224, its first retry 3225, and level 5 begins at
        // 3255, so fewer than 31 tries do not run into the next level.
        player_ = std::make_unique<AutoplayPlayer>(
            app_, mode, options_.seed * 7919 + static_cast<std::uint64_t>(mode * 100 + level) * 31 + static_cast<std::uint64_t>(tries));
        const bool ended = run_until([&] { return !in_scene(mission_scene); }, options_.mission_limit);
        // Removed before more frames are run, so the result screen and the menus are not driven by
        // the mission's player.
        player_.reset();
        mission_seconds_ = app_.time().time() - start;
        if (ended) return "autoplay";
        complete_by_script();
        return "scripted, autoplay timed out after " + fixed1(options_.mission_limit) + " s";
    }

    // Ends the mission as won: every zombie still standing counts as killed, the headshots
    // made so far stay, and the result scene loads as a kill to zero would load it.
    void complete_by_script() {
        auto& state = n_level_handeling::level_handeling::state(app_);
        out_ << "  scripted: the mission is marked complete with " << std::max(state.i_totSoldier, 0)
             << " zombies left counted as killed, then " << result_scene << " is loaded\n";
        // read_result() takes the kills as the starting count minus this one, so 0 makes the
        // remaining zombies count as killed.
        state.i_totSoldier = 0;
        state.is_complete = true;
        app_.scenes().load(result_scene);
        // This frame carries out the load. The result screen's own start step follows in the frame
        // that read_result() runs.
        frame();
    }

    const Result& read_result(int mode, int level, const std::string& played_by) {
        // The result screen computes everything in its start step, in the frame after its load.
        frame();
        const auto& state = n_level_handeling::level_handeling::state(app_);
        const auto& store = app_.store();
        Result r;
        r.number = static_cast<int>(results_.size()) + 1;
        r.mode = mode;
        r.level = level;
        r.complete = app_.world().find("level_complete") != nullptr;
        r.played_by = played_by;
        r.seconds = played_by.starts_with("autoplay") ? mission_seconds_ : 0;
        r.kills = state.i_soldier_counter - state.i_totSoldier;
        r.headshots = state.i_tot_headShot;
        const std::string prefix = r.complete ? "t_" : "tf_";
        r.zombie_line = result_text(app_, prefix + "zomb_kill");
        r.headshot_line = result_text(app_, prefix + "head_shot");
        r.score_line = result_text(app_, prefix + "total");
        r.cash_line = result_text(app_, "total_cash");
        r.score = shown_score(app_, r.complete);
        r.cash_before = cash_before_mission_;
        r.cash = keys::TotalCash.get(store);
        r.highest_m1 = keys::HighestLevelM1.get(store);
        r.highest_m2 = keys::HighestLevelM2.get(store);
        r.mode2_open = keys::Mode2_Open.get(store) != 0;
        r.played = app_.time().unscaled_time();
        r.interstitials = interstitials_shown();
        r.rewarded_offers = rewarded_offers_;
        results_.push_back(r);
        print_result(r);
        return results_.back();
    }

    void print_result(const Result& r) {
        out_ << "result " << r.number << ": mode " << r.mode << " level " << r.level << " " << (r.complete ? "complete" : "failed") << " ("
             << r.played_by;
        // Missions finished by the script have 0 here, and the time is left out.
        if (r.seconds > 0) out_ << ", " << fixed1(r.seconds) << " s";
        out_ << ", " << r.kills << " kills, " << r.headshots << " headshots)\n";
        out_ << "  zombies \"" << r.zombie_line << "\"  headshots \"" << r.headshot_line << "\"  score \"" << r.score_line << "\"\n";
        out_ << "  cash " << r.cash << " (shown \"" << r.cash_line << "\")  mode 1 levels " << open_levels(r.highest_m1, true)
             << "  mode 2 " << (r.mode2_open ? "levels " : "") << open_levels(r.highest_m2, r.mode2_open) << "\n";
        // The score should be paid out in full: from 500, a score of 120 has to give 620. A
        // difference is reported but does not end the campaign.
        if (r.cash != r.cash_before + r.score)
            out_ << "  cash problem: " << r.cash_before << " + " << r.score << " is not " << r.cash << "\n";
        // Prints what was logged since the last printout, so the messages appear under the mission
        // they came up in.
        print_problems();
    }

    void print_problems() {
        // The map is ordered by text, so the lines come out alphabetically and not in the order
        // they were logged.
        for (const auto& [line, count] : problems_)
            out_ << "  log " << line << (count > 1 ? " (" + std::to_string(count) + " times)" : "") << "\n";
        // Emptied so that a message is reported once and the next result starts with a count of
        // its own.
        problems_.clear();
    }

    bool leave_result() {
        // No argument is given, so whatever the button passes along with the operation, it
        // matches.
        if (!press("next")) {
            out_ << "  the result screen has no next button to press\n";
            return false;
        }
        // The press alone is not enough: the main menu has to be there within the limit, because
        // the next round starts from it.
        return run_until([&] { return in_scene(menu_scene); }, scene_limit);
    }

    void write_csv() {
        if (options_.csv_file.empty()) return;
        std::ofstream csv(options_.csv_file);
        csv << campaign_csv_heading << "\n";
        for (const Result& r : results_)
            csv << r.number << "," << r.mode << "," << r.level << "," << (r.complete ? "complete" : "failed") << ",\"" << r.played_by
                << "\"," << fixed1(r.played) << "," << r.score << "," << r.cash << "," << r.interstitials << "," << r.rewarded_offers
                << "\n";
        if (!csv) err_ << "zombie-mission: cannot write " << options_.csv_file.string() << "\n";
    }

    void print_summary() {
        write_csv();
        out_ << "summary\n";
        char line[256];
        std::snprintf(line, sizeof line, "%4s %5s %6s  %-9s %-42s %7s %6s %10s %6s %7s  %-11s %-8s\n", "#", "mode", "level", "outcome",
                      "played by", "game s", "kills", "headshots", "score", "cash", "mode 1", "mode 2");
        out_ << line;
        int scripted = 0;
        int cash_mismatches = 0;
        std::optional<int> mode2_opened_at;
        int total_score = 0;
        for (const Result& r : results_) {
            std::snprintf(line, sizeof line, "%4d %5d %6d  %-9s %-42s %7s %6d %10d %6d %7d  %-11s %-8s\n", r.number, r.mode, r.level,
                          r.complete ? "complete" : "failed", r.played_by.c_str(), r.seconds > 0 ? fixed1(r.seconds).c_str() : "-", r.kills,
                          r.headshots, r.score, r.cash, open_levels(r.highest_m1, true).c_str(),
                          open_levels(r.highest_m2, r.mode2_open).c_str());
            out_ << line;
            scripted += r.played_by.starts_with("scripted");
            cash_mismatches += r.cash != r.cash_before + r.score;
            total_score += r.score;
            if (r.mode2_open && !mode2_opened_at) mode2_opened_at = r.number;
        }
        out_ << "results " << results_.size() << " (" << results_.size() - static_cast<std::size_t>(scripted) << " played by the computer, "
             << scripted << " scripted)\n";
        if (mode2_opened_at) {
            const Result& r = results_[static_cast<std::size_t>(*mode2_opened_at - 1)];
            out_ << "mode 2 opened by result " << r.number << " (mode " << r.mode << " level " << r.level << ")\n";
        } else {
            out_ << "mode 2 still locked\n";
        }
        int mode2_won = 0;
        for (const Result& r : results_)
            if (r.mode == 2 && r.complete) mode2_won = std::max(mode2_won, r.level);
        out_ << "mode 2 levels won: " << (mode2_won == 0 ? "none" : "1-" + std::to_string(mode2_won)) << " of " << levels_per_mode << "\n";
        out_ << "cash " << (results_.empty() ? 0 : results_.back().cash) << " = the " << total_score << " paid in scores"
             << (cash_mismatches == 0 ? "" : "; " + std::to_string(cash_mismatches) + " results did not add their score") << "\n";
    }

    const CampaignOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    DataFolder data_;
    platform::RecordingUrlOpener links_;
    std::map<std::string, int> problems_;
    std::vector<Result> results_;
    std::map<std::pair<int, int>, int> failures_;
    std::unique_ptr<AutoplayPlayer> player_;
    std::set<const engine::Object*> offers_on_screen_;
    int rewarded_offers_ = 0;
    // Handed from play_mission() to read_result(). It is meaningful only when the mission was
    // ended by the computer player.
    double mission_seconds_ = 0;
    int cash_before_mission_ = 0;
    engine::Application app_; // last: it goes first, while the folder and the sink still exist
};

} // namespace

int run_campaign(CampaignOptions options, std::ostream& out, std::ostream& err) {
    register_all_components();
    try {
        const std::optional<fs::path> content = content_for_run(options.content_dir, err);
        if (!content) return 2;
        options.content_dir = *content;
        Campaign campaign(options, out, err);
        return campaign.run();
    } catch (const DataFolderError& e) {
        err << "zombie-mission: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        out.flush();
        err << "zombie-mission: the campaign stopped: " << e.what() << "\n";
        return 1;
    }
}

} // namespace app
