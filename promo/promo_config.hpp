// The promotion settings that the ad configuration hands over: descriptor addresses, the
// editor test switch, the remote "showAds" flag and whether the device reaches the internet.
#pragma once

#include <functional>
#include <string>

namespace promo {

// One per run of the application (engine::class_wide). AssignAdIds_TK fills it when it
// starts; until then the defaults point at the sample descriptors bundled with the game,
// so the desktop build sends nothing off the machine.
struct PromoConfig {
    PromoConfig();

    std::string loadingScreenLink; // the page's descriptor
    std::string gifAdsDropboxLink; // the animated panel's descriptor
    std::string nativeAdsLink;     // the native-ad panel's descriptor
    bool TestingInEditor = false;
    // The remote setting "showAds"; the bundled remote settings switch promotion on.
    bool showAds = true;
    // Reads "showAds" live once the ad configuration has started; until then `showAds` holds.
    std::function<bool()> remote_show_ads;
    // The platform's reachability flag; empty reads as reachable.
    std::function<bool()> internet_reachable;

    bool reachable() const { return !internet_reachable || internet_reachable(); }
    bool show_ads() const { return remote_show_ads ? remote_show_ads() : showAds; }
};

// The running application's promotion settings.
PromoConfig& promo_config();

// The file address of a bundled file under the content folder (e.g. "promo/page.json").
std::string bundled_file_url(const std::string& relative_path);

} // namespace promo
