// Reading the autoplay's and the campaign's CSV rows and summing them up per level.
#include "app/balance_figures.hpp"

#include "app/autoplay.hpp"
#include "app/campaign.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

namespace app {

namespace {

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Every campaign row has a field for each name of the heading.
constexpr std::size_t campaign_csv_fields = std::count(campaign_csv_heading.begin(), campaign_csv_heading.end(), ',') + 1;

int to_int(const std::string& field) { return std::atoi(field.c_str()); }
double to_double(const std::string& field) { return std::strtod(field.c_str(), nullptr); }

double median_of(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

std::ofstream open_for_writing(const std::filesystem::path& file) {
    std::ofstream out(file);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return out;
}

} // namespace

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::vector<std::string> csv_fields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else if (c != '\r')
            fields.back() += c;
    }
    return fields;
}

std::vector<RunRow> parse_run_rows(std::string_view text) {
    std::vector<RunRow> rows;
    bool under_heading = false;
    for (const std::string_view line : lines_of(text)) {
        if (line == autoplay_csv_heading) {
            under_heading = true;
            continue;
        }
        const auto f = csv_fields(line);
        if (!under_heading || f.size() != 15) continue;
        rows.push_back(RunRow{.line = std::string(line),
                              .seed = std::strtoull(f[1].c_str(), nullptr, 10),
                              .mode = to_int(f[2]),
                              .level = to_int(f[3]),
                              .outcome = f[4],
                              .seconds = to_double(f[5]),
                              .kills = to_int(f[6]),
                              .headshots = to_int(f[7]),
                              .health = to_double(f[9]),
                              .hits = to_int(f[10]),
                              .shots = to_int(f[11]),
                              .score = to_int(f[12]),
                              .cash = to_int(f[13])});
    }
    return rows;
}

std::vector<LevelFigures> level_figures(const std::vector<RunRow>& rows) {
    std::map<std::pair<int, int>, std::vector<const RunRow*>> by_level;
    for (const RunRow& row : rows)
        by_level[{row.mode, row.level}].push_back(&row);
    std::vector<LevelFigures> levels;
    for (const auto& [key, runs] : by_level) {
        LevelFigures f;
        f.mode = key.first;
        f.level = key.second;
        f.runs = static_cast<int>(runs.size());
        std::vector<double> win_seconds;
        int kills = 0, headshots = 0, shots = 0;
        for (const RunRow* r : runs) {
            if (r->outcome == "complete") win_seconds.push_back(r->seconds);
            f.health_left += r->health;
            f.hits_taken += r->hits;
            f.score += r->score;
            f.cash += r->cash;
            kills += r->kills;
            headshots += r->headshots;
            shots += r->shots;
        }
        const double n = static_cast<double>(runs.size());
        f.wins = static_cast<int>(win_seconds.size());
        f.win_rate = f.wins / n;
        f.win_median = median_of(win_seconds);
        if (!win_seconds.empty()) {
            f.win_min = *std::min_element(win_seconds.begin(), win_seconds.end());
            f.win_max = *std::max_element(win_seconds.begin(), win_seconds.end());
        }
        f.health_left /= n;
        f.hits_taken /= n;
        f.score /= n;
        f.cash /= n;
        f.shots_per_kill = kills > 0 ? static_cast<double>(shots) / kills : 0;
        f.headshot_rate = kills > 0 ? static_cast<double>(headshots) / kills : 0;
        levels.push_back(f);
    }
    return levels;
}

std::vector<CampaignRow> parse_campaign_rows(std::string_view text) {
    std::vector<CampaignRow> rows;
    for (const std::string_view line : lines_of(text)) {
        if (line == campaign_csv_heading) continue;
        const auto f = csv_fields(line);
        if (f.size() != campaign_csv_fields) continue;
        rows.push_back(CampaignRow{.outcome = f[3],
                                   .played_by = f[4],
                                   .game_seconds = to_double(f[5]),
                                   .cash = to_int(f[7]),
                                   .interstitials = to_int(f[8]),
                                   .rewarded_offers = to_int(f[9])});
    }
    return rows;
}

double per_ten_minutes(const std::vector<CampaignRow>& rows, int CampaignRow::*count) {
    if (rows.empty() || rows.back().game_seconds <= 0) return 0;
    return rows.back().*count * 600.0 / rows.back().game_seconds;
}

void write_runs_csv(const std::filesystem::path& file, const std::vector<RunRow>& rows) {
    std::ofstream out = open_for_writing(file);
    out << autoplay_csv_heading << "\n";
    for (const RunRow& row : rows)
        out << row.line << "\n";
}

void write_levels_csv(const std::filesystem::path& file, const std::vector<LevelFigures>& levels) {
    std::ofstream out = open_for_writing(file);
    out << "mode,level,runs,wins,win_rate,win_seconds_median,win_seconds_min,win_seconds_max,health_left,hits_taken,shots_per_kill,"
           "headshot_rate,score,cash\n";
    for (const LevelFigures& f : levels)
        out << f.mode << "," << f.level << "," << f.runs << "," << f.wins << "," << fixed(f.win_rate, 3) << "," << fixed(f.win_median, 1)
            << "," << fixed(f.win_min, 1) << "," << fixed(f.win_max, 1) << "," << fixed(f.health_left, 1) << "," << fixed(f.hits_taken, 1)
            << "," << fixed(f.shots_per_kill, 2) << "," << fixed(f.headshot_rate, 3) << "," << fixed(f.score, 1) << "," << fixed(f.cash, 1)
            << "\n";
}

} // namespace app
