// The window bench on a virtual display: shadows asked for on its command line are the ones it
// measures with, for that run only; the player's own setting is saved as it was.
#include "app/child_process.hpp"
#include "engine/store/key_value_store.hpp"
#include "menus/display_settings.hpp"
#include "virtual_display.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

int saved_shadows(const fs::path& store_file) {
    const auto opened = engine::KeyValueStore::open(store_file);
    return menus::settings_keys::shadows.get(*opened.store);
}

TEST(WindowBench, ItsShadowsHoldForTheRunAndLeaveThePlayersSettingAsSaved) {
    const std::optional<std::string> xvfb = test::VirtualDisplay::program();
    if (!xvfb) GTEST_SKIP() << "skipped: Xvfb not installed";
    const fs::path folder = fs::temp_directory_path() / ("zm-window-bench-test-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path store_file = folder / "prefs.sqlite";
    {
        const auto opened = engine::KeyValueStore::open(store_file);
        menus::settings_keys::shadows.set(*opened.store, static_cast<int>(menus::ShadowSetting::high));
        opened.store->commit();
    }

    test::VirtualDisplay display(*xvfb);
    display.use_for_children();
    const auto result =
        test::run_runner({"window", "--bench", "--bench-seconds", "0.05", "--bench-shadows", "off", "--data-dir", folder.string()});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("(shadows off)"), std::string::npos) << result.out;
    EXPECT_EQ(saved_shadows(store_file), static_cast<int>(menus::ShadowSetting::high)) << "the bench's shadows were saved as the player's";
    fs::remove_all(folder);
}

} // namespace
