// The UI renderer's frame: layout, drawing and pointer handling over the loaded canvases and
// the overlays of the simulated phone (toasts, full-screen ads).
#include "window/ui/ui_renderer.hpp"

#include "engine/application.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "kit/map_system.hpp"
#include "platform/ads/simulated_ad_networks.hpp"
#include "platform/toast.hpp"
#include "window/ui/font.hpp"
#include "window/ui/glyph_atlas.hpp"
#include "window/ui/look_painter.hpp"
#include "window/ui/minimap_painter.hpp"
#include "window/ui/overlays.hpp"
#include "window/ui/picture_cache.hpp"
#include "window/ui/pointer_router.hpp"
#include "window/ui/text_painter.hpp"
#include "window/ui/ui_batch.hpp"
#include "window/ui/ui_tree.hpp"

namespace window {

namespace {

// A Text that is switched off or holds an empty string counts as no text at all.
bool shows_text(const engine::Object& object) {
    const auto* text = object.get<engine::Text>();
    return text && text->enabled() && !text->text.empty();
}

// Null covers both a missing map and one that is switched off or on an inactive object, so
// draw_node needs a single test.
const kit::MapSystem* running_map(const engine::Object& object) {
    const auto* map = object.get<kit::MapSystem>();
    return map && map->is_active_and_enabled() ? map : nullptr;
}

// Looks at the object and its direct children only. Text two levels down does not count, and
// neither does text on an inactive child.
bool has_own_text(const engine::Object& object) {
    if (shows_text(object)) return true;
    for (const engine::Object* child : object.children())
        if (child->active_in_hierarchy() && shows_text(*child)) return true;
    return false;
}

} // namespace

struct UiRenderer::State {
    explicit State(const std::filesystem::path& font_file)
        : font(font_file), atlas(font), text(font, atlas, batch), looks(batch, text, pictures) {}

    // Members are constructed in declaration order, and the later ones are handed the earlier
    // ones: the atlas takes the font, the text painter takes font, atlas and batch, and the look
    // painter takes batch, text painter and pictures. Keep that order when adding or moving a
    // member.
    Font font;
    UiBatch batch;
    GlyphAtlas atlas;
    PictureCache pictures;
    TextPainter text;
    LookPainter looks;
    PointerRouter router;
    // Size of the last drawn frame, zero until the first one. button_rect and over_close lay out
    // against it.
    float width = 0;
    float height = 0;
    // Set while a full-screen ad is up: the pointer belongs to it alone.
    bool ad_up = false;
    bool ad_closable = false;
    // Whether the press now under way began on the ad's close box; a release closes the ad only
    // then.
    bool close_held = false;

    ButtonState state_of(const engine::Object& object) const {
        if (!object.get<engine::Button>()) return ButtonState::none;
        if (!engine::pressable(object)) return ButtonState::disabled;
        if (router.held(&object)) return ButtonState::pressed;
        if (router.hovered() == &object) return ButtonState::hovered;
        return ButtonState::normal;
    }

    void draw_node(const UiNode& node) {
        if (node.backdrop) {
            batch.box(node.box, modal_backdrop_colour);
            return;
        }
        const engine::Object& object = *node.object;
        const ButtonState own_state = state_of(object);
        // Catches labels and images that sit below a disabled button. The button's own object is
        // left out here because own_state already covers it.
        const bool dimmed = node.button_object && node.button_object != &object && state_of(*node.button_object) == ButtonState::disabled;
        // Components are painted in the order the object holds them, so a Text after an Image
        // lands on top of it.
        for (const auto& component : object.components()) {
            if (!component->enabled()) continue;
            if (const auto* image = dynamic_cast<const engine::Image*>(component.get())) {
                const engine::Vec2 deflection = node.control == ControlKind::joystick ? router.joystick() : engine::Vec2{0, 0};
                // A running map fills the frame, so the frame's caption gives way to it.
                const kit::MapSystem* map = running_map(object);
                looks.paint({image, node.box, own_state, has_own_text(object) || map, deflection});
                if (map) paint_minimap(batch, text, map->picture(), node.box);
            } else if (const auto* label = dynamic_cast<const engine::Text*>(component.get())) {
                draw_text(object, *label, node.box, dimmed || own_state == ButtonState::disabled);
            }
        }
    }

    void draw_text(const engine::Object& object, const engine::Text& label, const engine::LayoutBox& box, bool dimmed) {
        if (label.text.empty()) return;
        engine::Color colour = label.color;
        // Scales the local copy, so the label keeps its own alpha for the frame when its button is
        // enabled again.
        if (dimmed) colour.a *= disabled_text_alpha;
        // A font_size of 20 in a box whose units.y is 1.5 is laid out at 30. A pulsing animator
        // scales units along with the box, so the text grows with its button.
        const float size = static_cast<float>(label.font_size) * box.units.y;
        if (const auto* rect = object.get<engine::RectTransform>()) {
            text.block(fit_text(font, label.text, size, box.width(), box.height()), box, rect->text_align, colour);
            return;
        }
        // Without a RectTransform there is no alignment to read, so the text is centred on the
        // box.
        text.block(layout_text(font, label.text, size, 0), box, engine::TextAlign::center, colour);
    }

    // Draws banners, then the toast, then the full-screen ad, so the ad covers the rest. It also
    // records the ad's state, which the pointer handlers go by until the next frame.
    void draw_overlays(engine::Application& app, const engine::LayoutBox& screen) {
        const double now = app.time().unscaled_time();
        for (const auto& banner : platform::ads::simulated_ad_networks(app).banners_on_screen())
            draw_banner(batch, text, banner, screen);
        if (const auto toast = platform::toasts(app).current(now)) draw_toast(batch, text, *toast, now, screen);
        const auto& ad = platform::ads::simulated_ad_networks(app).overlay();
        ad_up = ad.has_value();
        ad_closable = ad && ad->closable();
        if (ad) draw_ad_overlay(batch, text, *ad, screen);
    }

    bool over_close(engine::Vec2 point) const { return ad_closable && ad_close_box(engine::screen_box(width, height)).contains(point); }
};

UiRenderer::UiRenderer(const std::filesystem::path& font_file) : state_(std::make_unique<State>(font_file)) {}

UiRenderer::~UiRenderer() = default;

void UiRenderer::draw(engine::Application& app, int width, int height) {
    // A frame without area leaves the previous size, node list and ad state in place.
    if (width <= 0 || height <= 0) return;
    State& s = *state_;
    s.width = static_cast<float>(width);
    s.height = static_cast<float>(height);
    s.atlas.begin_frame();
    s.pictures.sweep();
    const std::vector<UiNode> nodes = collect_ui(app.world(), s.width, s.height, app.time().unscaled_time());
    s.batch.begin(width, height);
    for (const UiNode& node : nodes)
        s.draw_node(node);
    s.draw_overlays(app, engine::screen_box(s.width, s.height));
    s.batch.end();
    // The router gets the very list that was just drawn, so pointer input is matched to what the
    // player sees.
    s.router.set_ui(nodes);
}

void UiRenderer::pointer_moved(engine::Application& app, float x, float y, std::int64_t pointer) {
    if (state_->ad_up) return;
    state_->router.moved(app, {x, y}, pointer);
}

bool UiRenderer::pointer_pressed(engine::Application& app, float x, float y, std::int64_t pointer) {
    State& s = *state_;
    if (s.ad_up) {
        // Assigned on each press, so a press beside the close box clears an earlier hold. The
        // press is reported as taken either way, which keeps it from the game.
        s.close_held = s.over_close({x, y});
        return true;
    }
    return s.router.pressed(app, {x, y}, pointer);
}

bool UiRenderer::pointer_released(engine::Application& app, float x, float y, std::int64_t pointer) {
    State& s = *state_;
    if (s.ad_up) {
        const bool closes = s.close_held && s.over_close({x, y});
        if (closes) {
            platform::ads::simulated_ad_networks(app).close_overlay();
            s.ad_up = false;
        }
        s.close_held = false;
        return closes;
    }
    s.router.released(app, {x, y}, pointer);
    return false;
}

bool UiRenderer::wants_pointer() const { return state_->ad_up || state_->router.over_ui(); }

std::optional<UiRect> UiRenderer::button_rect(engine::Application& app, std::string_view object_name) {
    const State& s = *state_;
    if (s.width <= 0 || s.height <= 0) return std::nullopt;
    for (const UiNode& node : collect_ui(app.world(), s.width, s.height, app.time().unscaled_time())) {
        if (node.veiled || node.object->name() != object_name || !engine::pressable(*node.object)) continue;
        return UiRect{node.box.left, node.box.top, node.box.width(), node.box.height()};
    }
    return std::nullopt;
}

} // namespace window
