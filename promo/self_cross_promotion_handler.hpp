// The still-picture promotion page: one of the maker's other apps, drawn from the cached
// page descriptor, with two buttons to its store page; the splash instance only fills the cache.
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

class SelfCrossPromotionHandler : public engine::Component {
public:
    static constexpr std::string_view type_name = "SelfCrossPromotionHandler";
    static void describe(engine::ClassBuilder<SelfCrossPromotionHandler>& c);

    static constexpr std::string_view KEY_VERSION = promo::KEY_VERSION;
    static constexpr std::string_view KEY_APPLIST = promo::KEY_APPLIST;
    static constexpr std::string_view KEY_IOS = promo::KEY_IOS;
    static constexpr std::string_view KEY_ANDROID = promo::KEY_ANDROID;

    bool SplashLoadCrossPromotion = false;
    bool logOn = false;
    std::string configFileUrl;
    engine::ObjectRef PromoImage; // carries an engine::Image
    engine::ObjectRef PlayBtn;    // carries an engine::Button
    engine::ObjectRef OkBtn;      // carries an engine::Button
    engine::ObjectRef PromoWindow;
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
    engine::Routine<void> updateMoreAppsPage(std::string responseJson);
    engine::Routine<std::optional<bool>> downloadImage(int index);
    engine::Routine<void> updateUI(bool forceReplace);
    std::function<void()> getBtnAction(std::string id);

    void show_drawn_app();
    promo::PromoHandlerContext context();
};
