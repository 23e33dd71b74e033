// The surface textures on the GPU: made on a helper thread as the game starts (the level is drawn
// in plain colours until they are in), then kept as one texture array with its mip chain.
#pragma once

#include "window/render/surface_textures.hpp"

#include <atomic>
#include <memory>
#include <thread>

namespace window {

class SurfaceLibrary {
public:
    // Starts making the textures; needs no GL context until bind().
    explicit SurfaceLibrary(std::uint32_t seed = 1);
    ~SurfaceLibrary();
    SurfaceLibrary(const SurfaceLibrary&) = delete;
    SurfaceLibrary& operator=(const SurfaceLibrary&) = delete;

    // Uploads the textures once they are made and binds them; false while they are still being made.
    bool bind(int unit);
    // Blocks until the textures are made, so a frame that must not depend on timing has them.
    void wait();

private:
    void upload();

    std::thread maker_;
    std::atomic<bool> made_{false};
    std::unique_ptr<SurfaceImages> images_;
    unsigned texture_ = 0;
};

} // namespace window
