// The page's promotion cache files in the persistent data folder, and its pictures as sprites.
#pragma once

#include "engine/texture.hpp"
#include "promo/promo_kind.hpp"

#include <memory>
#include <string>
#include <string_view>

class SelfCrossPromoUtils {
public:
    static constexpr const promo::PromoKind& kind = promo::page_kind;
    static constexpr std::string_view MORE_APPS_FILENAME = promo::page_kind.descriptor_file;

    static std::string GetSettingsFilePath();
    static bool ConfigFileExists();
    static std::string GetImagePath(int index);

    // None when the file is missing; an undecodable file gives none and an error line.
    static std::shared_ptr<engine::Texture> LoadPNG(const std::string& filePath);
    // A copy of the pixels under a sprite with its pivot at the centre, 40 pixels per unit.
    static std::shared_ptr<const engine::Sprite> SpriteFromTex2d(const engine::Texture& tex);
    // None when image file `index` is missing or cannot be decoded.
    static std::shared_ptr<const engine::Sprite> GetSprite(int index);
};
