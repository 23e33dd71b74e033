// Every screen of the three scenes, laid out at 16:9, 18:9, 4:3 and the phones' 19.5:9 and 20:9
// as the window lays them out: no control under an AdMob banner wherever the ad settings put it,
// every control on screen within the pointer's reach, every text readable against what is drawn
// under it (the WCAG contrast rule: 4.5:1, or 3:1 for text of 24 canvas units and up), and with a
// notch's or rounded corners' safe area set, every control and text inside it.
#include "support/probe.hpp"

#include "app/register_all_components.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/modal.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/level_handeling.hpp"
#include "game/store_keys.hpp"
#include "platform/ads/simulated_ad_networks.hpp"
#include "platform/remote_settings.hpp"
#include "window/ui/font.hpp"
#include "window/ui/look_painter.hpp"
#include "window/ui/overlays.hpp"
#include "window/ui/sprite_looks.hpp"
#include "window/ui/text_layout.hpp"
#include "window/ui/ui_tree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace keys = store_keys;
using platform::ads::AdPosition;
using platform::ads::BannerSize;

const std::filesystem::path dejavu_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Stands for the 3D view under the mission's HUD.
constexpr engine::Color sky{0.45f, 0.55f, 0.62f, 1};

struct Size {
    const char* name;
    float width, height;
};
constexpr Size sizes[] = {{"16:9", 1280, 720}, {"18:9", 1440, 720}, {"4:3", 800, 600}, {"19.5:9", 1560, 720}, {"20:9", 1600, 720}};

// A landscape phone's notch on the left, its rounded corners on the right, a status strip on top.
struct Inset {
    const char* name;
    engine::SafeAreaInsets safe;
};
constexpr Inset insets[] = {{"notch left", {90, 0, 30}}, {"notch right", {30, 0, 90}}, {"top strip", {0, 40, 0}}};

struct Band {
    const char* name;
    BannerSize size;
    AdPosition position;
};
constexpr Band bands[] = {{"standard bottom", BannerSize::standard, AdPosition::Bottom},
                          {"smart bottom", BannerSize::smart, AdPosition::Bottom},
                          {"standard top", BannerSize::standard, AdPosition::Top},
                          {"smart top", BannerSize::smart, AdPosition::Top}};

engine::Color over(engine::Color top, engine::Color under) {
    return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a), top.b * top.a + under.b * (1 - top.a), 1};
}

float luminance(engine::Color c) {
    const auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrast(engine::Color a, engine::Color b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

bool overlaps(const engine::LayoutBox& a, const engine::LayoutBox& b) {
    // Half a pixel of slack: boxes that only touch do not cover each other.
    return std::min(a.right, b.right) - std::max(a.left, b.left) > 0.5f && std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 0.5f;
}

window::ButtonState state_of(const engine::Object& object) {
    if (!object.get<engine::Button>()) return window::ButtonState::none;
    return engine::pressable(object) ? window::ButtonState::normal : window::ButtonState::disabled;
}

bool reachable_control(const window::UiNode& node) { return !node.veiled && !node.backdrop && engine::pressable(*node.object); }

class ScreenRules : public ::testing::Test {
protected:
    ScreenRules() { register_all_components(); }

    // A fresh run at `scene`, with `saved` values written first, and its first frame.
    void open(const std::string& scene, const std::function<void(engine::Application&)>& saved = {}) {
        app_.reset();
        app_ = std::make_unique<engine::Application>(test::test_config());
        // Banners come from the checks below, one placement at a time.
        platform::json_remote_settings(*app_).set("showAds", false);
        if (saved) saved(*app_);
        app_->scenes().load_now(scene);
        run(0.05);
    }
    void run(double seconds) {
        for (long i = std::lround(seconds / 0.05); i > 0; --i)
            app_->frame(0.05);
    }
    // A player's press of a button that is on screen, and the frame it acts in.
    void press(const std::string& name) {
        engine::Object* object = app_->world().find(name);
        ASSERT_TRUE(object) << name << " is not on screen";
        ASSERT_TRUE(object->get<engine::Button>()->press()) << name << " cannot be pressed";
        run(0.1);
    }
    void back_key() {
        app_->input().set_key(engine::Key::back, true);
        run(0.05);
        app_->input().set_key(engine::Key::back, false);
        run(0.1);
    }
    engine::Application& app() { return *app_; }

    // All three rules on the screen as it is now.
    void check(const std::string& screen) {
        SCOPED_TRACE(screen);
        for (const Size& size : sizes) {
            SCOPED_TRACE(size.name);
            for (const Band& band : bands)
                controls_clear_of(band, size);
            const std::vector<window::UiNode> nodes = collect(size);
            controls_reachable(nodes);
            texts_readable(nodes);
            for (const Inset& inset : insets)
                inside_safe_area(inset, size);
        }
    }

    // With the phone's safe area set, every control and text lies inside it, and still answers
    // and reads.
    void inside_safe_area(const Inset& inset, const Size& size) {
        SCOPED_TRACE(inset.name);
        engine::safe_area(*app_) = inset.safe;
        const std::vector<window::UiNode> nodes = collect(size);
        engine::safe_area(*app_) = {};
        const float scale = engine::canvas_scale(size.width, size.height);
        const engine::LayoutBox safe{inset.safe.left * scale, inset.safe.top * scale, size.width - inset.safe.right * scale, size.height};
        for (const window::UiNode& node : nodes) {
            const auto* text = node.object->get<engine::Text>();
            const bool shown_text = text && text->enabled() && !text->text.empty();
            if (!reachable_control(node) && !shown_text) continue;
            const engine::LayoutBox& b = node.box;
            if (b.left < safe.left - 0.5f || b.top < safe.top - 0.5f || b.right > safe.right + 0.5f || b.bottom > safe.bottom + 0.5f)
                ADD_FAILURE() << node.object->path() << " reaches out of the safe area: " << b.left << "," << b.top << " to " << b.right
                              << "," << b.bottom;
        }
        controls_reachable(nodes);
        texts_readable(nodes);
    }

    std::vector<window::UiNode> collect(const Size& size) {
        return window::collect_ui(app_->world(), size.width, size.height, app_->time().unscaled_time());
    }

    void controls_clear_of(const Band& band, const Size& size) {
        const platform::ads::BannerOnScreen banner{band.size, band.position, "unit"};
        engine::screen_insets(*app_) = platform::ads::banner_insets({banner});
        const std::vector<window::UiNode> nodes = collect(size);
        engine::screen_insets(*app_) = {};
        const engine::LayoutBox box = window::banner_box(banner, engine::screen_box(size.width, size.height));
        for (const window::UiNode& node : nodes)
            if (reachable_control(node) && overlaps(node.box, box))
                ADD_FAILURE() << node.object->path() << " lies under a " << band.name << " banner";
    }

    // Pressed at its middle, every control on screen answers, not a panel drawn over a part of
    // it; one under a whole screen drawn over it (the gun shop over the item screen) is not on screen.
    void controls_reachable(const std::vector<window::UiNode>& nodes) {
        const auto hidden = [&](std::size_t index) {
            const engine::LayoutBox& b = nodes[index].box;
            for (std::size_t i = index + 1; i < nodes.size(); ++i) {
                const engine::LayoutBox& c = nodes[i].box;
                if (nodes[i].blocks_pointer && c.left <= b.left && c.top <= b.top && c.right >= b.right && c.bottom >= b.bottom)
                    return true;
            }
            return false;
        };
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const window::UiNode& node = nodes[i];
            if (!reachable_control(node) || hidden(i)) continue;
            const window::UiHit hit = window::hit_test(nodes, node.box.centre());
            if (hit.button != node.object)
                ADD_FAILURE() << node.object->path() << " is covered by " << (hit.node ? hit.node->object->path() : std::string("nothing"));
        }
    }

    // What is drawn at `point` under node `index`: the 3D view, then every image before it.
    engine::Color under(const std::vector<window::UiNode>& nodes, std::size_t index, engine::Vec2 point) const {
        engine::Color colour = sky;
        for (std::size_t i = 0; i < index; ++i) {
            const window::UiNode& node = nodes[i];
            if (node.backdrop) {
                colour = over(window::modal_backdrop_colour, colour);
                continue;
            }
            if (!node.box.contains(point)) continue;
            for (const engine::Image* image : node.object->get_all<engine::Image>())
                if (image->enabled()) colour = over(window::body_colour(paint_of(node, *image), point), colour);
        }
        return colour;
    }

    window::ImagePaint paint_of(const window::UiNode& node, const engine::Image& image) const {
        bool own_text = false;
        for (const engine::Object* o : node.object->children())
            if (const auto* t = o->get<engine::Text>(); t && o->active_in_hierarchy() && t->enabled() && !t->text.empty()) own_text = true;
        if (const auto* t = node.object->get<engine::Text>(); t && t->enabled() && !t->text.empty()) own_text = true;
        return {&image, node.box, state_of(*node.object), own_text, {0, 0}};
    }

    // The worst contrast of a text block of `colour` placed in `box` over what lies under node `index`.
    void readable(const std::vector<window::UiNode>& nodes, std::size_t index, const window::TextBlock& block, const engine::LayoutBox& box,
                  engine::TextAlign align, engine::Color colour, const std::string& what) const {
        if (block.lines.empty()) return;
        const float width = block.width();
        float left = box.centre().x - width / 2;
        if (align == engine::TextAlign::left) left = box.left;
        if (align == engine::TextAlign::right) left = box.right - width;
        const float y = box.centre().y;
        float worst = 100;
        for (const float x : {left + width * 0.15f, left + width / 2, left + width * 0.85f}) {
            const engine::Color back = under(nodes, index + 1, {x, y});
            worst = std::min(worst, contrast(over(colour, back), back));
        }
        const float units = block.pixel_size / box.units.y;
        const float needed = units >= 23.99f ? 3.0f : 4.5f;
        if (worst < needed)
            ADD_FAILURE() << what << " (" << units << " units) has a contrast of " << worst << ":1, under the " << needed << ":1 it needs";
    }

    void texts_readable(const std::vector<window::UiNode>& nodes) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const window::UiNode& node = nodes[i];
            if (node.veiled || node.backdrop) continue;
            // The text of a control that cannot be used now is greyed, yet still has to read (a
            // locked level's number, a day of the calendar still to come).
            const bool greyed =
                (node.button_object && !engine::pressable(*node.button_object)) || state_of(*node.object) == window::ButtonState::disabled;
            const engine::Object& object = *node.object;
            if (const auto* text = object.get<engine::Text>(); text && text->enabled() && !text->text.empty()) {
                const float size = static_cast<float>(text->font_size) * node.box.units.y;
                const auto* rect = object.get<engine::RectTransform>();
                const window::TextBlock block = rect ? window::fit_text(font_, text->text, size, node.box.width(), node.box.height())
                                                     : window::layout_text(font_, text->text, size, 0);
                engine::Color colour = text->color;
                if (greyed) colour.a *= window::disabled_text_alpha;
                readable(nodes, i, block, node.box, rect ? rect->text_align : engine::TextAlign::center, colour,
                         "\"" + text->text + "\" of " + object.path());
            }
            for (const engine::Image* image : object.get_all<engine::Image>()) {
                if (!image->enabled()) continue;
                const window::ImagePaint paint = paint_of(node, *image);
                const auto colour = window::caption_colour(paint);
                const window::SpriteLook& look = window::sprite_look(image->sprite);
                if (!colour || look.shape != window::LookShape::button || look.caption.empty()) continue;
                const std::string words =
                    look.symbol.empty() ? std::string(look.caption) : std::string(look.symbol) + " " + std::string(look.caption);
                const engine::LayoutBox& b = node.box;
                const engine::LayoutBox inside{b.left + b.width() * 0.07f, b.top + b.height() * 0.12f, b.right - b.width() * 0.07f,
                                               b.bottom - b.height() * 0.12f, b.units};
                const window::TextBlock block = window::fit_text(font_, words, b.height() * 0.42f, inside.width(), inside.height(), 0.5f);
                readable(nodes, i, block, inside, engine::TextAlign::center, *colour, "the caption \"" + words + "\" of " + object.path());
            }
        }
    }

    window::Font font_{dejavu_sans};
    std::unique_ptr<engine::Application> app_;
};

TEST_F(ScreenRules, TheMenusOnAFirstLaunch) {
    open("main_menu");
    check("consent over the loading panel");
    run(1.5);
    check("consent with the calendar waiting");
    press("GDPRAcceptBtn");
    check("privacy panel");
    press("PrivacyAcceptBtn");
    check("daily calendar");
    press("day1");
    run(4);
    check("main menu");
    press("SettingsBtn");
    check("settings");
    press("SettingsCloseBtn");
    // After the consent the first back key only closes what the menu thinks is open.
    back_key();
    back_key();
    check("rate-us panel of the back key");
    press("RateUsLaterBtn");
    press("PlayBtn");
    check("item screen, item 1");
    for (int item = 2; item <= 6; ++item) {
        press("NextItemBtn");
        check("item screen, item " + std::to_string(item));
    }
    press("BuyBtn");
    check("item screen, not enough cash");
    press("WatchVideoBtn");
    check("rewarded video confirmation");
    press("WatchVideoNoBtn");
    press("GunShopBtn");
    check("gun shop");
    press("BuyGun5Btn");
    check("gun shop, not enough cash");
    press("GunShopBackBtn");
    press("ContinueBtn");
    check("mode selection");
    press("Mode2Btn");
    check("mode 2 locked");
    press("PopUpOkBtn");
    press("Mode1Btn");
    check("level selection");
    press("level_1");
    check("level loading");
}

TEST_F(ScreenRules, TheMenusOfAPlayerWithProgress) {
    open("main_menu", [](engine::Application& app) {
        keys::privacy.set(app.store(), 1);
        keys::PrivacyPolicy.set(app.store(), 1);
        keys::ratePopupCount.set(app.store(), 3);
        keys::rateus.set(app.store(), 1);
        keys::HighestLevelM1.set(app.store(), 19);
        keys::Mode2_Open.set(app.store(), 1);
        keys::TotalCash.set(app.store(), 99999);
    });
    run(1.5);
    check("rate popup with the calendar waiting");
    press("RatePopupLaterBtn");
    press("day1");
    run(4);
    back_key();
    check("exit panel of the back key");
    press("ExitNoBtn");
    press("PlayBtn");
    press("NextItemBtn");
    check("item screen with cash");
    press("ContinueBtn");
    press("Mode1Btn");
    check("level selection, every level open");
}

TEST_F(ScreenRules, TheMission) {
    open("game_play", [](engine::Application& app) {
        keys::SelectMode.set(app.store(), 1);
        keys::SelectLevel.set(app.store(), 1);
    });
    run(9);
    check("objective");
    press("ok_btn");
    run(1);
    check("mission");
    press("pause_btn");
    check("pause");
    press("resume");
    press("hide_controls_btn");
    check("mission without the controls");
}

TEST_F(ScreenRules, TheResultScreen) {
    for (const bool won : {true, false}) {
        open("level_end", [won](engine::Application& app) {
            auto& state = n_level_handeling::level_handeling::state(app);
            state.is_complete = won;
            state.i_soldier_counter = 12;
            state.i_tot_headShot = 4;
            keys::SelectMode.set(app.store(), 1);
            keys::SelectLevel.set(app.store(), 2);
        });
        run(0.1);
        check(won ? "level complete" : "mission failed");
    }
}

// On a first launch the consent, the privacy panel and the calendar are all due: each is
// answered in that order, alone over the dimmed menu, and the others wait undrawn.
TEST_F(ScreenRules, FirstLaunchAsksForConsentThenPrivacyThenTheCalendar) {
    open("main_menu");
    run(1.5);
    const Size& screen = sizes[0];
    for (const char* answer : {"GDPRAcceptBtn", "PrivacyAcceptBtn", "day1"}) {
        SCOPED_TRACE(answer);
        const std::vector<window::UiNode> nodes = collect(screen);
        const auto veil = std::find_if(nodes.begin(), nodes.end(), [](const window::UiNode& n) { return n.backdrop; });
        ASSERT_NE(veil, nodes.end()) << "no backdrop under the panel that waits for an answer";
        std::vector<std::string> on_top;
        for (auto it = veil + 1; it != nodes.end(); ++it)
            if (engine::pressable(*it->object)) on_top.push_back(it->object->name());
        EXPECT_NE(std::find(on_top.begin(), on_top.end(), answer), on_top.end()) << "the panel asked first is not on top";
        for (const char* later : {"GDPRAcceptBtn", "PrivacyAcceptBtn", "day1"})
            if (std::string(later) != answer) {
                EXPECT_EQ(std::find(on_top.begin(), on_top.end(), later), on_top.end()) << later << " is drawn with " << answer;
            }
        press(answer);
    }
    EXPECT_EQ(engine::top_modal(app().world()), nullptr) << "all three answered";
}

} // namespace
