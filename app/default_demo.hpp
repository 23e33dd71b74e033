// The run that `zombie-mission` without arguments shows.
#pragma once

#include "app/runner.hpp"

namespace app {

RunOptions default_demo();

} // namespace app
