// The native-ad promotion panel and its splash instance.
#include "promo/native_ads_handler.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "platform/store_link.hpp"
#include "promo/native_ads_utils.hpp"
#include "promo/panel_rotation.hpp"
#include "promo/promo_config.hpp"

void NativeAdsHandler::describe(engine::ClassBuilder<NativeAdsHandler>& c) {
    c.field("SplashLoadCrossPromotion", &NativeAdsHandler::SplashLoadCrossPromotion)
        .field("logOn", &NativeAdsHandler::logOn)
        .field("PromoImage", &NativeAdsHandler::PromoImage)
        .field("PlayBtn", &NativeAdsHandler::PlayBtn);
}

namespace {

// Shows one app of the cached descriptor at a time and draws again after a timed wait. With a
// cache, start loads it and runs updateUI; without one it goes straight to the descriptor download
// if the network is reachable. updateUI awaits a download pass, draws, then begins the update
// check if none has run. The shared promo routines reach this object's descriptor and address
// through context(), which also lets them call updateUI. The flag below belongs to the class, not
// to one panel.
struct NativePanelClassWide {
    bool updates_checked = false;
};

engine::Log& log() { return engine::Application::current().log(); }

engine::Button& button_of(const engine::ObjectRef& ref) {
    // Throws rather than returning null, so draw_app can use the button unchecked.
    auto* button = ref->get<engine::Button>();
    if (!button) throw engine::MissingReference("\"" + ref->path() + "\" has no Button for the native-ad panel");
    return *button;
}

} // namespace

bool& NativeAdsHandler::_updatesChecked() { return engine::class_wide<NativePanelClassWide>().updates_checked; }

void NativeAdsHandler::start() {
    // Hidden until draw_app has a picture, so no blank panel shows when promotion is off or no
    // cache exists.
    if (!SplashLoadCrossPromotion) PromoImage->set_active(false);
    const promo::PromoConfig& config = promo::promo_config();
    // TestingInEditor overrides show_ads(): the panel stops here only when both are false.
    if (!config.show_ads() && !config.TestingInEditor) return;
    configFileUrl = config.nativeAdsLink;
    if (NativeAdsUtils::ConfigFileExists()) {
        // Must come before updateUI, which gives up at once while _currentDesc is empty.
        loadConfig();
        start_routine(updateUI(false));
    } else if (config.reachable()) {
        checkForUpdates();
    }
    if (logOn) log().info("NativeAds: data path: " + NativeAdsUtils::GetSettingsFilePath());
}

AppItem NativeAdsHandler::parseItem(const nlohmann::json& node) { return promo::parse_item(node); }

std::optional<CrossPromoDescriptor> NativeAdsHandler::parseResponse(std::string_view json) {
    return promo::parse_response(NativeAdsUtils::kind, json);
}

void NativeAdsHandler::loadConfig() { _currentDesc = promo::load_config(NativeAdsUtils::kind); }

void NativeAdsHandler::checkForUpdates() {
    // Set before the download begins, so later rotations of any instance find it true and start no
    // second check, even if this one fails.
    _updatesChecked() = true;
    start_routine(DownloadJsonDescriptor());
}

engine::Routine<void> NativeAdsHandler::DownloadJsonDescriptor() {
    // The address the ad configuration holds now, which its remote refresh may have changed since start.
    configFileUrl = promo::promo_config().nativeAdsLink;
    co_await promo::download_json_descriptor(context());
}

engine::Routine<void> NativeAdsHandler::updateNativeAds(std::string responseJson) {
    return promo::apply_downloaded_descriptor(context(), std::move(responseJson));
}

engine::Routine<std::optional<bool>> NativeAdsHandler::downloadImage(int index) { return promo::download_image(context(), index); }

engine::Routine<void> NativeAdsHandler::updateUI(bool forceReplace) {
    return promo::rotate_panel(context(), forceReplace,
                               {.splash = SplashLoadCrossPromotion,
                                .seconds = rotation_seconds,
                                .no_app_line = "NativeAds: the native descriptor lists no app to show",
                                .draw_app = [this] { return draw_app(); },
                                .updates_checked = _updatesChecked(),
                                .check_for_updates = [this] { checkForUpdates(); }});
}

bool NativeAdsHandler::draw_app() {
    // The apply routine may have replaced the descriptor while this rotation waited.
    if (!_currentDesc || _currentDesc->Items.empty()) return false;
    randomNumberofApps = app().random().range(0, static_cast<int>(_currentDesc->Items.size()));
    id = _currentDesc->Items[static_cast<std::size_t>(randomNumberofApps)].Id.value_or("");
    // A picture that cannot be shown hides the panel rather than leave the last app's picture
    // under a button that now opens another app.
    if (auto sprite = NativeAdsUtils::GetSprite(randomNumberofApps)) {
        PromoImage->set_active(true);
        if (auto* image = PromoImage->get<engine::Image>()) image->runtime_sprite = std::move(sprite);
    } else {
        PromoImage->set_active(false);
        log().error("NativeAds: no picture to show in " + NativeAdsUtils::GetImagePath(randomNumberofApps));
    }
    engine::Button& play = button_of(PlayBtn);
    // Listeners from earlier rotations would otherwise pile up, and one press would open several
    // store pages.
    play.remove_all_listeners();
    play.add_listener(getBtnAction(id));
    return true;
}

std::function<void()> NativeAdsHandler::getBtnAction(std::string id) {
    // The lambda owns its id, so a later change to the member cannot redirect a button already set
    // up.
    return [id = std::move(id)] { engine::Application::current().open_url(platform::store_details_url(id)); };
}

promo::PromoHandlerContext NativeAdsHandler::context() {
    return {*this, NativeAdsUtils::kind, logOn, configFileUrl, _currentDesc, [this](bool forceReplace) { return updateUI(forceReplace); }};
}
