// Toasts: each is logged and recorded, and the newest one stays on screen for its length.
#include "platform/toast.hpp"

#include "support/probe.hpp"

#include <gtest/gtest.h>

namespace {

// The text on screen at `now`, or "" when none is.
std::string on_screen(const platform::Toasts& toasts, double now) {
    const auto current = toasts.current(now);
    // An empty result and a toast with empty text both come out as "", so the tests show toasts
    // that have text.
    return current ? current->text : "";
}

TEST(Toasts, EachToastIsLoggedAndRecordedInOrder) {
    engine::Application app{test::test_config()};
    platform::show_toast(app, "Video not available");
    app.frame(1.0);
    platform::show_toast(app, "Reward granted", platform::ToastLength::short_toast);

    const auto& history = platform::toasts(app).history();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].text, "Video not available");
    // The first call passes no length, so this pins long_toast as the default.
    EXPECT_EQ(history[0].length, platform::ToastLength::long_toast);
    // One frame of 1.0 s ran between the two calls, and the toast is stamped with the
    // application's clock.
    EXPECT_EQ(history[1].shown_at, 1.0);
    EXPECT_EQ(app.log().recent().back().first, engine::LogType::log);
    EXPECT_EQ(app.log().recent().back().second, "Toast: Reward granted");
}

TEST(Toasts, TheNewestToastShowsForItsLengthOnly) {
    engine::Application app{test::test_config()};
    platform::Toasts& toasts = platform::toasts(app);
    EXPECT_EQ(on_screen(toasts, 0), "");

    app.frame(10.0);
    toasts.show(app, "long", platform::ToastLength::long_toast);
    EXPECT_EQ(on_screen(toasts, 10.0), "long");
    // Shown at 10.0, the long toast lasts 3.5 s with the end excluded: 13.49 still has it, 13.5
    // does not.
    EXPECT_EQ(on_screen(toasts, 13.49), "long");
    EXPECT_EQ(on_screen(toasts, 13.5), "");

    app.frame(1.0);
    toasts.show(app, "short", platform::ToastLength::short_toast);
    EXPECT_EQ(on_screen(toasts, 11.0), "short") << "a newer toast replaces the older one at once";
    EXPECT_EQ(on_screen(toasts, 12.99), "short");
    // The short toast ran from 11.0 for 2 s. The long one would have lasted until 13.5, so at 13.0
    // it would show again if current() fell back to older entries.
    EXPECT_EQ(on_screen(toasts, 13.0), "") << "the older, longer toast does not come back";
}

} // namespace
