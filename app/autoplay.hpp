// Headless missions played by the computer player, one fresh run of the game each, and the
// table of how they ended.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
class Application;
}

namespace app {

// The scene a mission plays in, and the one it ends on.
inline const std::string mission_scene = "game_play";
inline const std::string result_scene = "level_end";

struct AutoplayOptions {
    // Empty: the installed game's scenes, or the source tree's from a build folder (app/content_folder).
    std::filesystem::path content_dir;
    int mode = 1;
    std::vector<int> levels;
    double frame_time = 1.0 / 30.0;
    std::uint64_t seed = 1;
    // Simulated seconds a mission may take before it counts as a timeout.
    double time_limit = 600;
    // Prints a line of what the player is doing every few simulated seconds.
    bool trace = false;
    // Who plays: "expert" aims exactly; "human" plays with a person's eyes, reactions and hands.
    std::string profile = "expert";
    // Prints the results as CSV rows (autoplay_csv_heading) in place of the table.
    bool csv = false;
    // Non-empty: the mission is recorded to this file for `replay` (the human profile, one level:
    // only its hands go through the devices' input).
    std::filesystem::path record_file;
};

// The players the autoplay command knows, the default first.
inline constexpr std::string_view autoplay_profiles[] = {"expert", "human"};

// A text the result scene shows, by its object's name, once its start step has run; "?" when
// the scene has no such text.
std::string result_text(engine::Application& app, const std::string& name);
// The total it shows: the "t_total" line after a won mission, "tf_total" after a lost one
// (0 when there is none).
int shown_score(engine::Application& app, bool complete);

// The levels "game_play" holds for a mode: 20 in mode 1, 10 in mode 2.
int levels_of_mode(int mode);

enum class MissionOutcome { complete, failed, timeout };

std::string_view to_string(MissionOutcome outcome);

struct MissionResult {
    int mode = 0;
    int level = 0;
    MissionOutcome outcome = MissionOutcome::timeout;
    double seconds = 0; // simulated, from the scene load to the result scene
    int kills = 0;
    int headshots = 0;
    int drums = 0;                     // explosive drums blown up
    float health = 0;                  // the player's hit points at the end
    int hits_taken = 0;                // blows and shots that cost the player health
    int shots = 0;                     // shots and swings the player's weapons made
    int score = 0;                     // the result screen's total
    int cash_paid = 0;                 // what the result screen added to the saved cash
    std::string ended_by;              // what ended it: "kill", "hostage zone", "death", ...
    std::vector<std::string> problems; // warnings and errors the game logged
};

// Plays one mission from the loading of "game_play" until "level_end" loads or time runs out.
MissionResult play_mission(const AutoplayOptions& options, int mode, int level, std::ostream* trace = nullptr);

void print_table(const std::vector<MissionResult>& results, std::ostream& out);

// The heading of the CSV rows, and one mission's row under it (without the line end); the
// balance report reads these from its child processes.
inline constexpr std::string_view autoplay_csv_heading =
    "profile,seed,mode,level,outcome,seconds,kills,headshots,drums,health,hits,shots,score,cash,ended_by";
std::string csv_row(const MissionResult& result, std::uint64_t seed, std::string_view profile);

// Plays every level asked for and prints the table; 0 when every mission was completed.
int run_autoplay(AutoplayOptions options, std::ostream& out, std::ostream& err);

} // namespace app
