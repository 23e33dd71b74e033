// What the phone's system draws over the game: AdMob banners, the current toast and a shown
// full-screen ad of the simulated networks, with its countdown and close control.
#pragma once

#include "engine/ui/ui_layout.hpp"

#include <optional>

namespace platform {
struct Toast;
}
namespace platform::ads {
struct AdOverlay;
struct BannerOnScreen;
} // namespace platform::ads

namespace window {

class TextPainter;
class UiBatch;

// Where a banner of the simulated AdMob network sits: a standard banner is 320 x 50 canvas
// units, a smart one the whole width of the screen, placed by AdMob's banner position.
engine::LayoutBox banner_box(const platform::ads::BannerOnScreen& banner, const engine::LayoutBox& screen);
void draw_banner(UiBatch& batch, TextPainter& text, const platform::ads::BannerOnScreen& banner, const engine::LayoutBox& screen);

// A toast at the bottom centre, fading in and out over its time on screen.
void draw_toast(UiBatch& batch, TextPainter& text, const platform::Toast& toast, double unscaled_now, const engine::LayoutBox& screen);

// Where the close control of a full-screen ad is, for a screen of this size (it shows only
// once the ad can be closed).
engine::LayoutBox ad_close_box(const engine::LayoutBox& screen);

// The ad over the whole screen: the network and the kind of ad, the placement, and a
// countdown until the close control shows.
void draw_ad_overlay(UiBatch& batch, TextPainter& text, const platform::ads::AdOverlay& ad, const engine::LayoutBox& screen);

} // namespace window
