// Fitting the sun's view round the camera's and the depth map it is drawn into.
#include "window/render/shadow_map.hpp"

#include "window/gl.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace window {

namespace {
// What stands between the covered sphere and the sun still casts into it: the tallest houses.
constexpr float caster_reach = 120;
} // namespace

ShadowSetup shadow_setup(ShadowQuality quality) {
    switch (quality) {
    case ShadowQuality::off:
        return {0, 0, 0};
    case ShadowQuality::low:
        return {1024, 1, 35};
    case ShadowQuality::high:
        return {2048, 2, 50};
    }
    return {};
}

engine::Mat4 fit_shadow(const CameraPose& camera, const Projection& projection, const engine::Vec3& sun_direction, float distance,
                        int map_size) {
    // The smallest sphere round the view's pyramid out to `distance`: through the far corners,
    // its centre on the view's axis, no farther than the far plane.
    const float half = std::tan(glm::radians(projection.vertical_fov_degrees) / 2);
    const float corner = half * half * (1 + projection.aspect * projection.aspect);
    const float along = std::min(distance, distance * (1 + corner) / 2);
    const float radius = std::max(along, std::sqrt((distance - along) * (distance - along) + distance * distance * corner));
    const engine::Vec3 centre = camera.position + glm::normalize(camera.rotation * engine::vec3_forward) * along;

    const engine::Vec3 sun = glm::normalize(sun_direction);
    const engine::Vec3 up = std::abs(sun.y) > 0.99f ? engine::Vec3(0, 0, 1) : engine::Vec3(0, 1, 0);
    const engine::Mat4 light_view = glm::lookAt(engine::Vec3(0), sun, up);
    engine::Vec3 middle = engine::Vec3(light_view * engine::Vec4(centre, 1));
    const float texel = 2 * radius / static_cast<float>(std::max(map_size, 1));
    middle.x = std::floor(middle.x / texel) * texel;
    middle.y = std::floor(middle.y / texel) * texel;
    const engine::Mat4 box = glm::ortho(middle.x - radius, middle.x + radius, middle.y - radius, middle.y + radius,
                                        -middle.z - radius - caster_reach, -middle.z + radius);
    return box * light_view;
}

ShadowMap::ShadowMap() { glGenFramebuffers(1, &framebuffer_); }

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
}

void ShadowMap::begin(int size) {
    if (size != size_) {
        if (texture_) glDeleteTextures(1, &texture_);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        // Compared in the sampler and filtered: four comparisons blended per tap, the edge's first softening.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        size_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
}

} // namespace window
