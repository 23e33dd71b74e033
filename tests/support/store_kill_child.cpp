// Helper for the store's crash test: a frame writes two keys, then the process waits to be killed.
#include "engine/application.hpp"

#include <unistd.h>

#include <cstdio>

namespace {

// Saves progress the way game code does: from a frame step, never flushing by hand.
struct SavesProgress : engine::Component {
    static constexpr std::string_view type_name = "SavesProgress";
    void update() override {
        app().store().set_int("TotalCash", 940);
        app().store().set_text("DAILY_BONUS_LAST_TIME_", "-8585240412384729489");
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_kill_child STORE_FILE\n");
        return 2;
    }
    engine::ApplicationConfig config;
    config.store_file = argv[1];
    config.persistent_dir = std::filesystem::path(argv[1]).parent_path();
    engine::Application app(config);
    app.world().create("saver").add<SavesProgress>();
    app.frame(1.0 / 60);
    std::printf("committed\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
