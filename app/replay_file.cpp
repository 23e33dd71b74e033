// Recordings as JSON lines: a header, then one line per input change, script line, saved
// value and checkpoint in step order, and the end with its digest.
#include "app/replay_file.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace app {

namespace {

using nlohmann::json;

json setting_value(const SavedSetting& setting) {
    if (const auto* number = std::get_if<std::int32_t>(&setting.value)) return *number;
    return std::get<std::string>(setting.value);
}

SavedSetting setting_of(const std::string& key, const json& value) {
    if (value.is_number_integer()) return {key, value.get<std::int32_t>()};
    return {key, value.get<std::string>()};
}

json header(const Recording& r) {
    json store = json::object();
    for (const SavedSetting& setting : r.store)
        store[setting.key] = setting_value(setting);
    return {{"zombie-mission replay", 1},
            {"version", r.version},
            {"seed", r.seed},
            {"frame_time", r.frame_time},
            {"platform", r.platform},
            {"scene", r.scene},
            {"clock", {r.clock_utc, r.clock_offset}},
            {"store", store},
            {"ads",
             {{"ad_networks", r.ads.ad_networks},
              {"ad_faults", r.ads.ad_faults},
              {"device", r.ads.device},
              {"remote_settings", r.ads.remote_settings},
              {"remote_values", r.ads.remote_values},
              {"unreachable", r.ads.unreachable}}}};
}

void read_header(const json& h, Recording& r) {
    if (!h.is_object() || !h.contains("zombie-mission replay")) throw std::runtime_error("this is not a zombie-mission recording");
    r.version = h.at("version").get<std::string>();
    r.seed = h.at("seed").get<std::uint64_t>();
    r.frame_time = h.at("frame_time").get<double>();
    r.platform = h.at("platform").get<std::string>();
    r.scene = h.at("scene").get<std::string>();
    r.clock_utc = h.at("clock").at(0).get<std::int64_t>();
    r.clock_offset = h.at("clock").at(1).get<std::int64_t>();
    for (const auto& [key, value] : h.at("store").items())
        r.store.push_back(setting_of(key, value));
    const json& ads = h.at("ads");
    r.ads.ad_networks = ads.at("ad_networks").get<std::string>();
    r.ads.ad_faults = ads.at("ad_faults").get<std::string>();
    r.ads.device = ads.at("device").get<std::string>();
    r.ads.remote_settings = ads.at("remote_settings").get<std::string>();
    r.ads.remote_values = ads.at("remote_values").get<std::vector<std::string>>();
    r.ads.unreachable = ads.at("unreachable").get<bool>();
}

// Input lines are arrays, [step, change...], the most frequent kind and so the shortest.
void read_line(const json& line, Recording& r) {
    if (line.is_array()) {
        Recording::Input input{line.at(0).get<long>(), {}};
        for (std::size_t i = 1; i < line.size(); ++i)
            input.change.push_back(line.at(i).get<std::string>());
        r.inputs.push_back(std::move(input));
    } else if (line.contains("say")) {
        r.between.push_back({line.at("step").get<long>(), line.at("say").get<std::string>(), std::nullopt});
    } else if (line.contains("set")) {
        r.between.push_back({line.at("step").get<long>(), std::nullopt, setting_of(line.at("set").get<std::string>(), line.at("value"))});
    } else if (line.contains("digest")) {
        r.checkpoints.push_back({line.at("step").get<long>(), line.at("digest").get<std::string>()});
    } else if (line.contains("end")) {
        r.steps = line.at("end").get<long>();
        r.end.lines = line.at("world").get<std::vector<std::string>>();
    } else {
        throw std::runtime_error("a line of no kind a recording has");
    }
}

} // namespace

void write_recording(const Recording& r, std::ostream& out) {
    out << header(r).dump() << "\n";
    // Merged in step order; at one step: what the script did, then the step's input.
    std::size_t b = 0, i = 0, c = 0;
    for (long step = 0; step <= r.steps; ++step) {
        for (; b < r.between.size() && r.between[b].step == step; ++b) {
            const auto& between = r.between[b];
            if (between.note)
                out << json{{"step", step}, {"say", *between.note}}.dump() << "\n";
            else
                out << json{{"step", step}, {"set", between.write->key}, {"value", setting_value(*between.write)}}.dump() << "\n";
        }
        if (i < r.inputs.size() && r.inputs[i].step == step) {
            json line = json::array({step});
            for (const std::string& token : r.inputs[i].change)
                line.push_back(token);
            out << line.dump() << "\n";
            ++i;
        }
        for (; c < r.checkpoints.size() && r.checkpoints[c].step == step; ++c)
            out << json{{"step", step}, {"digest", r.checkpoints[c].hash}}.dump() << "\n";
    }
    out << json{{"end", r.steps}, {"world", r.end.lines}}.dump() << "\n";
}

Recording read_recording(const std::filesystem::path& file, const std::string& our_version) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ReplayError("cannot read the recording " + file.string());
    Recording r;
    std::string text;
    bool ended = false;
    for (int number = 1; std::getline(in, text); ++number) {
        try {
            const json line = json::parse(text);
            if (number == 1)
                read_header(line, r);
            else
                read_line(line, r);
            ended = ended || (line.is_object() && line.contains("end"));
        } catch (const std::exception& e) {
            throw ReplayError(file.string() + " line " + std::to_string(number) + ": " + e.what());
        }
        // Another version's game may play the same input differently, so its recordings are not tried.
        if (number == 1 && r.version != our_version)
            throw ReplayError(file.string() + " was recorded by zombie-mission " + r.version + "; this is zombie-mission " + our_version +
                              ", which replays only its own recordings");
    }
    if (r.version.empty()) throw ReplayError(file.string() + " is empty");
    if (!ended) throw ReplayError(file.string() + " ends before the run does (no end line): the recording was cut short");
    return r;
}

} // namespace app
