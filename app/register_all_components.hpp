// Every component class that a scene of the game may name, from every layer above the engine.
#pragma once

#include "ads/register_ads_components.hpp"
#include "game/register_game_components.hpp"
#include "menus/register_menus_components.hpp"
#include "platform/register_platform_components.hpp"
#include "promo/register_promo_components.hpp"

inline void register_all_components() {
    platform::register_platform_components();
    register_game_components();
    register_menus_components();
    register_promo_components();
    register_ads_components();
}
