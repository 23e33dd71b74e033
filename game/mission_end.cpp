// The ending every objective shares.
#include "game/mission_end.hpp"

#include "engine/application.hpp"

#include <string>

namespace game {

void load_result_scene(engine::Application& app) { app.scenes().load(std::string(result_scene)); }

} // namespace game
