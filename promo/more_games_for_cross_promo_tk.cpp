// The self-hiding more-games window.
#include "promo/more_games_for_cross_promo_tk.hpp"

void MoreGamesForCrossPromo_TK::start() { object().set_active(false); }
