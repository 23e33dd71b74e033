// The ad configuration object: three layers of values, the one-shot remote refresh, and the
// banner and interstitial triggers that scenes bind to their controls.
#include "ads/assign_ad_ids_tk.hpp"

#include "ads/ads_caller_tk.hpp"
#include "ads/intitialize_admob_ads_tk.hpp"
#include "ads/live_slot.hpp"
#include "ads/network_access.hpp"
#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "game/ad_config_links.hpp"
#include "game/scene_lookup.hpp"
#include "game/store_keys.hpp"
#include "kit/guard.hpp"
#include "platform/device_network.hpp"
#include "platform/remote_settings.hpp"
#include "platform/share_sheet.hpp"
#include "platform/store_link.hpp"
#include "promo/promo_config.hpp"

namespace {

// Keeps the ad configuration and the state shared with the other ad classes, and gives scenes
// their banner and interstitial triggers. On start the designer's fields are published and set
// aside, then overlaid with the values saved in the store. After a delay, a routine copies the
// remote settings into the store if their counter has grown. Other code reaches the live object
// and the firing counter through static accessors over class-wide state. The banner triggers act
// on the view that the AdMob class holds, and the interstitial trigger hands over to the component
// on adCaller.
struct ConfigClassWide {
    ads::LiveSlot<AssignAdIds_TK> instance;
    int adsCounter = 0;
    std::string lovinid;
};

ConfigClassWide& shared(engine::Application& app) { return app.class_wide<ConfigClassWide>(); }

} // namespace

void AssignAdIds_TK::describe(engine::ClassBuilder<AssignAdIds_TK>& c) {
    c.field("TestingInEditor", &AssignAdIds_TK::TestingInEditor)
        .field("adCaller", &AssignAdIds_TK::adCaller)
        .field("admobBanner", &AssignAdIds_TK::admobBanner)
        .field("admobInterstial", &AssignAdIds_TK::admobInterstial)
        .field("admobRewarded", &AssignAdIds_TK::admobRewarded)
        .field("adsPosition", &AssignAdIds_TK::adsPosition)
        .field("bannerType", &AssignAdIds_TK::bannerType)
        .field("showBanner", &AssignAdIds_TK::showBanner)
        .field("CB_Promotion", &AssignAdIds_TK::CB_Promotion)
        .field("unityId", &AssignAdIds_TK::unityId)
        .field("LovinID", &AssignAdIds_TK::LovinID)
        .field("moreGames", &AssignAdIds_TK::moreGames)
        .field("privacypolicy", &AssignAdIds_TK::privacypolicy)
        .field("rates_us", &AssignAdIds_TK::rates_us)
        .field("nativeAdsLink", &AssignAdIds_TK::nativeAdsLink)
        .field("loadingScreenLink", &AssignAdIds_TK::loadingScreenLink)
        .field("gifAdsDropboxLink", &AssignAdIds_TK::gifAdsDropboxLink)
        .field("textToShare", &AssignAdIds_TK::textToShare)
        .field("pause_ads_sequence", &AssignAdIds_TK::pause_ads_sequence)
        .field("menu_ads_sequence", &AssignAdIds_TK::menu_ads_sequence)
        .field("gameEnd_ads_sequence", &AssignAdIds_TK::gameEnd_ads_sequence)
        .field("selection_ads_sequence", &AssignAdIds_TK::selection_ads_sequence)
        .field("rewarded_ads_sequence", &AssignAdIds_TK::rewarded_ads_sequence);
    c.operation("UpdateAdIds", &AssignAdIds_TK::UpdateAdIds)
        .operation("ShowBanner", &AssignAdIds_TK::ShowBanner)
        .operation("HideBanner", &AssignAdIds_TK::HideBanner)
        .operation("DestoryBanner", &AssignAdIds_TK::DestoryBanner)
        .operation("RequestBanner", &AssignAdIds_TK::RequestBanner)
        .operation("CallInterstitialAd", &AssignAdIds_TK::CallInterstitialAd)
        .execution_order(start_order);
}

AssignAdIds_TK* AssignAdIds_TK::instance(engine::Application& app) { return shared(app).instance.get(); }

AssignAdIds_TK& AssignAdIds_TK::required_instance(engine::Application& app) { return shared(app).instance.required("instance"); }

// Handed out by reference because AdsCaller_TK raises it in place.
int& AssignAdIds_TK::adsCounter(engine::Application& app) { return shared(app).adsCounter; }

std::string& AssignAdIds_TK::_lovinid(engine::Application& app) { return shared(app).lovinid; }

void AssignAdIds_TK::start() {
    // Done outside the guard, so other classes find this object and a counter of 0 even when a
    // later step of the setup fails.
    shared(app()).instance.set(*this);
    adsCounter(app()) = 0;
    kit::guarded([&] {
        app().world().keep_across_scene_loads(object());
        publish_front_end_values();
        // Must come before load_saved_layer(), which overwrites these fields. Taken later, the
        // copy would hold values from an earlier remote update, and a key since removed could not
        // go back to the designer's value.
        designer_ = current_values();
        load_saved_layer();
        // The saved id wins, but the field keeps the designer's value, which UpdateAdIds() needs
        // as its fallback.
        ads::unity(app()).initialize(store_keys::unityId.get(app().store(), unityId));
        // The designer's rates_us is replaced by the store page of this application, so the link
        // is published here, after publish_front_end_values().
        rates_us = platform::store_details_url(app().app_identifier());
        config_links(app()).rates_us = rates_us;
        // Last in the guard: if an earlier step throws, no remote refresh is scheduled.
        start_routine(CallForUpdateAdIds());
    });
}

// The menus, the share button and the promotion panels read these without knowing this
// class. Empty promotion links keep the bundled sample descriptors, so a scene that sets
// none still sends nothing off the machine.
void AssignAdIds_TK::publish_front_end_values() {
    engine::Application& application = app();
    ad_config_links& links = config_links(application);
    links.moreGames = moreGames;
    links.privacypolicy = privacypolicy;
    platform::set_text_to_share(application, textToShare);

    promo::PromoConfig& promotion = application.class_wide<promo::PromoConfig>();
    if (!loadingScreenLink.empty()) promotion.loadingScreenLink = loadingScreenLink;
    if (!gifAdsDropboxLink.empty()) promotion.gifAdsDropboxLink = gifAdsDropboxLink;
    if (!nativeAdsLink.empty()) promotion.nativeAdsLink = nativeAdsLink;
    promotion.TestingInEditor = TestingInEditor;
    // These two capture the application and not this object, because they are kept in the
    // promotion configuration. They read the setting and the network at each call, so later
    // changes are seen.
    promotion.remote_show_ads = [&application] { return platform::remote_settings(application).GetBool("showAds", false); };
    promotion.internet_reachable = [&application] { return platform::device_network(application).reachable(); };
}

// Holds the fields that load_saved_layer() replaces and whose designer values are needed again.
// The sequences, unityId and LovinID are not in it, since their fields are left as the designer
// set them.
AssignAdIds_TK::DesignerValues AssignAdIds_TK::current_values() const {
    return {admobBanner, admobInterstial, admobRewarded, showBanner, bannerType};
}

void AssignAdIds_TK::load_saved_layer() {
    const engine::KeyValueStore& store = app().store();
    admobBanner = store_keys::admobBanner.get(store, admobBanner);
    admobInterstial = store_keys::admobInterstial.get(store, admobInterstial);
    admobRewarded = store_keys::admobRewarded.get(store, admobRewarded);
    // The stored number is not checked against the enumeration. The banner methods compare with
    // showBanner alone, so a stored 5 acts like hideBanner.
    showBanner = static_cast<ShowBannerEnum>(store_keys::show_banner.get(store, static_cast<int>(showBanner)));
    bannerType = static_cast<BannerType>(store_keys::banner_type.get(store, static_cast<int>(bannerType)));
    // The saved id goes to the shared text, and the LovinID field stays as the fallback.
    _lovinid(app()) = store_keys::LovinID.get(store, LovinID);
    // Here the field is no fallback: the stored switch replaces whatever the designer chose for
    // CB_Promotion.
    CB_Promotion = store_keys::Show_CB.get(store) != 0;
}

engine::Routine<> AssignAdIds_TK::CallForUpdateAdIds() {
    co_await engine::wait_seconds(refresh_delay_seconds);
    UpdateAdIds();
}

// A key the remote configuration lacks goes back to its designer value, so a counter
// increase always leaves a complete configuration in the store and a later document can
// undo what an earlier one set.
void AssignAdIds_TK::UpdateAdIds() {
    const platform::RemoteSettings& remote = platform::remote_settings(app());
    engine::KeyValueStore& store = app().store();
    const int remote_counter = remote.GetInt(store_keys::updateCounter.name(), 0);
    // Only a higher counter lets a remote document in. With 3 stored, a remote 3 changes nothing,
    // even if other keys differ, and a remote 4 copies them all; a document without the counter
    // reads as 0.
    if (store_keys::updateCounter.get(store) >= remote_counter) return;
    store_keys::updateCounter.set(store, remote_counter);
    // Before the start step nothing has replaced the fields yet.
    const DesignerValues designer = designer_.value_or(current_values());

    // The same name serves as the remote key and the store key, so the two must stay equal.
    const auto copy_int = [&](const store_keys::DesignerIntKey& key, int fallback) { key.set(store, remote.GetInt(key.name(), fallback)); };
    copy_int(store_keys::pause_ads_sequence, pause_ads_sequence);
    copy_int(store_keys::menu_ads_sequence, menu_ads_sequence);
    copy_int(store_keys::selection_ads_sequence, selection_ads_sequence);
    copy_int(store_keys::gameEnd_ads_sequence, gameEnd_ads_sequence);
    copy_int(store_keys::rewarded_ads_sequence, rewarded_ads_sequence);
    copy_int(store_keys::show_banner, static_cast<int>(designer.showBanner));
    copy_int(store_keys::banner_type, static_cast<int>(designer.bannerType));
    // Falls back to 0 and not to the designer's value, so a document without this key turns the
    // Chartboost promotion off.
    store_keys::Show_CB.set(store, remote.GetInt(store_keys::Show_CB.name(), 0));

    const auto copy_text = [&](const store_keys::DesignerTextKey& key, const std::string& fallback) {
        key.set(store, remote.GetString(key.name(), fallback));
    };
    copy_text(store_keys::admobBanner, designer.admobBanner);
    copy_text(store_keys::admobInterstial, designer.admobInterstial);
    copy_text(store_keys::admobRewarded, designer.admobRewarded);
    copy_text(store_keys::unityId, unityId);
    copy_text(store_keys::LovinID, LovinID);

    // The one field refreshed at once. The interstitial sequences also apply right away, as
    // AdsCaller_TK reads them from the store, but the banner and AdMob fields change only when the
    // saved layer is next loaded.
    CB_Promotion = store_keys::Show_CB.get(store) != 0;
}

// Shows an existing view and does not request one. With banners switched off the view is
// destroyed, so asking to show it removes it.
void AssignAdIds_TK::ShowBanner() {
    const auto& banner = IntitializeAdmobAds_TK::bannerView(app());
    if (!banner) return;
    if (showBanner == ShowBannerEnum::showBanner)
        banner->show();
    else
        banner->destroy();
}

void AssignAdIds_TK::HideBanner() {
    const auto& banner = IntitializeAdmobAds_TK::bannerView(app());
    if (!banner) return;
    // A hidden view can be shown again by ShowBanner(); with banners switched off it is destroyed.
    if (showBanner == ShowBannerEnum::showBanner)
        banner->hide();
    else
        banner->destroy();
}

void AssignAdIds_TK::DestoryBanner() {
    if (const auto& banner = IntitializeAdmobAds_TK::bannerView(app())) banner->destroy();
}

// Asks AdMob for a banner only when there is no view yet; an existing one is just shown. With
// banners switched off it does nothing and leaves any existing view alone.
void AssignAdIds_TK::RequestBanner() {
    if (showBanner != ShowBannerEnum::showBanner) return;
    if (const auto& banner = IntitializeAdmobAds_TK::bannerView(app())) {
        banner->show();
        return;
    }
    IntitializeAdmobAds_TK::required_instance(app()).RequestBanner();
}

void AssignAdIds_TK::CallInterstitialAd() {
    // adCaller has to be set and to carry an AdsCaller_TK. That component's AdsType decides which
    // placement fires.
    game::component_of<AdsCaller_TK>(game::required(adCaller, "adCaller")).CallingAdsThroughAssignIds();
}
