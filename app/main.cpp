// The game executable: the game window (`window`, and without a command when a display
// exists), the headless runner (`sim`), the computer player (`autoplay`), the scene formatter
// (`fmt`), the scene checker (`check`), recordings played back (`replay`) and the default demo.
#include "app/autoplay.hpp"
#include "app/balance.hpp"
#include "app/campaign.hpp"
#include "app/check_command.hpp"
#include "app/content_folder.hpp"
#include "app/default_demo.hpp"
#include "app/format_command.hpp"
#include "app/replay_command.hpp"
#include "app/runner.hpp"
#include "app/script.hpp"
#include "app/whole_file.hpp"
#include "app/window_command.hpp"

#include <CLI/CLI.hpp>

#include <chrono>
#include <iostream>
#include <optional>

namespace {

// Prints the message and the help of the command it concerns to stderr, so stdout carries only
// what a run prints, and returns the code for main to exit with. A subcommand has a parent, whose
// name is passed to help() so that the usage line shows the full call; the top-level app has none
// and prints its own help.
int usage_error(const std::string& message, const CLI::App& command) {
    const bool is_subcommand = command.get_parent() != nullptr;
    std::cerr << "zombie-mission: " << message << "\n\n"
              << (is_subcommand ? command.help(command.get_parent()->get_name()) : command.help());
    return app::exit_bad_input;
}

struct SimArguments {
    std::string content;
    std::string data_dir;
    std::string scene;
    std::vector<std::string> sets;
    std::vector<std::string> set_texts;
    std::string script;
    std::string script_file;
    double frame_time = 1.0 / 60.0;
    std::uint64_t seed = 1;
    double seconds = 3;
    bool verbose = false;
    app::AdOptions ads;
    std::string ad_networks_file;
    std::string ad_faults_file;
    std::string device_file;
    std::string record_file;
};

void add_sim_options(CLI::App& sim, SimArguments& args) {
    sim.add_option("--scene", args.scene, "Scene to start in (default: the scene at build position 0)")->type_name("NAME");
    sim.add_option("--set", args.sets, "Saved value before the scene loads; an int when VALUE is a 32-bit int, else text")
        ->type_name("KEY=VALUE");
    sim.add_option("--set-text", args.set_texts, "Saved text value, even when VALUE reads as a number")->type_name("KEY=VALUE");
    auto* inline_script =
        sim.add_option("--do", args.script, std::string("Player actions separated by ';': ") + std::string(app::script_verbs()))
            ->type_name("SCRIPT");
    sim.add_option("--script", args.script_file, "File of player actions, one or more a line, '#' starts a comment")
        ->type_name("PATH")
        ->check(CLI::ExistingFile)
        ->excludes(inline_script);
    sim.add_option("--content", args.content, app::content_help)->type_name("PATH")->check(CLI::ExistingDirectory);
    sim.add_option("--data-dir", args.data_dir, "Persistent data folder (default: a fresh temporary folder, removed at exit)")
        ->type_name("DIR");
    sim.add_option("--frame-time", args.frame_time, "Seconds of real time per frame")
        ->check(CLI::Range(0.0001, 1.0 / 3.0))
        ->capture_default_str();
    sim.add_option("--seed", args.seed, "Seed of the game's random numbers")->capture_default_str();
    sim.add_option("--seconds", args.seconds, "Seconds the game runs on after the last action")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    sim.add_flag("--verbose", args.verbose, "Also print the engine's info log lines (warnings and errors are always printed)");
    sim.add_option("--ad-networks", args.ad_networks_file, "Behaviour of the simulated ad networks (JSON; default: the bundled file)")
        ->type_name("PATH")
        ->check(CLI::ExistingFile);
    sim.add_option("--ad-faults", args.ad_faults_file, "Faults the simulated ad networks play: late, twice, out of order, never (JSON)")
        ->type_name("PATH")
        ->check(CLI::ExistingFile);
    sim.add_option("--device", args.device_file, "The simulated device's network: reachability and ping (JSON)")
        ->type_name("PATH")
        ->check(CLI::ExistingFile);
    sim.add_flag("--unreachable", args.ads.unreachable, "The device reports no network");
    sim.add_option("--remote-settings", args.ads.remote_settings, "Remote settings: a JSON file or an address fetched at start")
        ->type_name("PATH|URL");
    sim.add_option("--remote", args.ads.remote_values, "A remote setting over the others (VALUE as JSON when it parses, else text)")
        ->type_name("KEY=VALUE");
    sim.add_option("--ad-timeline", args.ads.timeline_file, "Write every ad SDK call, event and decision to a file ('-': print it)")
        ->type_name("PATH");
    sim.add_flag("--ad-report", args.ads.ad_report, "Print, for each ad placement that fired, what was decided and why");
    sim.add_option("--record", args.record_file, "Record the run to a file that `replay` plays again")->type_name("FILE");
}

std::string read_file(const std::string& path) {
    std::optional<std::string> text = app::read_whole_file(path);
    if (!text) throw app::ScriptError("cannot read the script file " + path);
    return std::move(*text);
}

app::RunOptions sim_options(const SimArguments& args) {
    app::RunOptions options;
    options.content_dir = args.content;
    options.data_dir = args.data_dir;
    if (!args.scene.empty()) options.scene = args.scene;
    for (const auto& set : args.sets)
        options.settings.push_back(app::parse_setting(set));
    for (const auto& set : args.set_texts)
        options.settings.push_back(app::parse_setting(set, true));
    if (!args.script_file.empty())
        options.steps = app::parse_script(read_file(args.script_file), args.script_file);
    else
        options.steps = app::parse_script(args.script, "--do");
    options.frame_time = args.frame_time;
    options.seed = args.seed;
    options.tail_seconds = args.seconds;
    options.verbose = args.verbose;
    options.ads = args.ads;
    options.ads.ad_networks_file = args.ad_networks_file;
    options.ads.ad_faults_file = args.ad_faults_file;
    options.ads.device_file = args.device_file;
    options.record_file = args.record_file;
    return options;
}

// The parser's targets for `autoplay`. Level 0 means that --level was not given, which is
// unambiguous because the option accepts positive numbers only. main fills options.levels from
// level and all.
struct AutoplayArguments {
    app::AutoplayOptions options;
    int level = 0;
    bool all = false;
};

void add_autoplay_options(CLI::App& autoplay, AutoplayArguments& args) {
    autoplay.add_option("--mode", args.options.mode, "Mode to play")->required()->check(CLI::IsMember({1, 2}));
    auto* level = autoplay.add_option("--level", args.level, "Level to play")->check(CLI::PositiveNumber);
    auto* all = autoplay.add_flag("--all", args.all, "Play every level of the mode (mode 1: 1 to 20, mode 2: 1 to 10)");
    level->excludes(all);
    all->excludes(level);
    autoplay.add_option("--frame-time", args.options.frame_time, "Seconds of simulated time per frame")
        ->check(CLI::Range(1.0 / 240.0, 1.0 / 10.0))
        ->capture_default_str();
    autoplay.add_option("--seed", args.options.seed, "Seed of the game's and the player's random numbers")->capture_default_str();
    autoplay.add_option("--limit", args.options.time_limit, "Simulated seconds a mission may take before it times out")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    autoplay.add_option("--content", args.options.content_dir, app::content_help)->type_name("PATH")->check(CLI::ExistingDirectory);
    autoplay.add_flag("--trace", args.options.trace, "Print what the player is doing every few seconds");
    autoplay.add_option("--profile", args.options.profile, "Who plays: expert (exact aim) or human (a person's view, reactions and hands)")
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(app::autoplay_profiles), std::end(app::autoplay_profiles))))
        ->capture_default_str();
    autoplay.add_flag("--csv", args.options.csv, "Print the results as CSV rows in place of the table");
    autoplay
        .add_option("--record", args.options.record_file,
                    "Record the mission to a file that `replay` plays again (--profile human, one --level; "
                    "its path guide walks in the world's crowd, so a mission where it leads may replay apart)")
        ->type_name("FILE");
}

void add_campaign_options(CLI::App& campaign, app::CampaignOptions& options) {
    campaign.add_flag("--scripted", options.scripted, "Complete every mission by script instead of letting the computer play it");
    campaign.add_option("--stop-after", options.stop_after, "Stop after this many result screens (0: play the whole campaign)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    campaign.add_option("--attempts", options.attempts, "Failed tries of the computer player at a level before it is completed by script")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    campaign.add_option("--limit", options.mission_limit, "Game seconds the computer player gets for a mission")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    campaign.add_option("--frame-time", options.frame_time, "Seconds of game time per frame")
        ->check(CLI::Range(1.0 / 240.0, 1.0 / 10.0))
        ->capture_default_str();
    campaign.add_option("--seed", options.seed, "Seed of the game's and the player's random numbers")->capture_default_str();
    campaign.add_option("--csv", options.csv_file, "Also write the results as CSV rows to a file")->type_name("PATH");
    campaign.add_option("--data-dir", options.data_dir, "Persistent data folder (default: a fresh temporary folder, removed at exit)")
        ->type_name("DIR");
    campaign.add_option("--content", options.content_dir, app::content_help)->type_name("PATH")->check(CLI::ExistingDirectory);
}

} // namespace

int main(int argc, char** argv) {
    const auto launched = std::chrono::steady_clock::now();
    CLI::App cli{"zombie-mission: a first-person zombie-shooter mission game.\n"
                 "Without a command it opens the game window when a display exists; otherwise it plays the default demo\n"
                 "headless (mode 1, level 1) and prints what a player would see.",
                 "zombie-mission"};
    cli.require_subcommand(0, 1);
    SimArguments args;
    CLI::App* sim = cli.add_subcommand("sim", "Run the game headless with a script of player actions; print what a player would see");
    add_sim_options(*sim, args);
    AutoplayArguments autoplay_args;
    CLI::App* autoplay = cli.add_subcommand("autoplay", "Let the computer play missions headless and print how each ended");
    add_autoplay_options(*autoplay, autoplay_args);
    app::CampaignOptions campaign_options;
    CLI::App* campaign =
        cli.add_subcommand("campaign", "Play the game from a fresh install through the menus and every mission until mode 2 is won");
    add_campaign_options(*campaign, campaign_options);
    app::BalanceOptions balance_options;
    CLI::App* balance = cli.add_subcommand("balance", "Play every level with several seeds and a campaign; write a balance report page");
    app::add_balance_options(*balance, balance_options);
    app::WindowArguments window_args;
    CLI::App* window_command = cli.add_subcommand("window", "Play the game in a window with mouse, keyboard or a gamepad");
    app::add_window_options(*window_command, window_args);
    app::FormatArguments format_args;
    CLI::App* format_command = cli.add_subcommand("fmt", "Rewrite scene and template files in one layout (--check: only name them)");
    app::add_format_options(*format_command, format_args);
    app::CheckArguments check_args;
    CLI::App* check = cli.add_subcommand("check", "Check every scene of the build list and every template; print every error found");
    app::add_check_options(*check, check_args);
    app::ReplayArguments replay_args;
    CLI::App* replay = cli.add_subcommand("replay", "Play a recording headless, print its screen report and check it ends as recorded");
    app::add_replay_options(*replay, replay_args);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        return usage_error(e.what(), sim->parsed()              ? *sim
                                     : autoplay->parsed()       ? *autoplay
                                     : campaign->parsed()       ? *campaign
                                     : balance->parsed()        ? *balance
                                     : window_command->parsed() ? *window_command
                                     : format_command->parsed() ? *format_command
                                     : check->parsed()          ? *check
                                     : replay->parsed()         ? *replay
                                                                : cli);
    }

    if (format_command->parsed()) return app::run_format(format_args, std::cout, std::cerr);
    if (check->parsed()) return app::run_check(check_args, std::cout, std::cerr);
    if (replay->parsed()) return app::run_replay(replay_args, std::cout, std::cerr);
    if (window_command->parsed()) return app::run_window_command(window_args, launched, std::cout, std::cerr);
    if (campaign->parsed()) return app::run_campaign(campaign_options, std::cout, std::cerr);
    if (balance->parsed()) return app::run_balance(balance_options, std::cout, std::cerr);
    if (autoplay->parsed()) {
        app::AutoplayOptions options = autoplay_args.options;
        if (!autoplay_args.all && autoplay_args.level == 0) return usage_error("autoplay needs --level N or --all", *autoplay);
        const int levels = app::levels_of_mode(options.mode);
        if (autoplay_args.level > levels)
            return usage_error("mode " + std::to_string(options.mode) + " has the levels 1 to " + std::to_string(levels), *autoplay);
        if (!options.record_file.empty() && (autoplay_args.all || options.profile != "human"))
            return usage_error("--record takes one --level played by --profile human, whose hands go through the devices' input",
                               *autoplay);
        if (autoplay_args.all)
            for (int level = 1; level <= app::levels_of_mode(options.mode); ++level)
                options.levels.push_back(level);
        else
            options.levels.push_back(autoplay_args.level);
        return app::run_autoplay(options, std::cout, std::cerr);
    }

    app::RunOptions options;
    if (sim->parsed()) {
        try {
            options = sim_options(args);
        } catch (const app::ScriptError& e) {
            return usage_error(e.what(), *sim);
        }
    } else if (app::window_can_open()) {
        return app::run_default_window(launched, std::cout, std::cerr);
    } else {
        options = app::default_demo();
    }
    return app::run_sim(options, std::cout, std::cerr);
}
