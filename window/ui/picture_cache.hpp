// GL textures of the run-time pictures (downloaded images, GIF frames), uploaded once per texture.
#pragma once

#include "engine/texture.hpp"

#include <memory>
#include <unordered_map>

namespace window {

class PictureCache {
public:
    PictureCache() = default;
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // A texture is never changed once shared, so its address names its pixels while it lives.
    unsigned texture_for(const std::shared_ptr<const engine::Texture>& texture);
    // Lets go of the GL textures of pictures nobody holds any more.
    void sweep();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const engine::Texture> source;
        unsigned texture = 0;
    };
    std::unordered_map<const engine::Texture*, Entry> entries_;
};

} // namespace window
