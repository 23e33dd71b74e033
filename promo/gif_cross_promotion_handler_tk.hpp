// The animated promotion panel: plays one of the maker's other apps as a GIF from the cached
// animated descriptor, draws another app every 30 s of game time; the splash instance only fills the cache.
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

namespace platform {
class GifPlayer;
}

class GifCrossPromotionHandler_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "GifCrossPromotionHandler_TK";
    static void describe(engine::ClassBuilder<GifCrossPromotionHandler_TK>& c);

    static constexpr std::string_view KEY_VERSION = promo::KEY_VERSION;
    static constexpr std::string_view KEY_APPLIST = promo::KEY_APPLIST;
    static constexpr std::string_view KEY_IOS = promo::KEY_IOS;
    static constexpr std::string_view KEY_ANDROID = promo::KEY_ANDROID;

    static constexpr double rotation_seconds = 30.0;

private:
    engine::ObjectRef m_uniGifImage; // carries a platform::GifPlayer

public:
    bool SplashLoadCrossPromotion = false;
    bool logOn = false;
    std::string configFileUrl;
    engine::ObjectRef PromoImage;
    engine::ObjectRef PlayBtn; // carries an engine::Button
    std::optional<CrossPromoDescriptor> _currentDesc;
    int randomNumberofApps = 0;
    std::string id;
    bool m_mutex = false;

    // One flag for the class, for the run of the application, shared by every instance.
    static bool& _updatesChecked();

    void start() override;

    void LoadGifImage(std::string imagePath);

private:
    AppItem parseItem(const nlohmann::json& node);
    std::optional<CrossPromoDescriptor> parseResponse(std::string_view json);
    void loadConfig();
    void checkForUpdates();
    engine::Routine<void> DownloadJsonDescriptor();
    engine::Routine<void> updateNativeAds(std::string responseJson);
    engine::Routine<std::optional<bool>> downloadImage(int index);
    engine::Routine<void> updateUI(bool forceReplace);
    engine::Routine<void> ViewGifCoroutine(std::string imagePath);
    std::function<void()> getBtnAction(std::string id);

    // Steps b to d of a rotation cycle; false when the descriptor lists no app.
    bool draw_app();
    platform::GifPlayer* player() const;
    promo::PromoHandlerContext context();
};
