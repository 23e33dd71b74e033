// Makes the engine's own components known to scene files by name.
#pragma once

namespace engine {
void register_engine_components();
}
