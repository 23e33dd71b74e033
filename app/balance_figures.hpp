// The balance report's figures: the autoplay's CSV rows read back, summed up per level, and
// the campaign's rows; written as the CSV files beside the page.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// One mission as `autoplay --csv` prints it, with the fields the report sums up; `line` is
// the row exactly as printed.
struct RunRow {
    std::string line;
    unsigned long long seed = 0;
    int mode = 0, level = 0;
    std::string outcome;
    double seconds = 0;
    int kills = 0, headshots = 0;
    double health = 0;
    int hits = 0, shots = 0, score = 0, cash = 0;
};

// The rows under the CSV heading in a child's output; other lines are skipped.
std::vector<RunRow> parse_run_rows(std::string_view text);

struct LevelFigures {
    int mode = 0, level = 0;
    int runs = 0, wins = 0;
    double win_rate = 0;
    // Game seconds of the won runs: median, lowest, highest (0 without a win).
    double win_median = 0, win_min = 0, win_max = 0;
    double health_left = 0; // mean over every run
    double hits_taken = 0;  // mean over every run
    double shots_per_kill = 0;
    double headshot_rate = 0; // headshots per kill
    double score = 0;         // mean
    double cash = 0;          // mean paid
};

// One entry per level met in `rows`, in mode and level order.
std::vector<LevelFigures> level_figures(const std::vector<RunRow>& rows);

// One result of the campaign as `campaign --csv` writes it, with the fields the report shows.
struct CampaignRow {
    std::string outcome, played_by;
    double game_seconds = 0;
    int cash = 0, interstitials = 0, rewarded_offers = 0;
};

std::vector<CampaignRow> parse_campaign_rows(std::string_view text);

// Per 10 minutes of the campaign's game time, from its last row; 0 for no rows.
double per_ten_minutes(const std::vector<CampaignRow>& rows, int CampaignRow::*count);

void write_runs_csv(const std::filesystem::path& file, const std::vector<RunRow>& rows);
void write_levels_csv(const std::filesystem::path& file, const std::vector<LevelFigures>& levels);

// `value` with `decimals` places, as the CSV files and the page show figures.
std::string fixed(double value, int decimals);

// Splits one CSV line; double quotes around a field keep its commas.
std::vector<std::string> csv_fields(std::string_view line);

} // namespace app
