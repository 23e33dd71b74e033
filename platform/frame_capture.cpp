// The headless build's own frame of the visible UI, and the application's screen source.
#include "platform/frame_capture.hpp"

#include "engine/application.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/modal.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// Draws the UI tree into an opaque texture as flat, blended rectangles. A capture clears the
// frame, gathers the outermost canvases, sorts them and sends each through Walk, which places
// objects from their parent's box and hands their images and texts to Painter. The top modal panel
// is skipped on that walk and drawn by Walk::finish, which therefore has to run last. The screen
// source in use is held by the application and can be swapped.
constexpr std::uint8_t background[3] = {24, 24, 28};
constexpr float letter_width = 0.5f;

// The pointer is never null: it starts with a default frame, and use_frame_capture refuses an
// empty one.
struct CurrentCapture {
    std::shared_ptr<FrameCapture> capture = std::make_shared<SoftwareUiFrame>();
};

// Keeps a reference to the frame, which must outlive it. Only colour bytes are written, so the
// alpha set when the frame was cleared stays.
class Painter {
public:
    explicit Painter(engine::Texture& frame) : frame_(frame) {}

    // `picture` (optional) is stretched over the box; `colour` tints it, or fills the box alone.
    void fill(const engine::LayoutBox& box, engine::Color colour, const engine::Sprite* picture = nullptr) {
        // Pixels touched in part are painted whole: a box from 10.2 to 12.1 covers columns 10, 11
        // and 12. The limits at 0 and at the frame's size keep the pixel access in range.
        const int x0 = std::max(0, static_cast<int>(std::floor(box.left)));
        const int y0 = std::max(0, static_cast<int>(std::floor(box.top)));
        const int x1 = std::min(frame_.width, static_cast<int>(std::ceil(box.right)));
        const int y1 = std::min(frame_.height, static_cast<int>(std::ceil(box.bottom)));
        const float w = box.right - box.left;
        const float h = box.bottom - box.top;
        // An empty box must stop here: rounding outwards would still give it a column (10.5 to
        // 10.5 becomes 10 to 11), and sampling divides by both sizes.
        if (w <= 0 || h <= 0) return;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                float r = colour.r, g = colour.g, b = colour.b, a = colour.a;
                if (picture) {
                    // The pixel's centre is sampled: in a box 4 wide, column 0 reads at 0.125,
                    // which is texel 1 of a sprite 8 wide.
                    const std::uint8_t* texel =
                        sample(*picture, (static_cast<float>(x) + 0.5f - box.left) / w, (static_cast<float>(y) + 0.5f - box.top) / h);
                    r *= texel[0] / 255.0f;
                    g *= texel[1] / 255.0f;
                    b *= texel[2] / 255.0f;
                    a *= texel[3] / 255.0f;
                }
                blend(frame_.pixel(x, y), r, g, b, std::clamp(a, 0.0f, 1.0f));
            }
        }
    }

private:
    // Nearest texel, without smoothing. A part-covered edge pixel can have its centre outside the
    // box, so u and v are limited to the sprite's rectangle first and the result to the texture
    // after. Needs a sprite that passed usable_picture.
    static const std::uint8_t* sample(const engine::Sprite& sprite, float u, float v) {
        const engine::Texture& texture = *sprite.texture;
        const int x = sprite.rect.x + std::clamp(static_cast<int>(u * static_cast<float>(sprite.rect.width)), 0, sprite.rect.width - 1);
        const int y = sprite.rect.y + std::clamp(static_cast<int>(v * static_cast<float>(sprite.rect.height)), 0, sprite.rect.height - 1);
        return texture.pixel(std::clamp(x, 0, texture.width - 1), std::clamp(y, 0, texture.height - 1));
    }

    static void blend(std::uint8_t* pixel, float r, float g, float b, float a) {
        const float source[3] = {r, g, b};
        for (int i = 0; i < 3; ++i) {
            // White at alpha 0.5 over a background byte of 24 gives 127.5 + 12 = 139.5, stored as
            // 140.
            const float mixed = std::clamp(source[i], 0.0f, 1.0f) * 255.0f * a + static_cast<float>(pixel[i]) * (1 - a);
            pixel[i] = static_cast<std::uint8_t>(std::lround(std::clamp(mixed, 0.0f, 255.0f)));
        }
    }

    engine::Texture& frame_;
};

// Guards Painter's sampling: an empty rectangle or texture would give its clamps an upper limit
// below the lower one, and a short pixel buffer would be read past its end. An image that fails
// here is drawn from its look or colour instead.
bool usable_picture(const std::shared_ptr<const engine::Sprite>& sprite) {
    if (!sprite || !sprite->texture) return false;
    const engine::Texture& texture = *sprite->texture;
    return sprite->rect.width > 0 && sprite->rect.height > 0 && texture.width > 0 && texture.height > 0 &&
           texture.pixels.size() >= texture.byte_size();
}

// The block is one line, neither wrapped nor cut to the box. Font size 20 with 6 letters gives 60
// x 20 canvas units, which box.units turns into pixels. Without a RectTransform the text is
// centred.
engine::LayoutBox text_block(const engine::Object& object, const engine::Text& text, const engine::LayoutBox& box) {
    const auto size = static_cast<float>(text.font_size);
    const float width = size * letter_width * static_cast<float>(text.text.size()) * box.units.x;
    const float height = size * box.units.y;
    const auto* rect = object.get<engine::RectTransform>();
    const engine::TextAlign align = rect ? rect->text_align : engine::TextAlign::center;
    const float centre_y = box.centre().y;
    float left = box.centre().x - width / 2;
    if (align == engine::TextAlign::left) left = box.left;
    if (align == engine::TextAlign::right) left = box.right - width;
    return {left, centre_y - height / 2, left + width, centre_y + height / 2, box.units};
}

bool shows_text(const engine::Object& object) {
    const auto* text = object.get<engine::Text>();
    return text && text->enabled() && !text->text.empty();
}

// Looks at the object and its direct children only; text nested deeper does not hold back the
// look's caption.
bool has_own_text(const engine::Object& object) {
    if (shows_text(object)) return true;
    for (const engine::Object* child : object.children())
        if (child->active_in_hierarchy() && shows_text(*child)) return true;
    return false;
}

// A caption as the text blocks are drawn: centred in the box at a third of its height.
engine::LayoutBox caption_block(const std::string& caption, const engine::LayoutBox& box) {
    const float height = box.height() / 3;
    // The width stops at nine tenths of the box: in a box of 100 x 60, 12 letters at height 20
    // would need 120 and get 90.
    const float width = std::min(box.width() * 0.9f, height * letter_width * static_cast<float>(caption.size()));
    const engine::Vec2 centre = box.centre();
    return {centre.x - width / 2, centre.y - height / 2, centre.x + width / 2, centre.y + height / 2, box.units};
}

// The sources are tried in order: a usable run-time picture, then the look for the sprite's name,
// then the plain colour.
void draw_image(Painter& painter, const engine::Object& object, const engine::Image& image, const engine::LayoutBox& box,
                const FlatLooks& looks) {
    engine::LayoutBox shown = box;
    // Only the right edge moves: a box 200 wide at 0.25 keeps its left 50. The caption below still
    // uses the full box.
    if (image.filled) shown.right = shown.left + shown.width() * std::clamp(image.fill_amount, 0.0f, 1.0f);
    if (usable_picture(image.runtime_sprite)) {
        painter.fill(shown, image.color, image.runtime_sprite.get());
        return;
    }
    const std::optional<FlatLook> look = looks && !image.sprite.empty() ? looks(image.sprite) : std::nullopt;
    if (!look) {
        painter.fill(shown, image.color);
        return;
    }
    const engine::Color own = image.color;
    // White counts as no colour of its own, with a little room for rounding. The look's fill then
    // applies, faded by the image's alpha: 0.8 and 0.5 give 0.4.
    const bool white = own.r > 0.99f && own.g > 0.99f && own.b > 0.99f;
    painter.fill(shown, white ? engine::Color{look->fill.r, look->fill.g, look->fill.b, look->fill.a * own.a} : own);
    if (!look->caption.empty() && !has_own_text(object)) painter.fill(caption_block(look->caption, box), look->caption_colour);
}

// One walk over the canvases. The top modal panel is kept for last, over a dimmed screen, as
// the window draws it; a modal panel that waits is not drawn (the top one may lie inside it).
struct Walk {
    Painter& painter;
    const FlatLooks& looks;
    // Null when no modal panel is up; nothing is then put off, and finish draws nothing.
    const engine::Object* top_modal = nullptr;
    engine::LayoutBox top_modal_parent{};
    // Also tells the two visits apart. The first visit to the top panel sets it and leaves; on the
    // visit from finish it is already set, so the panel is drawn.
    bool top_modal_found = false;

    void draw(const engine::Object& object, const engine::LayoutBox& parent, bool shown = true) {
        // Returning here leaves out the object's children as well.
        if (!engine::ui_visible(object)) return;
        if (const auto* modal = object.get<engine::Modal>(); modal && modal->enabled()) {
            if (&object == top_modal && !top_modal_found) {
                top_modal_found = true;
                top_modal_parent = parent;
                return;
            }
            // Passed on to the children, so everything under a waiting panel stays undrawn while
            // the walk still searches it for the top one.
            if (&object != top_modal) shown = false;
        }
        // Needed for undrawn objects too, because a top panel below them is placed from this box.
        const engine::LayoutBox box = engine::place_in(object, parent);
        if (shown) draw_components(object, box);
        for (const engine::Object* child : object.children())
            draw(*child, box, shown);
    }

    void draw_components(const engine::Object& object, const engine::LayoutBox& box) {
        for (const auto& component : object.components()) {
            if (!component->enabled()) continue;
            if (const auto* image = dynamic_cast<const engine::Image*>(component.get())) {
                draw_image(painter, object, *image, box, looks);
            } else if (const auto* text = dynamic_cast<const engine::Text*>(component.get())) {
                if (text->text.empty()) continue;
                painter.fill(text_block(object, *text, box), text->color);
            }
        }
    }

    void finish(const engine::LayoutBox& screen) {
        // A top panel the walk never reached, such as one under an invisible object, brings no
        // dimming either.
        if (!top_modal_found) return;
        painter.fill(screen, engine::modal_backdrop_colour);
        draw(*top_modal, top_modal_parent);
    }
};

} // namespace

SoftwareUiFrame::SoftwareUiFrame(int width, int height, FlatLooks looks) : width_(width), height_(height), looks_(std::move(looks)) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("a frame needs a positive size, not " + std::to_string(width) + " x " + std::to_string(height));
}

engine::Texture SoftwareUiFrame::capture(engine::Application& app) {
    engine::Texture frame(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            std::uint8_t* pixel = frame.pixel(x, y);
            std::copy(std::begin(background), std::end(background), pixel);
            pixel[3] = 255;
        }
    Painter painter(frame);
    const engine::LayoutBox screen =
        engine::canvas_area(static_cast<float>(width_), static_cast<float>(height_), engine::layout_insets(app));
    Walk walk{painter, looks_, engine::top_modal(app.world())};
    for (const engine::Object* canvas : engine::canvases(app.world()))
        walk.draw(*canvas, screen);
    walk.finish(engine::screen_box(static_cast<float>(width_), static_cast<float>(height_)));
    return frame;
}

// The reference holds only until use_frame_capture puts another source in, unless the caller of
// that function shares the old one.
FrameCapture& frame_capture(engine::Application& app) { return *app.class_wide<CurrentCapture>().capture; }

void use_frame_capture(engine::Application& app, std::shared_ptr<FrameCapture> capture) {
    if (!capture) throw std::invalid_argument("use_frame_capture needs a screen source");
    app.class_wide<CurrentCapture>().capture = std::move(capture);
}

} // namespace platform
