// The animated panel's cache files.
#include "promo/gif_cross_promotion_utils_tk.hpp"

#include <filesystem>
#include <system_error>

// Binds the shared path helpers to this class's kind, working the path out again on each call; a
// failed existence check reads as no cache file.
std::string GifCrossPromotionUtils_TK::GetSettingsFilePath() { return promo::descriptor_path(kind).string(); }

bool GifCrossPromotionUtils_TK::ConfigFileExists() {
    std::error_code ignored;
    return std::filesystem::exists(promo::descriptor_path(kind), ignored);
}

std::string GifCrossPromotionUtils_TK::GetGifImagePath(int index) { return promo::image_path(kind, index).string(); }
