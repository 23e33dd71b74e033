// Default promotion settings: the sample descriptors in the content folder.
#include "promo/promo_config.hpp"

#include "engine/application.hpp"
#include "platform/store_link.hpp"

namespace promo {

PromoConfig::PromoConfig()
    : loadingScreenLink(bundled_file_url("promo/self_cross_promo.json")), gifAdsDropboxLink(bundled_file_url("promo/gif_ads.json")),
      nativeAdsLink(bundled_file_url("promo/native_ads.json")) {}

PromoConfig& promo_config() { return engine::class_wide<PromoConfig>(); }

std::string bundled_file_url(const std::string& relative_path) {
    const auto* app = engine::Application::current_or_null();
    const std::filesystem::path content = app ? app->config().content_dir : std::filesystem::path(ZM_DATA_DIR);
    const std::string path = std::filesystem::absolute(content / relative_path).lexically_normal().generic_string();
    // A content folder with blanks or other odd characters in its path still makes a valid address.
    std::string url = "file://";
    for (const char c : path)
        url += c == '/' ? std::string("/") : platform::percent_encode(std::string_view(&c, 1));
    return url;
}

} // namespace promo
