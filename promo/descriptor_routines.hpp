// The descriptor cache's routines, shared by the three promotion handlers: parse, load from
// disk, download and apply a newer descriptor, download the pictures.
#pragma once

#include "engine/component.hpp"
#include "engine/routine.hpp"
#include "promo/cross_promo_descriptor.hpp"
#include "promo/promo_kind.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace promo {

// The handler state the routines read and write. Made by the handler on each call and
// copied into the routine; the references point at the handler's own fields, which live
// as long as the object that owns the routines.
struct PromoHandlerContext {
    engine::Component& owner;
    const PromoKind& kind;
    const bool& logOn;
    const std::string& configFileUrl;
    std::optional<CrossPromoDescriptor>& currentDesc;
    // The handler's updateUI(forceReplace).
    std::function<engine::Routine<void>(bool forceReplace)> updateUI;
};

// parseResponse: the descriptor, or none after the kind's parse-error line (with the reason).
std::optional<CrossPromoDescriptor> parse_response(const PromoKind& kind, std::string_view json);
// loadConfig's value: the cached descriptor, or none (logged) when it cannot be read or parsed.
std::optional<CrossPromoDescriptor> load_config(const PromoKind& kind);

// DownloadJsonDescriptor: nothing when unreachable; the web error logged; otherwise
// "Descriptor downloaded" (logOn) and the apply routine, waited on.
engine::Routine<void> download_json_descriptor(PromoHandlerContext context);
// The apply-downloaded-descriptor routine (updateMoreAppsPage / updateNativeAds).
engine::Routine<void> apply_downloaded_descriptor(PromoHandlerContext context, std::string responseJson);
// downloadImage: nullopt when unreachable, false after a web or file error, true once
// image file `index` holds the downloaded bytes.
engine::Routine<std::optional<bool>> download_image(PromoHandlerContext context, int index);
// The download pass of updateUI: every missing picture (every picture when forceReplace),
// one after another, through CoroutineWithData; a failed one logs the kind's
// image_not_loaded line and the pass goes on.
engine::Routine<void> download_pass(PromoHandlerContext context, bool forceReplace);

} // namespace promo
