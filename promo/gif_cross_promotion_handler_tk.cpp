// The animated promotion panel and its splash instance.
#include "promo/gif_cross_promotion_handler_tk.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/ui/button.hpp"
#include "platform/gif_player.hpp"
#include "platform/store_link.hpp"
#include "promo/gif_cross_promotion_utils_tk.hpp"
#include "promo/panel_rotation.hpp"
#include "promo/promo_config.hpp"

void GifCrossPromotionHandler_TK::describe(engine::ClassBuilder<GifCrossPromotionHandler_TK>& c) {
    c.field("m_uniGifImage", &GifCrossPromotionHandler_TK::m_uniGifImage)
        .field("SplashLoadCrossPromotion", &GifCrossPromotionHandler_TK::SplashLoadCrossPromotion)
        .field("logOn", &GifCrossPromotionHandler_TK::logOn)
        .field("PromoImage", &GifCrossPromotionHandler_TK::PromoImage)
        .field("PlayBtn", &GifCrossPromotionHandler_TK::PlayBtn)
        .operation("LoadGifImage", &GifCrossPromotionHandler_TK::LoadGifImage);
}

namespace {

// Shows one promoted app at a time as an animated picture with a button that opens its store page,
// and changes the app after each wait. The start uses the descriptor on disk when there is one and
// downloads it otherwise; the rotation then asks for a newer one if no check was made yet. The
// splash instance only fetches pictures and draws nothing. The shared promotion routines work on
// this object's own descriptor and address through context(), so what they store is what the next
// turn draws.
struct GifPanelClassWide {
    bool updates_checked = false;
};

engine::Log& log() { return engine::Application::current().log(); }

engine::Button& button_of(const engine::ObjectRef& ref) {
    auto* button = ref->get<engine::Button>();
    if (!button) throw engine::MissingReference("\"" + ref->path() + "\" has no Button for the animated promotion panel");
    return *button;
}

} // namespace

bool& GifCrossPromotionHandler_TK::_updatesChecked() { return engine::class_wide<GifPanelClassWide>().updates_checked; }

void GifCrossPromotionHandler_TK::start() {
    // Hidden until ViewGifCoroutine has finished loading; the splash instance draws nothing and
    // skips this.
    if (!SplashLoadCrossPromotion) PromoImage->set_active(false);
    const promo::PromoConfig& config = promo::promo_config();
    if (!config.show_ads() && !config.TestingInEditor) {
        if (engine::Object* panel = PromoImage->parent()) panel->set_active(false);
        return;
    }
    configFileUrl = config.gifAdsDropboxLink;
    if (GifCrossPromotionUtils_TK::ConfigFileExists()) {
        // Loaded before the rotation starts, because updateUI ends at once when there is no
        // descriptor.
        loadConfig();
        start_routine(updateUI(false));
    } else if (config.reachable()) {
        checkForUpdates();
    }
    if (logOn) log().info("NativeAds: data path: " + GifCrossPromotionUtils_TK::GetSettingsFilePath());
}

void GifCrossPromotionHandler_TK::LoadGifImage(std::string imagePath) {
    log().info("Image Path " + imagePath);
    if (m_mutex || !player() || imagePath.empty()) return;
    // Taken before the start: a routine that ran to its end inside start_routine would clear the
    // flag first, and setting it afterwards would refuse every later load.
    m_mutex = true;
    start_routine(ViewGifCoroutine(std::move(imagePath)));
}

AppItem GifCrossPromotionHandler_TK::parseItem(const nlohmann::json& node) { return promo::parse_item(node); }

std::optional<CrossPromoDescriptor> GifCrossPromotionHandler_TK::parseResponse(std::string_view json) {
    return promo::parse_response(GifCrossPromotionUtils_TK::kind, json);
}

void GifCrossPromotionHandler_TK::loadConfig() { _currentDesc = promo::load_config(GifCrossPromotionUtils_TK::kind); }

void GifCrossPromotionHandler_TK::checkForUpdates() {
    // Set before the download, so the updateUI call that follows a stored descriptor finds the
    // check already made and does not start another.
    _updatesChecked() = true;
    start_routine(DownloadJsonDescriptor());
}

engine::Routine<void> GifCrossPromotionHandler_TK::DownloadJsonDescriptor() {
    // The address the ad configuration holds now, which its remote refresh may have changed since start.
    configFileUrl = promo::promo_config().gifAdsDropboxLink;
    // The context refers to configFileUrl instead of copying it, so the download sees the address
    // assigned above.
    co_await promo::download_json_descriptor(context());
}

engine::Routine<void> GifCrossPromotionHandler_TK::updateNativeAds(std::string responseJson) {
    return promo::apply_downloaded_descriptor(context(), std::move(responseJson));
}

engine::Routine<std::optional<bool>> GifCrossPromotionHandler_TK::downloadImage(int index) {
    return promo::download_image(context(), index);
}

engine::Routine<void> GifCrossPromotionHandler_TK::updateUI(bool forceReplace) {
    return promo::rotate_panel(context(), forceReplace,
                               {.splash = SplashLoadCrossPromotion,
                                .seconds = rotation_seconds,
                                .no_app_line = "NativeAds: the animated descriptor lists no app to show",
                                .draw_app = [this] { return draw_app(); },
                                .updates_checked = _updatesChecked(),
                                .check_for_updates = [this] { checkForUpdates(); },
                                .after_showing = [this] { PromoImage->set_active(false); }});
}

bool GifCrossPromotionHandler_TK::draw_app() {
    // The apply routine may have replaced the descriptor while this rotation waited.
    if (!_currentDesc || _currentDesc->Items.empty()) return false;
    randomNumberofApps = app().random().range(0, static_cast<int>(_currentDesc->Items.size()));
    id = _currentDesc->Items[static_cast<std::size_t>(randomNumberofApps)].Id.value_or("");
    LoadGifImage(GifCrossPromotionUtils_TK::GetGifImagePath(randomNumberofApps));
    engine::Button& play = button_of(PlayBtn);
    // Without this, the listeners of earlier turns would stay and one press would open several
    // store pages.
    play.remove_all_listeners();
    play.add_listener(getBtnAction(id));
    return true;
}

engine::Routine<void> GifCrossPromotionHandler_TK::ViewGifCoroutine(std::string imagePath) {
    if (platform::GifPlayer* gif = player()) co_await gif->load_and_play(imagePath, true);
    // Cleared before the picture is touched, so a missing picture object cannot leave every later load refused.
    m_mutex = false;
    PromoImage->set_active(true);
}

std::function<void()> GifCrossPromotionHandler_TK::getBtnAction(std::string id) {
    // The action owns its copy of the id, because the field of that name changes with each draw.
    return [id = std::move(id)] { engine::Application::current().open_url(platform::store_details_url(id)); };
}

platform::GifPlayer* GifCrossPromotionHandler_TK::player() const {
    engine::Object* holder = m_uniGifImage.get();
    return holder ? holder->get<platform::GifPlayer>() : nullptr;
}

promo::PromoHandlerContext GifCrossPromotionHandler_TK::context() {
    return {*this,        GifCrossPromotionUtils_TK::kind,
            logOn,        configFileUrl,
            _currentDesc, [this](bool forceReplace) { return updateUI(forceReplace); }};
}
