// The game executable: the headless runner (`sim`), the computer player (`autoplay`) and,
// without a command, the default demo.
#include "app/autoplay.hpp"
#include "app/campaign.hpp"
#include "app/default_demo.hpp"
#include "app/runner.hpp"
#include "app/script.hpp"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

int usage_error(const std::string& message, const CLI::App& command) {
    const bool is_subcommand = command.get_parent() != nullptr;
    std::cerr << "zombie-mission: " << message << "\n\n"
              << (is_subcommand ? command.help(command.get_parent()->get_name()) : command.help());
    return app::exit_bad_input;
}

struct SimArguments {
    std::string content = ZM_DATA_DIR;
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
    sim.add_option("--content", args.content, "Folder of the scene files and build_list.json")
        ->type_name("PATH")
        ->check(CLI::ExistingDirectory)
        ->capture_default_str();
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
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw app::ScriptError("cannot read the script file " + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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
    return options;
}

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
    autoplay.add_option("--content", args.options.content_dir, "Folder of the scene files and build_list.json")
        ->type_name("PATH")
        ->check(CLI::ExistingDirectory);
    autoplay.add_flag("--trace", args.options.trace, "Print what the player is doing every few seconds");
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
    campaign.add_option("--data-dir", options.data_dir, "Persistent data folder (default: a fresh temporary folder, removed at exit)")
        ->type_name("DIR");
    campaign.add_option("--content", options.content_dir, "Folder of the scene files and build_list.json")
        ->type_name("PATH")
        ->check(CLI::ExistingDirectory);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"zombie-mission: a first-person zombie-shooter mission game.\n"
                 "Without a command it plays the default demo headless (mode 1, level 1) and prints what a player would see.",
                 "zombie-mission"};
    cli.require_subcommand(0, 1);
    SimArguments args;
    CLI::App* sim = cli.add_subcommand("sim", "Run the game headless with a script of player actions; print what a player would see");
    add_sim_options(*sim, args);
    AutoplayArguments autoplay_args;
    CLI::App* autoplay = cli.add_subcommand("autoplay", "Let the computer play missions headless and print how each ended");
    add_autoplay_options(*autoplay, autoplay_args);
    app::CampaignOptions campaign_options;
    CLI::App* campaign = cli.add_subcommand("campaign", "Play the game from a fresh install through the menus and every mission until mode 2 is won");
    add_campaign_options(*campaign, campaign_options);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        return usage_error(e.what(), sim->parsed() ? *sim : autoplay->parsed() ? *autoplay : campaign->parsed() ? *campaign : cli);
    }

    if (campaign->parsed()) return app::run_campaign(campaign_options, std::cout, std::cerr);
    if (autoplay->parsed()) {
        app::AutoplayOptions options = autoplay_args.options;
        if (!autoplay_args.all && autoplay_args.level == 0) return usage_error("autoplay needs --level N or --all", *autoplay);
        const int levels = app::levels_of_mode(options.mode);
        if (autoplay_args.level > levels)
            return usage_error("mode " + std::to_string(options.mode) + " has the levels 1 to " + std::to_string(levels), *autoplay);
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
    } else {
        options = app::default_demo();
    }
    return app::run_sim(options, std::cout, std::cerr);
}
