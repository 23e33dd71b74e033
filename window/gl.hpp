// The one place the window build includes OpenGL: core 3.3 entry points straight from Mesa's libGL.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>

namespace window {

// A place in the bound buffer, in the pointer form the vertex attribute calls take it.
inline const void* byte_offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

} // namespace window
