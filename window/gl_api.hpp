// Which OpenGL the window's context speaks, and the first lines every shader gets for it.
#pragma once

namespace window {

enum class GlApi { desktop, es };

// Desktop 3.3 core until a window opens an ES 3.0 context.
GlApi gl_api();
void set_gl_api(GlApi api);

// The version line, with default precisions where the language wants them.
const char* shader_header(GlApi api);

} // namespace window
