// The offline sample promotion, made once a run.
#include "promo/promo_sample_data.hpp"

#include "engine/application.hpp"
#include "promo/promo_config.hpp"
#include "promo/sample_promotion.hpp"

namespace {

// Writes the sample promotion once a run, then redirects the descriptor addresses to it. The flag
// is class-wide, so further instances, in this scene or a later one, return at once.
struct SampleDataClassWide {
    bool prepared = false;
};

// Addresses set by the ad configuration are the designer's and stay as they are.
void point_at_sample(std::string& link, const std::string& descriptor_file) {
    // Only an exact match with the bundled default is replaced.
    if (link == promo::bundled_file_url("promo/" + descriptor_file)) link = promo::file_url(PromoSampleData::folder() / descriptor_file);
}

} // namespace

std::filesystem::path PromoSampleData::folder() { return engine::Application::current().persistent_data_path() / "promo_samples"; }

void PromoSampleData::awake() {
    bool& prepared = engine::class_wide<SampleDataClassWide>().prepared;
    if (prepared) return;
    // Set before the writing, so a failure is logged once and not tried again in this run; the
    // addresses are redirected either way.
    prepared = true;
    const std::string errors = promo::write_sample_promotion(app().config().content_dir / "promo", folder());
    if (!errors.empty()) app().log().error("PromoSampleData: " + errors);
    promo::PromoConfig& config = promo::promo_config();
    point_at_sample(config.loadingScreenLink, "self_cross_promo.json");
    point_at_sample(config.gifAdsDropboxLink, "gif_ads.json");
    point_at_sample(config.nativeAdsLink, "native_ads.json");
}
