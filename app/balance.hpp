// The balance report: every level of both modes played by the computer player with a range
// of seeds, and one whole campaign, in child processes of this executable running side by
// side; the figures a designer tunes the game by, as a page with charts and as CSV files.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace app {

struct BalanceOptions {
    std::string profile = "expert";
    int seeds = 3;
    std::uint64_t first_seed = 1;
    std::filesystem::path out_dir = "balance";
    // Child processes at a time; 0: one per core.
    int jobs = 0;
    // Empty: the installed game's scenes, or the source tree's from a build folder.
    std::filesystem::path content_dir;
    // Levels to play as "MODE:LEVEL"; empty: every level of both modes.
    std::vector<std::string> only;
    bool campaign = true;
    double time_limit = 600;
    // Empty: scripts/balance_charts.py of the source tree the scenes come from.
    std::filesystem::path charts_script;
};

void add_balance_options(CLI::App& balance, BalanceOptions& options);

// Plays everything asked for, writes out_dir/report.html, runs.csv, levels.csv and
// campaign.csv, and shows progress on `err`; 0 when the page was written.
int run_balance(BalanceOptions options, std::ostream& out, std::ostream& err);

} // namespace app
