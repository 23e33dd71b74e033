// A recorded run as it is kept on disk: what the game started from (version, seed, saved keys,
// remote settings and ad-network behaviour), the input of each step where it changed, what the
// script printed between steps, and the world's digest every second of play and at the end.
#pragma once

#include "app/script.hpp"
#include "app/world_digest.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// A recording that cannot be read or played; the message says which file and line.
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The texts of the files in force when the run began, so a replay needs none of them.
struct RecordedAds {
    std::string ad_networks; // simulated networks' behaviour (JSON); empty: none
    std::string ad_faults;
    std::string device;
    std::string remote_settings;
    std::vector<std::string> remote_values; // KEY=VALUE over the remote settings
    bool unreachable = false;
};

struct Recording {
    std::string version;
    std::uint64_t seed = 1;
    double frame_time = 1.0 / 60.0;
    // "headless": ads close by themselves; "desktop": the player closes them, as in the window.
    std::string platform = "headless";
    std::string scene;
    // The device's clock as the run began (ticks since 0001-01-01 UTC, and the local offset);
    // in a recorded run it moves on with the steps, so the run's dates replay too.
    std::int64_t clock_utc = 0;
    std::int64_t clock_offset = 0;
    std::vector<SavedSetting> store; // every saved key as the first scene loaded
    RecordedAds ads;

    // Before step `step`: a line the script printed, or a saved value it wrote.
    struct Between {
        long step = 0;
        std::optional<std::string> note;
        std::optional<SavedSetting> write;
    };
    std::vector<Between> between;
    // Before step `step`: how its input differs from what the last step left.
    struct Input {
        long step = 0;
        std::vector<std::string> change;
    };
    std::vector<Input> inputs;
    // After step `step`: the world's digest hash.
    struct Checkpoint {
        long step = 0;
        std::string hash;
    };
    std::vector<Checkpoint> checkpoints;
    long steps = 0;
    WorldDigest end;
};

void write_recording(const Recording& recording, std::ostream& out);
// Reads the whole file; throws ReplayError naming the file and line of anything it cannot read,
// and refuses, naming both versions, a recording made by another version than `our_version`.
Recording read_recording(const std::filesystem::path& file, const std::string& our_version);

} // namespace app
