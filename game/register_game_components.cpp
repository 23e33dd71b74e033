// Every component class the game's scenes may name.
#include "game/register_game_components.hpp"

#include "engine/register_components.hpp"

void register_game_components() { engine::register_engine_components(); }
