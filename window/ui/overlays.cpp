// Toasts and simulated full-screen ads, placed in canvas units so they fit every screen.
#include "window/ui/overlays.hpp"

#include "platform/ads/simulated_ad_networks.hpp"
#include "platform/toast.hpp"
#include "window/ui/text_painter.hpp"
#include "window/ui/ui_batch.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace window {

namespace {

using Box = engine::LayoutBox;

// Draws the layers that lie over the game: a toast, a banner and a full-screen ad. Nothing is kept
// between calls; each draw function works from the state and the screen box it is given, and the
// clocks are advanced by the caller's side. Sizes are canvas units times the vertical unit
// screen.units.y, used for both axes so that shapes keep their proportions. banner_box and
// ad_close_box hold the placement that the drawing uses too.
constexpr double fade_in_s = 0.15;
constexpr double fade_out_s = 0.3;

double toast_seconds(platform::ToastLength length) { return length == platform::ToastLength::long_toast ? 3.5 : 2.0; }

// The offsets run from the screen's centre to the box's centre, with positive y upwards, hence the
// minus sign. With u = 2, offsets (0, 120) and size 640 x 70 give a box of 1280 x 140 pixels
// centred 240 pixels above the middle.
Box centred(const Box& screen, float x_units, float y_units, float w_units, float h_units) {
    const float u = screen.units.y;
    const engine::Vec2 c = screen.centre() + engine::Vec2(x_units * u, -y_units * u);
    return {c.x - w_units * u / 2, c.y - h_units * u / 2, c.x + w_units * u / 2, c.y + h_units * u / 2, screen.units};
}

// Rounds up so that a countdown reads 1 until the time is really over: 4.2 gives 5, 0.2 gives 1,
// and a negative rest gives 0.
std::string whole_seconds(double seconds) { return std::to_string(static_cast<int>(std::ceil(std::max(0.0, seconds)))); }

} // namespace

void draw_toast(UiBatch& batch, TextPainter& text, const platform::Toast& toast, double unscaled_now, const Box& screen) {
    const double age = unscaled_now - toast.shown_at;
    const double left = toast_seconds(toast.length) - age;
    // The lower of the two ramps decides: a short toast has half its alpha at age 0.075 s and
    // again at 1.85 s, when 0.15 s are left. An age below zero or past the end clamps to 0 and
    // draws nothing.
    const auto alpha = static_cast<float>(std::clamp(std::min(age / fade_in_s, left / fade_out_s), 0.0, 1.0));
    if (alpha <= 0) return;
    const float u = screen.units.y;
    const float size = 24 * u;
    // The text is laid out first because the box takes its size from the wrapped block plus
    // padding.
    const TextBlock block = layout_text(text.font(), toast.text, size, std::min(screen.width() * 0.8f, 760 * u));
    const float w = block.width() + 40 * u;
    const float h = block.height() + 20 * u;
    const float bottom = screen.bottom - 70 * u;
    const Box box{screen.centre().x - w / 2, bottom - h, screen.centre().x + w / 2, bottom, screen.units};
    batch.box(box, {0.12f, 0.12f, 0.12f, 0.9f * alpha}, h / 2);
    text.block(block, box, engine::TextAlign::center, {1, 1, 1, alpha});
}

Box banner_box(const platform::ads::BannerOnScreen& banner, const Box& screen) {
    using platform::ads::AdPosition;
    const float u = screen.units.y;
    const float h = platform::ads::banner_height_units * u;
    const float w = banner.size == platform::ads::BannerSize::smart
                        ? screen.width()
                        : std::min(platform::ads::standard_banner_width_units * u, screen.width());
    float left = screen.centre().x - w / 2;
    float top = screen.bottom - h;
    switch (banner.position) {
    case AdPosition::Top:
        top = screen.top;
        break;
    case AdPosition::Bottom:
        break;
    case AdPosition::TopLeft:
        left = screen.left, top = screen.top;
        break;
    case AdPosition::TopRight:
        left = screen.right - w, top = screen.top;
        break;
    case AdPosition::BottomLeft:
        left = screen.left;
        break;
    case AdPosition::BottomRight:
        left = screen.right - w;
        break;
    case AdPosition::Center:
        top = screen.centre().y - h / 2;
        break;
    }
    return {left, top, left + w, top + h, screen.units};
}

void draw_banner(UiBatch& batch, TextPainter& text, const platform::ads::BannerOnScreen& banner, const Box& screen) {
    const Box box = banner_box(banner, screen);
    const float u = screen.units.y;
    batch.box(box, {0.96f, 0.96f, 0.92f, 0.97f});
    batch.box(box, {0.55f, 0.55f, 0.5f, 1}, 0, 1.5f * u);
    text.label("AdMob banner (simulated)", box, 18 * u, {0.2f, 0.2f, 0.22f, 1});
}

// Gives the box whether or not the ad can be closed yet, so a caller testing a press against it
// has to check closable() itself. With u = 2 it is a 128 pixel square, 48 pixels from the top and
// right edges.
Box ad_close_box(const Box& screen) {
    const float u = screen.units.y;
    const float side = 64 * u;
    return {screen.right - side - 24 * u, screen.top + 24 * u, screen.right - 24 * u, screen.top + 24 * u + side, screen.units};
}

void draw_ad_overlay(UiBatch& batch, TextPainter& text, const platform::ads::AdOverlay& ad, const Box& screen) {
    const float u = screen.units.y;
    batch.box(screen, {0.02f, 0.02f, 0.04f, 0.97f});
    // Spans 145 units below the screen's centre to 185 above it; the texts and the badge are
    // placed from that same centre, not from the card, so moving the card means moving them as
    // well.
    const Box card = centred(screen, 0, 20, 680, 330);
    batch.box(card, {0.16f, 0.2f, 0.32f, 1}, 18 * u);
    batch.box(card, {0.6f, 0.7f, 0.9f, 0.8f}, 18 * u, 2 * u);
    const std::string network(platform::ads::to_string(ad.network));
    const std::string kind(platform::ads::to_string(ad.kind));
    text.label(network, centred(screen, 0, 120, 640, 70), 54 * u, {1, 1, 1, 1});
    text.label("Simulated " + kind + " ad", centred(screen, 0, 50, 640, 44), 30 * u, {0.85f, 0.9f, 1, 1});
    if (!ad.placement.empty()) text.label("Placement: " + ad.placement, centred(screen, 0, 0, 640, 36), 22 * u, {0.7f, 0.76f, 0.9f, 1});
    const Box badge = centred(screen, -300, 150, 48, 28);
    batch.box(badge, {0.95f, 0.75f, 0.2f, 1}, 6 * u);
    text.label("Ad", badge, 18 * u, {0.15f, 0.1f, 0.02f, 1});
    // A positive duration is required because the progress below divides by it.
    if (ad.kind == platform::ads::AdKind::rewarded && ad.duration_s > 0) {
        const Box track = centred(screen, 0, -60, 520, 18);
        batch.box(track, {0.05f, 0.06f, 0.1f, 1}, 9 * u);
        Box done = track;
        // Clamped so the fill never runs past the track: 3 s of 10 s fill 156 of its 520 units.
        done.right = track.left + track.width() * static_cast<float>(std::clamp(ad.shown_for_s / ad.duration_s, 0.0, 1.0));
        batch.box(done, {0.95f, 0.75f, 0.2f, 1}, 9 * u);
        const double left = ad.duration_s - ad.shown_for_s;
        text.label(left > 0 ? "Reward in " + whole_seconds(left) + " s" : "Reward earned", centred(screen, 0, -100, 640, 36), 24 * u,
                   {1, 0.9f, 0.6f, 1});
    }
    // Returns before the close control is drawn, so the countdown and the control never show
    // together.
    if (!ad.closable()) {
        text.label("You can close this ad in " + whole_seconds(ad.close_after_s - ad.shown_for_s) + " s", centred(screen, 0, -230, 700, 40),
                   24 * u, {0.8f, 0.8f, 0.85f, 1});
        return;
    }
    const Box close = ad_close_box(screen);
    batch.box(close, {0.9f, 0.9f, 0.92f, 0.95f}, close.width() / 2);
    text.label("\u2715", close, 36 * u, {0.1f, 0.1f, 0.12f, 1});
}

} // namespace window
