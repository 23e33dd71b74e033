// Making the surfaces off the render thread and handing them to OpenGL.
#include "window/render/surface_library.hpp"

#include "window/gl.hpp"

namespace window {

SurfaceLibrary::SurfaceLibrary(std::uint32_t seed) : images_(std::make_unique<SurfaceImages>()) {
    maker_ = std::thread([this, seed] {
        *images_ = generate_surfaces(seed);
        made_.store(true, std::memory_order_release);
    });
}

SurfaceLibrary::~SurfaceLibrary() {
    if (maker_.joinable()) maker_.join();
    if (texture_) glDeleteTextures(1, &texture_);
}

void SurfaceLibrary::wait() {
    if (maker_.joinable()) maker_.join();
}

bool SurfaceLibrary::bind(int unit) {
    if (!texture_) {
        if (!made_.load(std::memory_order_acquire)) return false;
        wait();
        upload();
    }
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    glActiveTexture(GL_TEXTURE0);
    return true;
}

void SurfaceLibrary::upload() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t level = 0; level < images_->levels.size(); ++level) {
        const SurfaceLevel& l = images_->levels[level];
        glTexImage3D(GL_TEXTURE_2D_ARRAY, static_cast<GLint>(level), GL_RGBA8, l.size, l.size, surface_layers, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     l.texels.data());
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(images_->levels.size() - 1));
    // The nearest level, filtered within it: a third of the trilinear cost on a software renderer.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    images_.reset();
}

} // namespace window
