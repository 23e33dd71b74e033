// The context's API, set once by the window that makes the context.
#include "window/gl_api.hpp"

namespace window {

namespace {
GlApi current = GlApi::desktop;
}

GlApi gl_api() { return current; }

void set_gl_api(GlApi api) { current = api; }

const char* shader_header(GlApi api) {
    // Fragment shaders on ES have no default float precision. highp keeps fog and the wall and
    // floor patterns, which work on world positions tens of metres out, as steady as on desktop.
    if (api == GlApi::es) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

} // namespace window
