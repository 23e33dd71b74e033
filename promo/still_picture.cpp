// Cached still pictures into sprites.
#include "promo/still_picture.hpp"

#include "engine/application.hpp"
#include "platform/image_file.hpp"

#include <filesystem>
#include <system_error>

namespace promo {

namespace {
// Turns a cached picture file into a sprite: cached_sprite() works out the path, load_png()
// decodes the file and sprite_from_texture() builds the sprite. A null from loading is passed on,
// so callers have one result to check.
constexpr float promo_pixels_per_unit = 40.0f;
}

std::shared_ptr<engine::Texture> load_png(const PromoKind& kind, const std::string& file_path) {
    std::error_code ignored;
    // A file system error counts as a missing file, and neither is logged; a file that is there
    // but fails to decode is.
    if (!std::filesystem::exists(file_path, ignored)) return nullptr;
    auto texture = platform::load_image_file(file_path);
    if (!texture) {
        engine::Application::current().log().error(std::string(kind.log_prefix) + "cannot show the cached picture " + texture.error());
        return nullptr;
    }
    return std::make_shared<engine::Texture>(std::move(*texture));
}

std::shared_ptr<const engine::Sprite> sprite_from_texture(const engine::Texture& texture) {
    // The sprite gets its own pixels so the decoded texture can go at once.
    auto copy = std::make_shared<const engine::Texture>(texture);
    // The pivot is a fraction of the size, so 0.5 is the middle; an 80-pixel-wide picture spans 2
    // units.
    return std::make_shared<const engine::Sprite>(engine::make_sprite(std::move(copy), {0.5f, 0.5f}, promo_pixels_per_unit));
}

std::shared_ptr<const engine::Sprite> cached_sprite(const PromoKind& kind, int index) {
    const auto texture = load_png(kind, image_path(kind, index).string());
    if (!texture) return nullptr;
    return sprite_from_texture(*texture);
}

} // namespace promo
