// The version of this build, fixed when the build folder is configured.
#include "app/build_version.hpp"

namespace app {

std::string build_version() {
    const std::string describe = ZM_GIT_DESCRIBE;
    return describe.empty() ? std::string(ZM_VERSION) : std::string(ZM_VERSION) + " (" + describe + ")";
}

} // namespace app
