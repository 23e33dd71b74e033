// Helper for the store's crash test: saves two keys, ends a frame, then waits to be killed.
#include "engine/store/key_value_store.hpp"

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_kill_child STORE_FILE\n");
        return 2;
    }
    auto opened = engine::KeyValueStore::open(argv[1]);
    if (opened.error) {
        std::fprintf(stderr, "%s\n", opened.error->c_str());
        return 1;
    }
    opened.store->set_int("TotalCash", 940);
    opened.store->set_text("DAILY_BONUS_LAST_TIME_", "-8585240412384729489");
    opened.store->commit();
    std::printf("committed\n");
    std::fflush(stdout);
    for (;;) {
        pause();
    }
}
