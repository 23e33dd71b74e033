// Cached still pictures (page and native-ad kinds) into sprites for an image widget.
#pragma once

#include "engine/texture.hpp"
#include "promo/promo_kind.hpp"

#include <memory>
#include <string>

namespace promo {

std::shared_ptr<engine::Texture> load_png(const PromoKind& kind, const std::string& file_path);
std::shared_ptr<const engine::Sprite> sprite_from_texture(const engine::Texture& texture);
std::shared_ptr<const engine::Sprite> cached_sprite(const PromoKind& kind, int index);

} // namespace promo
