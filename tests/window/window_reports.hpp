// Reading the "report" lines a window script prints: who has the pointer, the ad, the player.
#pragma once

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace test {

using Report = std::map<std::string, std::string>;

// "report KEY VALUE KEY VALUE ..." lines of the run, in order.
inline std::vector<Report> reports_of(const std::string& out) {
    std::vector<Report> reports;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string verb, key, value;
        if (!(words >> verb) || verb != "report") continue;
        auto& report = reports.emplace_back();
        while (words >> key >> value)
            report[key] = value;
    }
    return reports;
}

inline double number(const Report& report, const std::string& key) {
    const auto it = report.find(key);
    if (it == report.end()) throw std::runtime_error("the report has no " + key);
    return std::stod(it->second);
}

} // namespace test
