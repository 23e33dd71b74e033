// The platform layer's components, by name, for scene files.
#pragma once

namespace platform {

void register_platform_components();

} // namespace platform
