// The balance page as plain HTML with its own small style sheet, so it opens from the disk
// in any browser without a server.
#include "app/balance_page.hpp"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace app {

namespace {

std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string percent(double rate) { return fixed(rate * 100, 0) + "%"; }

void level_table(std::ostream& out, const std::vector<LevelFigures>& levels, int mode) {
    out << "<h3>Mode " << mode << "</h3>\n<table>\n<tr><th>level</th><th>runs</th><th>win rate</th><th>time to win: median</th>"
        << "<th>spread</th><th>health left</th><th>hits taken</th><th>shots per kill</th><th>headshot rate</th><th>score</th>"
        << "<th>cash paid</th></tr>\n";
    for (const LevelFigures& f : levels) {
        if (f.mode != mode) continue;
        const bool won = f.wins > 0;
        out << "<tr" << (f.win_rate < 1 ? " class=\"lost\"" : "") << "><td>" << f.level << "</td><td>" << f.runs << "</td><td>"
            << percent(f.win_rate) << "</td><td>" << (won ? fixed(f.win_median, 1) + " s" : "-") << "</td><td>"
            << (won ? fixed(f.win_min, 1) + " &ndash; " + fixed(f.win_max, 1) + " s" : "-") << "</td><td>" << fixed(f.health_left, 0)
            << "</td><td>" << fixed(f.hits_taken, 1) << "</td><td>" << (f.shots_per_kill > 0 ? fixed(f.shots_per_kill, 2) : "-")
            << "</td><td>" << percent(f.headshot_rate) << "</td><td>" << fixed(f.score, 0) << "</td><td>" << fixed(f.cash, 0)
            << "</td></tr>\n";
    }
    out << "</table>\n";
}

void campaign_section(std::ostream& out, const std::vector<CampaignRow>& rows) {
    out << "<h2>A whole campaign</h2>\n";
    if (rows.empty()) {
        out << "<p>No campaign was played.</p>\n";
        return;
    }
    const CampaignRow& last = rows.back();
    int won = 0, scripted = 0;
    for (const CampaignRow& r : rows) {
        won += r.outcome == "complete";
        scripted += r.played_by.starts_with("scripted");
    }
    out << "<p>From a fresh install through the menus to the last level of mode 2, missions played by the expert computer player "
        << "(a level it fails twice is completed by script). The ad networks are the simulators with their default fill.</p>\n"
        << "<table>\n<tr><th>results</th><th>won</th><th>completed by script</th><th>game time</th><th>cash at the end</th>"
        << "<th>interstitials shown</th><th>per 10 min</th><th>rewarded offers met</th><th>per 10 min</th></tr>\n<tr><td>" << rows.size()
        << "</td><td>" << won << "</td><td>" << scripted << "</td><td>" << fixed(last.game_seconds / 60, 1) << " min</td><td>" << last.cash
        << "</td><td>" << last.interstitials << "</td><td>" << fixed(per_ten_minutes(rows, &CampaignRow::interstitials), 2) << "</td><td>"
        << last.rewarded_offers << "</td><td>" << fixed(per_ten_minutes(rows, &CampaignRow::rewarded_offers), 2)
        << "</td></tr>\n</table>\n";
}

} // namespace

void write_balance_page(const std::filesystem::path& file, const BalancePage& page) {
    std::ofstream out(file);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>zombie-mission balance</title>\n<style>\n"
        << "body{font-family:sans-serif;margin:24px;color:#222}table{border-collapse:collapse;margin-bottom:16px}"
        << "th,td{border:1px solid #bbb;padding:3px 8px;text-align:right}th{background:#eee}tr.lost td{background:#fde8e8}"
        << "img{width:48%;display:inline-block;margin:4px 0.5%;vertical-align:top}.note{color:#a33}\n</style></head><body>\n"
        << "<h1>Balance report</h1>\n<p>Profile <b>" << escaped(page.profile) << "</b>, " << page.seeds << " seeds a level; played in "
        << fixed(page.wall_seconds, 0) << " s. The numbers are also in levels.csv, runs.csv and "
        << "campaign.csv beside this page.</p>\n";
    if (!page.problems.empty()) {
        out << "<p class=\"note\">Problems on the way:</p><ul>\n";
        for (const std::string& p : page.problems)
            out << "<li>" << escaped(p) << "</li>\n";
        out << "</ul>\n";
    }
    out << "<h2>Levels</h2>\n<p>Health left and hits taken are means over every run; time to win over the won runs; score and "
        << "cash paid are means.</p>\n";
    level_table(out, page.levels, 1);
    level_table(out, page.levels, 2);
    campaign_section(out, page.campaign);
    out << "<h2>Charts</h2>\n";
    if (!page.charts_missing.empty()) out << "<p class=\"note\">The charts are missing: " << escaped(page.charts_missing) << "</p>\n";
    for (const std::string& chart : page.charts)
        out << "<img src=\"" << escaped(chart) << "\" alt=\"" << escaped(chart) << "\">\n";
    out << "</body></html>\n";
}

} // namespace app
