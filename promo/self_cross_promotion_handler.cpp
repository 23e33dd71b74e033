// The still-picture promotion page and its splash instance.
#include "promo/self_cross_promotion_handler.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "platform/store_link.hpp"
#include "promo/promo_config.hpp"
#include "promo/self_cross_promo_utils.hpp"

void SelfCrossPromotionHandler::describe(engine::ClassBuilder<SelfCrossPromotionHandler>& c) {
    c.field("SplashLoadCrossPromotion", &SelfCrossPromotionHandler::SplashLoadCrossPromotion)
        .field("logOn", &SelfCrossPromotionHandler::logOn)
        .field("PromoImage", &SelfCrossPromotionHandler::PromoImage)
        .field("PlayBtn", &SelfCrossPromotionHandler::PlayBtn)
        .field("OkBtn", &SelfCrossPromotionHandler::OkBtn)
        .field("PromoWindow", &SelfCrossPromotionHandler::PromoWindow);
}

namespace {

// Drives the promotion page from start() on: a cached descriptor is loaded and drawn first and may
// then be checked for updates, while without one the download begins at once if the config is
// reachable. The download routines get what they need through context(), whose callback lets them
// come back into updateUI(). Both paths meet in _currentDesc, from which show_drawn_app() takes
// the picture and the id behind both buttons. A splash instance stops after the download pass and
// draws nothing.
struct PageClassWide {
    bool updates_checked = false;
};

engine::Log& log() { return engine::Application::current().log(); }

engine::Button& button_of(const engine::ObjectRef& ref) {
    auto* button = ref->get<engine::Button>();
    if (!button) throw engine::MissingReference("\"" + ref->path() + "\" has no Button for the promotion page");
    return *button;
}

} // namespace

bool& SelfCrossPromotionHandler::_updatesChecked() { return engine::class_wide<PageClassWide>().updates_checked; }

void SelfCrossPromotionHandler::start() {
    // The picture stays hidden until show_drawn_app() has a sprite for it.
    if (!SplashLoadCrossPromotion) PromoImage->set_active(false);
    const promo::PromoConfig& config = promo::promo_config();
    if (!config.show_ads() && !config.TestingInEditor) return;
    // Set before either branch, because context() hands it to the download routines.
    configFileUrl = config.loadingScreenLink;
    if (SelfCrossPromoUtils::ConfigFileExists()) {
        loadConfig();
        start_routine(updateUI(false));
    } else if (config.reachable()) {
        checkForUpdates();
    }
    if (logOn) log().info("SelfCrossPromo: data path: " + SelfCrossPromoUtils::GetSettingsFilePath());
}

AppItem SelfCrossPromotionHandler::parseItem(const nlohmann::json& node) { return promo::parse_item(node); }

std::optional<CrossPromoDescriptor> SelfCrossPromotionHandler::parseResponse(std::string_view json) {
    return promo::parse_response(SelfCrossPromoUtils::kind, json);
}

void SelfCrossPromotionHandler::loadConfig() { _currentDesc = promo::load_config(SelfCrossPromoUtils::kind); }

void SelfCrossPromotionHandler::checkForUpdates() {
    // Set before the routine starts, so an updateUI(false) that finishes meanwhile, in this or
    // another instance, does not start a second check.
    _updatesChecked() = true;
    start_routine(DownloadJsonDescriptor());
}

engine::Routine<void> SelfCrossPromotionHandler::DownloadJsonDescriptor() { return promo::download_json_descriptor(context()); }

engine::Routine<void> SelfCrossPromotionHandler::updateMoreAppsPage(std::string responseJson) {
    return promo::apply_downloaded_descriptor(context(), std::move(responseJson));
}

engine::Routine<std::optional<bool>> SelfCrossPromotionHandler::downloadImage(int index) { return promo::download_image(context(), index); }

engine::Routine<void> SelfCrossPromotionHandler::updateUI(bool forceReplace) {
    if (!_currentDesc) {
        log().error("SelfCrossPromo: desciptor is NULL");
        co_return;
    }
    // Drawing has to wait for this pass, since GetSprite() reads only the cached files.
    co_await promo::download_pass(context(), forceReplace);
    if (SplashLoadCrossPromotion) co_return;
    show_drawn_app();
    // A forced pass never checks again, which keeps a redraw after a download from starting the
    // next download.
    if (!forceReplace && !_updatesChecked()) checkForUpdates();
}

void SelfCrossPromotionHandler::show_drawn_app() {
    // A newer descriptor may still list no app; the update check after this may bring some.
    if (!_currentDesc || _currentDesc->Items.empty()) {
        log().error("SelfCrossPromo: the descriptor lists no app to show");
        return;
    }
    // This one index picks both the app and its cached image file, so the files must stay in step
    // with the order of Items.
    randomNumberofApps = app().random().range(0, static_cast<int>(_currentDesc->Items.size()));
    id = _currentDesc->Items[static_cast<std::size_t>(randomNumberofApps)].Id.value_or("");
    // A picture that cannot be shown leaves the page hidden rather than an empty frame on screen.
    if (auto sprite = SelfCrossPromoUtils::GetSprite(randomNumberofApps)) {
        PromoImage->set_active(true);
        if (auto* image = PromoImage->get<engine::Image>()) image->runtime_sprite = std::move(sprite);
    } else {
        PromoImage->set_active(false);
        log().error("SelfCrossPromo: no picture to show in " + SelfCrossPromoUtils::GetImagePath(randomNumberofApps));
    }
    // Both buttons are looked up before either is changed, so a missing one throws while the old
    // listeners are still in place.
    engine::Button& play = button_of(PlayBtn);
    engine::Button& ok = button_of(OkBtn);
    // The page may be drawn again after an update; without this, one press would also open the
    // page of the app drawn before.
    play.remove_all_listeners();
    ok.remove_all_listeners();
    play.add_listener(getBtnAction(id));
    ok.add_listener(getBtnAction(id));
}

std::function<void()> SelfCrossPromotionHandler::getBtnAction(std::string id) {
    // The listener owns its copy of the id and holds no pointer to the handler, so a later draw
    // does not change it.
    return [id = std::move(id)] { engine::Application::current().open_url(platform::store_details_url(id)); };
}

promo::PromoHandlerContext SelfCrossPromotionHandler::context() {
    return {
        *this, SelfCrossPromoUtils::kind, logOn, configFileUrl, _currentDesc, [this](bool forceReplace) { return updateUI(forceReplace); }};
}
