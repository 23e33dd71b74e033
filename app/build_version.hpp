// The version of this build, as recordings name it: "0.1.0" and, from a git checkout, "(1573b0f)".
#pragma once

#include <string>

namespace app {

std::string build_version();

} // namespace app
