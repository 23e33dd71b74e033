// Every component class of the promotion layer that scenes may name.
#include "promo/register_promo_components.hpp"

#include "engine/component_class.hpp"
#include "promo/gif_cross_promotion_handler_tk.hpp"
#include "promo/load_screen_with_native_ad_tk.hpp"
#include "promo/more_games_for_cross_promo_tk.hpp"
#include "promo/native_ads_handler.hpp"
#include "promo/promo_sample_data.hpp"
#include "promo/self_cross_promotion_handler.hpp"

// Adds the promotion components to the one global registry, so it has to run before a scene that
// names them is loaded. A new promotion component needs its own add line here and its header
// above.
void register_promo_components() {
    auto& registry = engine::ComponentRegistry::global();
    registry.add<SelfCrossPromotionHandler>();
    registry.add<GifCrossPromotionHandler_TK>();
    registry.add<NativeAdsHandler>();
    registry.add<LoadScreenWithNativeAd_TK>();
    registry.add<MoreGamesForCrossPromo_TK>();
    registry.add<PromoSampleData>();
}
