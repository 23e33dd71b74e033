// The whole game loop headless: from a fresh install through the menus, every mission and
// its result screen, until mode 2 is open and every level of it is won.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string_view>

namespace app {

struct CampaignOptions {
    // Empty: the installed game's scenes, or the source tree's from a build folder (app/content_folder).
    std::filesystem::path content_dir;
    // Empty: a fresh temporary folder, removed at exit, so that every campaign is a fresh install.
    std::filesystem::path data_dir;
    // Complete every mission by setting its outcome instead of letting the computer play it.
    bool scripted = false;
    // Stop after this many result screens; 0 plays the campaign to its end.
    int stop_after = 0;
    double frame_time = 1.0 / 30.0;
    std::uint64_t seed = 1;
    // Game seconds the computer player gets for a mission before it is completed by script.
    double mission_limit = 600;
    // Failed tries of the computer player at one level before the level is completed by script.
    int attempts = 2;
    // When set, one CSV row per result (under campaign_csv_heading) with the game time played
    // so far, the cash, and the interstitials shown and rewarded offers met so far.
    std::filesystem::path csv_file;
};

// The heading of the campaign's CSV file; the balance report reads the rows under it.
inline constexpr std::string_view campaign_csv_heading =
    "result,mode,level,outcome,played_by,game_seconds,score,cash,interstitials,rewarded_offers";

// Plays the campaign, printing every step and result and a summary table to `out`;
// 0 when it got as far as asked, 1 when it could not.
int run_campaign(CampaignOptions options, std::ostream& out, std::ostream& err);

} // namespace app
