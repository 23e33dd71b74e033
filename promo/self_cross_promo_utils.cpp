// The page's cache files.
#include "promo/self_cross_promo_utils.hpp"

#include "promo/still_picture.hpp"

#include <filesystem>
#include <system_error>

// Binds the shared promo functions to the page's `kind`, so that callers pass just an index, a
// path or a texture. No state is kept here.
std::string SelfCrossPromoUtils::GetSettingsFilePath() { return promo::descriptor_path(kind).string(); }

bool SelfCrossPromoUtils::ConfigFileExists() {
    std::error_code ignored;
    // With the error_code overload a file system error does not throw; it reads as a missing file.
    return std::filesystem::exists(promo::descriptor_path(kind), ignored);
}

std::string SelfCrossPromoUtils::GetImagePath(int index) { return promo::image_path(kind, index).string(); }

std::shared_ptr<engine::Texture> SelfCrossPromoUtils::LoadPNG(const std::string& filePath) { return promo::load_png(kind, filePath); }

std::shared_ptr<const engine::Sprite> SelfCrossPromoUtils::SpriteFromTex2d(const engine::Texture& tex) {
    return promo::sprite_from_texture(tex);
}

std::shared_ptr<const engine::Sprite> SelfCrossPromoUtils::GetSprite(int index) { return promo::cached_sprite(kind, index); }
