// Playing a recording headless.
#include "app/replay_command.hpp"

#include "app/build_version.hpp"
#include "app/content_folder.hpp"
#include "app/data_folder.hpp"
#include "app/recorded_ads.hpp"
#include "app/runner.hpp"

namespace app {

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
    RunOptions options;
    options.content_dir = args.content;
    options.scene = recording.scene;
    options.settings = recording.store;
    options.frame_time = recording.frame_time;
    options.seed = recording.seed;
    options.tail_seconds = 0;
    options.replay = &recording;
    options.desktop = recording.platform == "desktop";
    try {
        const DataFolder scratch({}, "replay"); // the recording's ad files, while it plays
        options.ads = replay_ads(recording.ads, scratch.path());
        return run_sim(options, out, err);
    } catch (const std::exception& e) {
        err << "zombie-mission: " << e.what() << "\n";
        return exit_bad_input;
    }
}

} // namespace app
