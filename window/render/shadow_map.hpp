// The sun's shadow: one depth map from the sun fitted round what the camera sees nearby, and the
// quality steps the settings offer.
#pragma once

#include "window/render/camera_math.hpp"

namespace window {

enum class ShadowQuality { off, low, high };

struct ShadowSetup {
    int map_size = 0;   // texels a side
    int taps = 0;       // filtered samples a side (taps x taps per pixel)
    float distance = 0; // metres of view the map covers; shadows fade out before it
};
ShadowSetup shadow_setup(ShadowQuality quality);

// World to the shadow map's clip space, for a camera at `camera` seeing `projection`. The map
// covers a sphere round the first `distance` metres of the view, so turning on the spot neither
// grows nor shrinks it, and its centre moves in whole texels, so shadow edges stay put as the
// player walks.
engine::Mat4 fit_shadow(const CameraPose& camera, const Projection& projection, const engine::Vec3& sun_direction, float distance,
                        int map_size);

// The depth texture and its framebuffer (needs a current GL context).
class ShadowMap {
public:
    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Makes the map `size` texels a side (when it is not) and draws into it from now on.
    void begin(int size);
    unsigned texture() const { return texture_; }

private:
    unsigned texture_ = 0, framebuffer_ = 0;
    int size_ = 0;
};

} // namespace window
