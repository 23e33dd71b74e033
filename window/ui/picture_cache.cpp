// Uploading run-time pictures as RGBA8 textures.
#include "window/ui/picture_cache.hpp"

#include "window/gl.hpp"

namespace window {

namespace {

unsigned upload(const engine::Texture& picture) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
    return texture;
}

} // namespace

PictureCache::~PictureCache() {
    for (auto& [key, entry] : entries_)
        glDeleteTextures(1, &entry.texture);
}

unsigned PictureCache::texture_for(const std::shared_ptr<const engine::Texture>& picture) {
    if (!picture || picture->width <= 0 || picture->height <= 0) return 0;
    // Too few bytes would make the upload read past the buffer. The product is taken in size_t,
    // since int could overflow.
    if (picture->pixels.size() < static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 4) return 0;
    auto it = entries_.find(picture.get());
    // Same address, different picture: the old one died and its memory was reused.
    if (it != entries_.end() && it->second.source.lock() != picture) {
        glDeleteTextures(1, &it->second.texture);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it != entries_.end()) return it->second.texture;
    const unsigned texture = upload(*picture);
    // The entry holds the picture weakly, so caching does not keep it alive.
    entries_.emplace(picture.get(), Entry{picture, texture});
    return texture;
}

void PictureCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace window
