// Where a simulated AdMob banner sits on the screen: its size by banner type, its place by
// AdMob's position, scaled with the canvas so it fits every screen shape.
#include "platform/ads/simulated_ad_networks.hpp"
#include "window/ui/overlays.hpp"

#include <gtest/gtest.h>

namespace {

using platform::ads::AdPosition;
using platform::ads::BannerSize;

struct Case {
    const char* name;
    float width, height;
    BannerSize size;
    AdPosition position;
    float left, top, right, bottom;
};

TEST(BannerBox, SizeFromTheBannerTypeAndPlaceFromThePosition) {
    // 1280 x 720 has 4/3 pixels per canvas unit, 800 x 600 has 5/6: a standard banner is
    // 320 x 50 units, a smart one the screen's width.
    const Case cases[] = {
        {"standard bottom, 16:9", 1280, 720, BannerSize::standard, AdPosition::Bottom, 426.667f, 653.333f, 853.333f, 720},
        {"smart top, 16:9", 1280, 720, BannerSize::smart, AdPosition::Top, 0, 0, 1280, 66.667f},
        {"standard top right, 16:9", 1280, 720, BannerSize::standard, AdPosition::TopRight, 853.333f, 0, 1280, 66.667f},
        {"standard bottom left, 4:3", 800, 600, BannerSize::standard, AdPosition::BottomLeft, 0, 558.333f, 266.667f, 600},
        {"standard centre, 4:3", 800, 600, BannerSize::standard, AdPosition::Center, 266.667f, 279.167f, 533.333f, 320.833f},
        {"smart bottom right, 4:3", 800, 600, BannerSize::smart, AdPosition::BottomRight, 0, 558.333f, 800, 600},
    };
    for (const Case& c : cases) {
        const auto box = window::banner_box({c.size, c.position, "unit"}, engine::screen_box(c.width, c.height));
        EXPECT_NEAR(box.left, c.left, 0.01f) << c.name;
        EXPECT_NEAR(box.top, c.top, 0.01f) << c.name;
        EXPECT_NEAR(box.right, c.right, 0.01f) << c.name;
        EXPECT_NEAR(box.bottom, c.bottom, 0.01f) << c.name;
    }
}

} // namespace
