// The self-hiding loading window.
#include "promo/load_screen_with_native_ad_tk.hpp"

void LoadScreenWithNativeAd_TK::start() { object().set_active(false); }
