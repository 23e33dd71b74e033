// The simulators' settings and fault documents: every value is checked before any is used,
// and a refusal names what was wrong and where.
#include "platform/ads/simulated_ad_settings.hpp"

#include <cmath>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace platform::ads {

namespace {

using nlohmann::json;

// Turns JSON documents into the values the simulators run on, stopping with an exception at the
// first thing it cannot accept. Text from disk goes through read_json_file; read_ad_settings then
// walks network, kind and key, while read_ad_faults walks a list of entries. Both pass a growing
// `where` text down to small readers that check one value each and call refuse() when it does not
// fit. Results are built in local copies and returned only at the end, so a throw leaves the
// caller with what it had.
constexpr AdNetwork all_networks[] = {AdNetwork::admob, AdNetwork::unity, AdNetwork::applovin, AdNetwork::chartboost};
constexpr AdKind all_kinds[] = {AdKind::banner, AdKind::interstitial, AdKind::rewarded};

// Being noreturn is what lets the lookups below end on a call to it with no return statement after
// it.
[[noreturn]] void refuse(const std::string& where, const std::string& why) { throw std::invalid_argument(where + ": " + why); }

// Strings keep their JSON quotes, so a message can tell the text "5" from the number 5.
std::string shown(const json& value) { return value.dump(); }

AdNetwork network_named(const std::string& name, const std::string& where) {
    for (AdNetwork network : all_networks)
        if (to_string(network) == name) return network;
    refuse(where, "unknown network \"" + name + "\" (the networks are \"AdMob\", \"Unity Ads\", \"AppLovin\", \"Chartboost\")");
}

// A real kind that this network does not offer is refused just like a misspelt one.
AdKind kind_named(AdNetwork network, const std::string& name, const std::string& where) {
    for (AdKind kind : all_kinds)
        if (to_string(kind) == name && offers(network, kind)) return kind;
    refuse(where, "unknown kind of ad \"" + name + "\" (" + offered_kinds(network) + ")");
}

// Whole numbers and fractions both pass and 0 is allowed, while -1, a quoted "3" and null are
// refused. The type test must come first, because get<double>() on a text would throw the
// library's own error, without `where` or the key.
double seconds(const json& value, const std::string& where, const char* key) {
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
        refuse(where, std::string("\"") + key + "\" must be a number of seconds, 0 or more, not " + shown(value));
    return value.get<double>();
}

double amount(const json& value, const std::string& where, const char* key) {
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
        refuse(where, std::string("\"") + key + "\" must be a number, 0 or more, not " + shown(value));
    return value.get<double>();
}

bool flag(const json& value, const std::string& where, const char* key) {
    if (!value.is_boolean()) refuse(where, std::string("\"") + key + "\" must be true or false, not " + shown(value));
    return value.get<bool>();
}

std::string text(const json& value, const std::string& where, const char* key) {
    if (!value.is_string()) refuse(where, std::string("\"") + key + "\" must be a text, not " + shown(value));
    return value.get<std::string>();
}

// Comparing a JSON value with a text is simply false when the value is no string, so numbers fall
// through to the range test. Both ends count: 0.25 gives Fill::rate with fill_rate 0.25, 0 and 1
// also pass, and 1.5 is refused. "always" and "never" leave fill_rate as it was.
void read_fill(const json& value, const std::string& where, AdBehaviour& behaviour) {
    if (value == "always") {
        behaviour.fill = Fill::always;
    } else if (value == "never") {
        behaviour.fill = Fill::never;
    } else if (value.is_number() && value.get<double>() >= 0 && value.get<double>() <= 1) {
        behaviour.fill = Fill::rate;
        behaviour.fill_rate = value.get<double>();
    } else {
        refuse(where, "\"fill\" must be \"always\", \"never\" or a chance from 0 to 1, not " + shown(value));
    }
}

void read_behaviour(const json& values, const std::string& where, AdBehaviour& behaviour) {
    if (!values.is_object()) refuse(where, "wants an object of settings, not " + shown(values));
    for (const auto& [key, value] : values.items()) {
        if (key == "fill")
            read_fill(value, where, behaviour);
        else if (key == "load_delay_s")
            behaviour.load_delay_s = seconds(value, where, "load_delay_s");
        else if (key == "no_fill_message")
            behaviour.no_fill_message = text(value, where, "no_fill_message");
        else if (key == "show_fails")
            behaviour.show_fails = flag(value, where, "show_fails");
        else if (key == "rewards")
            behaviour.rewards = flag(value, where, "rewards");
        else if (key == "duration_s")
            behaviour.duration_s = seconds(value, where, "duration_s");
        else if (key == "close_after_s")
            behaviour.close_after_s = seconds(value, where, "close_after_s");
        else if (key == "reward_amount")
            behaviour.reward_amount = amount(value, where, "reward_amount");
        else if (key == "reward_type")
            behaviour.reward_type = text(value, where, "reward_type");
        else if (key == "leaves_application")
            behaviour.leaves_application = flag(value, where, "leaves_application");
        else
            refuse(where, "unknown key \"" + key +
                              "\" (the keys are fill, load_delay_s, no_fill_message, show_fails, rewards, duration_s, close_after_s, "
                              "reward_amount, reward_type, leaves_application)");
    }
}

FaultKind fault_named(const json& value, const std::string& where) {
    if (value == "late") return FaultKind::late;
    if (value == "twice") return FaultKind::twice;
    if (value == "out_of_order") return FaultKind::out_of_order;
    if (value == "never") return FaultKind::never;
    refuse(where, "\"fault\" must be \"late\", \"twice\", \"out_of_order\" or \"never\", not " + shown(value));
}

AdFault read_fault(const json& entry, const std::string& where) {
    if (!entry.is_object()) refuse(where, "wants an object, not " + shown(entry));
    // The const operator[] used below must not be given an absent key, so the required ones are
    // looked for before anything is read, and the optional ones sit behind their own contains().
    for (const char* required : {"network", "kind", "fault"})
        if (!entry.contains(required)) refuse(where, std::string("\"") + required + "\" is missing");
    for (const auto& [key, value] : entry.items())
        if (key != "network" && key != "kind" && key != "fault" && key != "delay_s" && key != "count")
            refuse(where, "unknown key \"" + key + "\" (the keys are network, kind, fault, delay_s, count)");

    AdFault fault;
    fault.network = network_named(text(entry["network"], where, "network"), where);
    // The kind is checked against the network just read, so the network has to be set first.
    fault.kind = kind_named(fault.network, text(entry["kind"], where, "kind"), where);
    fault.fault = fault_named(entry["fault"], where);
    if (entry.contains("delay_s")) fault.delay_s = seconds(entry["delay_s"], where, "delay_s");
    if (entry.contains("count")) {
        const json& count = entry["count"];
        // The range is tested as long long before the value is narrowed to int: 1 to 1000000
        // passes, while 0 and 1000001 are refused. So is 2.0, which JSON holds as a floating-point
        // number.
        if (!count.is_number_integer() || count.get<long long>() < 1 || count.get<long long>() > 1'000'000)
            refuse(where, "\"count\" must be a whole number of answers, 1 or more, not " + shown(count));
        fault.count = count.get<int>();
    }
    return fault;
}

} // namespace

// Networks and kinds the document does not mention keep their entries, so an empty object returns
// the table unchanged.
BehaviourTable read_ad_settings(const json& settings, BehaviourTable table) {
    const std::string where = "ad settings";
    if (!settings.is_object()) refuse(where, "wants an object of networks, not " + shown(settings));
    for (const auto& [network_name, kinds] : settings.items()) {
        const AdNetwork network = network_named(network_name, where);
        const std::string at_network = where + ", " + network_name;
        if (!kinds.is_object()) refuse(at_network, "wants an object of kinds of ad, not " + shown(kinds));
        for (const auto& [kind_name, values] : kinds.items()) {
            const AdKind kind = kind_named(network, kind_name, at_network);
            // The enum values serve as array indexes and can only be ones listed in all_networks
            // and all_kinds. A new network or kind must be added there too, or its name is
            // refused.
            read_behaviour(values, at_network + " " + kind_name, table[static_cast<std::size_t>(network)][static_cast<std::size_t>(kind)]);
        }
    }
    return table;
}

std::vector<AdFault> read_ad_faults(const json& document) {
    const std::string where = "ad faults";
    if (!document.is_object() || !document.contains("faults")) refuse(where, "wants {\"faults\": [...]}, not " + shown(document));
    for (const auto& [key, value] : document.items())
        if (key != "faults") refuse(where, "unknown key \"" + key + "\" (the document has only \"faults\")");
    const json& list = document["faults"];
    if (!list.is_array()) refuse(where, "\"faults\" must be a list, not " + shown(list));
    std::vector<AdFault> faults;
    // Positions in messages count from 1: list[0] is reported as "ad faults, fault 1".
    for (std::size_t i = 0; i < list.size(); ++i)
        faults.push_back(read_fault(list[i], where + ", fault " + std::to_string(i + 1)));
    return faults;
}

json read_json_file(const std::filesystem::path& file, std::string_view what) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read the " + std::string(what) + " file " + file.string());
    try {
        // An empty file, or anything left over after the first JSON value, counts as a parse error
        // and is rethrown with the file's name.
        return json::parse(in);
    } catch (const json::parse_error& e) {
        throw std::runtime_error("the " + std::string(what) + " file " + file.string() + " is not valid JSON: " + e.what());
    }
}

} // namespace platform::ads
