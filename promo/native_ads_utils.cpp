// The native-ad panel's cache files.
#include "promo/native_ads_utils.hpp"

#include "promo/still_picture.hpp"

#include <filesystem>
#include <system_error>

// Fixes the kind argument of the shared promo helpers, so the descriptor path, picture paths and
// sprites all belong to the same cache; no state is kept here between calls.
std::string NativeAdsUtils::GetSettingsFilePath() { return promo::descriptor_path(kind).string(); }

bool NativeAdsUtils::ConfigFileExists() {
    // With an error code the check does not throw; a failed lookup returns false.
    std::error_code ignored;
    return std::filesystem::exists(promo::descriptor_path(kind), ignored);
}

std::string NativeAdsUtils::GetImagePath(int index) { return promo::image_path(kind, index).string(); }

std::shared_ptr<engine::Texture> NativeAdsUtils::LoadPNG(const std::string& filePath) { return promo::load_png(kind, filePath); }

std::shared_ptr<const engine::Sprite> NativeAdsUtils::SpriteFromTex2d(const engine::Texture& tex) {
    return promo::sprite_from_texture(tex);
}

std::shared_ptr<const engine::Sprite> NativeAdsUtils::GetSprite(int index) { return promo::cached_sprite(kind, index); }
