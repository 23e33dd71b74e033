// The balance command: the missions and the campaign farmed out to child processes of this
// executable, their CSV rows gathered, the charts drawn by the plotting script, the page written.
#include "app/balance.hpp"

#include "app/autoplay.hpp"
#include "app/balance_figures.hpp"
#include "app/balance_page.hpp"
#include "app/content_folder.hpp"
#include "app/process_pool.hpp"
#include "app/whole_file.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <thread>

namespace app {

namespace fs = std::filesystem;

namespace {

const std::string campaign_file = "campaign.csv";

std::string last_line(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n')
        trimmed.pop_back();
    const std::size_t start = trimmed.rfind('\n');
    return start == std::string::npos ? trimmed : trimmed.substr(start + 1);
}

ChildJob job_of(std::vector<std::string> arguments) {
    ChildJob job;
    job.arguments = std::move(arguments);
    return job;
}

std::vector<std::string> autoplay_arguments(const BalanceOptions& o, int mode, int level, std::uint64_t seed) {
    return {
        "autoplay",  "--csv",   "--mode",  std::to_string(mode),         "--level",   std::to_string(level), "--seed", std::to_string(seed),
        "--profile", o.profile, "--limit", std::to_string(o.time_limit), "--content", o.content_dir.string()};
}

// Shows on `err` how far the run has come and, from the pace so far, how long it has left.
class Progress {
public:
    Progress(std::ostream& err, int levels, int jobs) : err_(err), levels_(levels), jobs_(jobs) {}

    void job_done(bool level_finished) {
        ++jobs_done_;
        levels_done_ += level_finished;
        const double elapsed = seconds();
        const double left = elapsed / jobs_done_ * (jobs_ - jobs_done_);
        err_ << "balance: " << levels_done_ << "/" << levels_ << " levels done, " << jobs_done_ << "/" << jobs_ << " runs, "
             << static_cast<int>(elapsed) << " s so far, about " << static_cast<int>(left + 0.5) << " s left\n";
    }

    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

private:
    std::ostream& err_;
    int levels_, jobs_;
    int levels_done_ = 0, jobs_done_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Runs the plotting script on the CSV files; the names of the charts it wrote, or why none.
std::vector<std::string> draw_charts(const BalanceOptions& o, std::string& missing) {
    // The source tree's scripts folder sits beside its scenes, however the scenes' folder was written ("scenes/" too).
    const fs::path script =
        o.charts_script.empty() ? (o.content_dir / "..").lexically_normal() / "scripts" / "balance_charts.py" : o.charts_script;
    if (!fs::exists(script)) {
        missing = "the plotting script " + script.string() + " is not there";
        return {};
    }
    // Debian's python3 is the one with Debian's matplotlib, even when another python3 comes first on PATH.
    const fs::path python = fs::exists("/usr/bin/python3") ? fs::path("/usr/bin/python3") : fs::path("python3");
    std::vector<ChildJob> job{job_of({script.string(), o.out_dir.string()})};
    try {
        run_children(python, job, 1, [](const ChildJob&) {});
    } catch (const std::exception& e) {
        missing = std::string("python3 could not be started: ") + e.what();
        return {};
    }
    if (job[0].status != 0) {
        missing = job[0].status == 127 || job[0].status == -1 ? "python3 could not be started"
                                                              : "the plotting script failed: " + last_line(job[0].err);
        return {};
    }
    std::vector<std::string> charts;
    std::istringstream names(job[0].out);
    for (std::string name; std::getline(names, name);)
        if (!name.empty() && fs::exists(o.out_dir / name)) charts.push_back(name);
    return charts;
}

} // namespace

void add_balance_options(CLI::App& balance, BalanceOptions& options) {
    balance.add_option("--profile", options.profile, "Who plays: expert (exact aim) or human (a person's view, reactions and hands)")
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(autoplay_profiles), std::end(autoplay_profiles))))
        ->capture_default_str();
    balance.add_option("--seeds", options.seeds, "Seeds each level is played with")->check(CLI::PositiveNumber)->capture_default_str();
    balance.add_option("--first-seed", options.first_seed, "The first of the seeds")->capture_default_str();
    balance.add_option("--out", options.out_dir, "Folder of report.html, its charts and CSV files")
        ->type_name("DIR")
        ->capture_default_str();
    balance.add_option("--jobs", options.jobs, "Child processes at a time (0: one per core)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    balance.add_option("--limit", options.time_limit, "Simulated seconds a mission may take before it times out")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    balance.add_option("--only", options.only, "Play only this level (repeatable; default: every level of both modes)")
        ->type_name("MODE:LEVEL");
    balance.add_flag("!--no-campaign", options.campaign, "Leave out the whole campaign");
    balance
        .add_option("--charts-script", options.charts_script, "The plotting script (default: scripts/balance_charts.py of the source tree)")
        ->type_name("PATH");
    balance.add_option("--content", options.content_dir, content_help)->type_name("PATH")->check(CLI::ExistingDirectory);
}

int run_balance(BalanceOptions o, std::ostream& out, std::ostream& err) {
    const std::optional<fs::path> content = content_for_run(o.content_dir, err);
    if (!content) return 2;
    o.content_dir = fs::absolute(*content);
    std::vector<std::pair<int, int>> levels;
    for (const std::string& only : o.only) {
        int mode = 0, level = 0;
        char end = 0;
        if (std::sscanf(only.c_str(), "%d:%d%c", &mode, &level, &end) != 2 || (mode != 1 && mode != 2) || level < 1 ||
            level > levels_of_mode(mode)) {
            err << "zombie-mission: --only " << only << " is not a level (mode 1 has the levels 1 to 20, mode 2 1 to 10)\n";
            return 2;
        }
        levels.emplace_back(mode, level);
    }
    if (levels.empty())
        for (const int mode : {1, 2})
            for (int level = 1; level <= levels_of_mode(mode); ++level)
                levels.emplace_back(mode, level);
    std::error_code made;
    fs::create_directories(o.out_dir, made);
    if (made) {
        err << "zombie-mission: cannot make the folder " << o.out_dir.string() << ": " << made.message() << "\n";
        return 2;
    }
    const fs::path campaign_csv = fs::absolute(o.out_dir / campaign_file);
    fs::remove(campaign_csv, made);

    // The campaign is the longest run: it starts first so the missions fill the other cores around it.
    std::vector<ChildJob> jobs;
    std::vector<std::pair<int, int>> job_level;
    if (o.campaign) {
        jobs.push_back(job_of(
            {"campaign", "--content", o.content_dir.string(), "--seed", std::to_string(o.first_seed), "--csv", campaign_csv.string()}));
        job_level.emplace_back(0, 0);
    }
    std::map<std::pair<int, int>, int> runs_left;
    for (const auto& [mode, level] : levels)
        for (int s = 0; s < o.seeds; ++s) {
            jobs.push_back(job_of(autoplay_arguments(o, mode, level, o.first_seed + static_cast<std::uint64_t>(s))));
            job_level.emplace_back(mode, level);
            ++runs_left[{mode, level}];
        }
    const int parallel = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    err << "balance: " << levels.size() << " levels x " << o.seeds << " seeds, profile " << o.profile
        << (o.campaign ? ", and a campaign" : "") << ", " << parallel << " processes at a time\n";

    Progress progress(err, static_cast<int>(levels.size()), static_cast<int>(jobs.size()));
    std::vector<RunRow> rows;
    BalancePage page;
    page.profile = o.profile;
    page.seeds = o.seeds;
    try {
        run_children(running_executable(), jobs, parallel, [&](const ChildJob& job) {
            const auto key = job_level[static_cast<std::size_t>(&job - jobs.data())];
            const bool is_campaign = key.first == 0;
            std::string what =
                is_campaign ? "the campaign"
                            : "mode " + std::to_string(key.first) + " level " + std::to_string(key.second) + " seed " + job.arguments[7];
            // The autoplay says 1 for a mission not won; more than that is a run that went wrong.
            if (job.status < 0 || job.status > 1 || (is_campaign && job.status != 0))
                page.problems.push_back(what + " ended with status " + std::to_string(job.status) + ": " + last_line(job.err));
            if (!is_campaign) {
                const auto found = parse_run_rows(job.out);
                rows.insert(rows.end(), found.begin(), found.end());
            }
            progress.job_done(!is_campaign && --runs_left[key] == 0);
        });
    } catch (const std::exception& e) {
        err << "zombie-mission: the balance run stopped: " << e.what() << "\n";
        return 1;
    }
    std::sort(rows.begin(), rows.end(),
              [](const RunRow& a, const RunRow& b) { return std::tie(a.mode, a.level, a.seed) < std::tie(b.mode, b.level, b.seed); });
    page.levels = level_figures(rows);
    page.campaign = parse_campaign_rows(read_whole_file(campaign_csv).value_or(""));
    page.wall_seconds = progress.seconds();
    try {
        write_runs_csv(o.out_dir / "runs.csv", rows);
        write_levels_csv(o.out_dir / "levels.csv", page.levels);
        page.charts = draw_charts(o, page.charts_missing);
        write_balance_page(o.out_dir / "report.html", page);
    } catch (const std::exception& e) {
        err << "zombie-mission: " << e.what() << "\n";
        return 1;
    }
    if (!page.charts_missing.empty()) err << "balance: the charts are missing: " << page.charts_missing << "\n";
    out << "balance report: " << (o.out_dir / "report.html").string() << " (" << rows.size() << " missions, "
        << static_cast<int>(page.wall_seconds) << " s)\n";
    return 0;
}

} // namespace app
