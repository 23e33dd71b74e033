// Playing a recording headless.
#include "app/replay_command.hpp"

#include "app/build_version.hpp"
#include "app/content_folder.hpp"
#include "app/recorded_ads.hpp"
#include "app/runner.hpp"

#include <unistd.h>

#include <filesystem>

namespace app {

namespace {

namespace fs = std::filesystem;

// The recording's ad files live here while it plays.
class ScratchFolder {
public:
    ScratchFolder() : path_(fs::temp_directory_path() / ("zm-replay-" + std::to_string(::getpid()))) {}
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

} // namespace

void add_replay_options(CLI::App& command, ReplayArguments& args) {
    command.add_option("FILE", args.file, "A recording made with sim --record or window --record")->required()->check(CLI::ExistingFile);
    command.add_option("--content", args.content, content_help)->type_name("PATH")->check(CLI::ExistingDirectory);
}

int run_replay(const ReplayArguments& args, std::ostream& out, std::ostream& err) {
    Recording recording;
    try {
        recording = read_recording(args.file, build_version());
    } catch (const ReplayError& e) {
        err << "zombie-mission: " << e.what() << "\n";
        return exit_bad_input;
    }
    ScratchFolder scratch;
    RunOptions options;
    options.content_dir = args.content;
    options.scene = recording.scene;
    options.settings = recording.store;
    options.frame_time = recording.frame_time;
    options.seed = recording.seed;
    options.tail_seconds = 0;
    options.replay = &recording;
    try {
        options.ads = replay_ads(recording.ads, scratch.path());
    } catch (const std::exception& e) {
        err << "zombie-mission: " << e.what() << "\n";
        return exit_bad_input;
    }
    return run_sim(options, out, err);
}

} // namespace app
