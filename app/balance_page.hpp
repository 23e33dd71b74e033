// The balance report's page: the per-level tables, the campaign's figures and the charts
// that the plotting script drew, or why they are missing.
#pragma once

#include "app/balance_figures.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct BalancePage {
    std::string profile;
    int seeds = 0;
    std::vector<LevelFigures> levels;
    std::vector<CampaignRow> campaign;
    std::vector<std::string> charts; // PNG file names beside the page
    std::string charts_missing;      // why there are no charts; empty when they were drawn
    std::vector<std::string> problems;
    double wall_seconds = 0;
};

void write_balance_page(const std::filesystem::path& file, const BalancePage& page);

} // namespace app
