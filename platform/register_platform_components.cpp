// The platform layer's components, by name.
#include "platform/register_platform_components.hpp"

#include "platform/gif_player.hpp"

namespace platform {

void register_platform_components() { engine::ComponentRegistry::global().add<GifPlayer>(); }

} // namespace platform
