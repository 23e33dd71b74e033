// Every component class of the promotion layer that scenes may name.
#pragma once

void register_promo_components();
