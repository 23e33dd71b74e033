// What tells the three promotion caches apart: file names, image extension and log texts.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace promo {

struct PromoKind {
    std::string_view descriptor_file; // MORE_APPS_FILENAME of the kind's utility class
    std::string_view image_prefix;    // image file i is prefix + i + extension
    std::string_view image_extension;
    std::string_view log_prefix; // for the lines the table does not fix
    std::string_view parse_error;
    std::string_view descriptor_download_failed; // followed by the error text
    std::string_view descriptor_downloaded;
    std::string_view downloaded_unreadable;
    std::string_view not_new;
    std::string_view first_time;
    std::string_view image_download_failed; // followed by the error text
    std::string_view image_not_loaded;      // the handler's download-pass line
};

inline constexpr PromoKind page_kind{
    "Velmora_SelfCrossPromo.json",
    "SelfCrossPromo_",
    ".png",
    "SelfCrossPromo: ",
    "SelfCrossPromo: Json parse error",
    "SelfCrossPromo: WWW error: ",
    "SelfCrossPromo: Descriptor downloaded",
    "SelfCrossPromo: Error parsing downloaded descriptor file",
    "SelfCrossPromo: Downloaded version is not new.",
    "SelfCrossPromo: First time file load",
    "SelfCrossPromo: WWW error: ",
    "SelfCrossPromo: Failded to load image",
};

// Parsing and the descriptor download speak as "Gif Ads: ", the rest as "NativeAds: ".
inline constexpr PromoKind animated_kind{
    "Velmora_GifData.json",
    "NativeGifAds_",
    ".gif",
    "NativeAds: ",
    "Gif Ads: Json parse error",
    "Gif Ads: WWW error: ",
    "Gif Ads: Descriptor downloaded",
    "NativeAds: Error parsing downloaded descriptor file",
    "NativeAds: Downloaded version is not new.",
    "NativeAds: First time file load",
    "NativeAds: WWW error: ",
    "NativeAds: Failded to load image",
};

inline constexpr PromoKind native_kind{
    "Velmora_NativeAds.json",
    "NativeAds_",
    ".png",
    "NativeAds: ",
    "NativeAds: Json parse error",
    "NativeAds: WWW error: ",
    "NativeAds: Descriptor downloaded",
    "NativeAds: Error parsing downloaded descriptor file",
    "NativeAds: Downloaded version is not new.",
    "NativeAds: First time file load",
    "NativeAds: WWW error: ",
    "NativeAds: Failded to load image",
};

// "SelfCrossPromo_7.png", "NativeGifAds_10.gif": plain decimal, no leading zeros.
std::string image_file_name(const PromoKind& kind, int index);
// In the running application's persistent data folder.
std::filesystem::path descriptor_path(const PromoKind& kind);
std::filesystem::path image_path(const PromoKind& kind, int index);

} // namespace promo
