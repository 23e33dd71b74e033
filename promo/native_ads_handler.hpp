// The native-ad promotion panel: a still picture of one of the maker's other apps from the
// cached native descriptor, another app every 10 s of game time; the splash instance only fills the cache.
#pragma once

#include "engine/component_class.hpp"
#include "engine/object.hpp"
#include "engine/object_ref.hpp"
#include "promo/cross_promo_descriptor.hpp"
#include "promo/descriptor_parser.hpp"
#include "promo/descriptor_routines.hpp"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class NativeAdsHandler : public engine::Component {
public:
    static constexpr std::string_view type_name = "NativeAdsHandler";
    static void describe(engine::ClassBuilder<NativeAdsHandler>& c);

    static constexpr std::string_view KEY_VERSION = promo::KEY_VERSION;
    static constexpr std::string_view KEY_APPLIST = promo::KEY_APPLIST;
    static constexpr std::string_view KEY_IOS = promo::KEY_IOS;
    static constexpr std::string_view KEY_ANDROID = promo::KEY_ANDROID;

    static constexpr double rotation_seconds = 10.0;

    bool SplashLoadCrossPromotion = false;
    bool logOn = false;
    std::string configFileUrl;
    engine::ObjectRef PromoImage; // carries an engine::Image
    engine::ObjectRef PlayBtn;    // carries an engine::Button
    std::optional<CrossPromoDescriptor> _currentDesc;
    int randomNumberofApps = 0;
    std::string id;

    // One flag for the class, for the run of the application, shared by every instance.
    static bool& _updatesChecked();

    void start() override;

private:
    AppItem parseItem(const nlohmann::json& node);
    std::optional<CrossPromoDescriptor> parseResponse(std::string_view json);
    void loadConfig();
    void checkForUpdates();
    engine::Routine<void> DownloadJsonDescriptor();
    engine::Routine<void> updateNativeAds(std::string responseJson);
    engine::Routine<std::optional<bool>> downloadImage(int index);
    engine::Routine<void> updateUI(bool forceReplace);
    std::function<void()> getBtnAction(std::string id);

    // Steps b to d of a rotation cycle; false when the descriptor lists no app.
    bool draw_app();
    promo::PromoHandlerContext context();
};
