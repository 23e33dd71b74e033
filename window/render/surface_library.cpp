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
    const GLuint textures[] = {albedo_, normal_};
    if (albedo_ || normal_) glDeleteTextures(2, textures);
}

void SurfaceLibrary::wait() {
    if (maker_.joinable()) maker_.join();
}

bool SurfaceLibrary::bind(int albedo_unit, int normal_unit) {
    if (!albedo_) {
        if (!made_.load(std::memory_order_acquire)) return false;
        wait();
        upload();
    }
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + albedo_unit));
    glBindTexture(GL_TEXTURE_2D_ARRAY, albedo_);
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + normal_unit));
    glBindTexture(GL_TEXTURE_2D_ARRAY, normal_);
    glActiveTexture(GL_TEXTURE0);
    return true;
}

void SurfaceLibrary::upload() {
    auto make = [&](GLuint& texture, auto pixels_of) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (std::size_t level = 0; level < images_->levels.size(); ++level) {
            const SurfaceLevel& l = images_->levels[level];
            glTexImage3D(GL_TEXTURE_2D_ARRAY, static_cast<GLint>(level), GL_RGBA8, l.size, l.size, surface_layers, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels_of(l).data());
        }
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(images_->levels.size() - 1));
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    };
    make(albedo_, [](const SurfaceLevel& l) -> const std::vector<std::uint8_t>& { return l.albedo; });
    make(normal_, [](const SurfaceLevel& l) -> const std::vector<std::uint8_t>& { return l.normal; });
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    images_.reset();
}

} // namespace window
