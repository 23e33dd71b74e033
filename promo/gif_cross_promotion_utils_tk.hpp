// The animated panel's promotion cache files in the persistent data folder.
#pragma once

#include "promo/promo_kind.hpp"

#include <string>
#include <string_view>

class GifCrossPromotionUtils_TK {
public:
    static constexpr const promo::PromoKind& kind = promo::animated_kind;
    static constexpr std::string_view MORE_APPS_FILENAME = promo::animated_kind.descriptor_file;

    static std::string GetSettingsFilePath();
    static bool ConfigFileExists();
    static std::string GetGifImagePath(int index);
};
