// Blending two steps' draw lists.
#include "window/render/draw_interpolation.hpp"

#include <algorithm>

namespace window {

namespace {

// push keeps the last two draw lists and indexes the older one by object and part; at() copies the
// latest and pulls its camera and matching world instances back towards the older. Anything that
// moved more than this distance in one step is taken as a jump and not blended.
constexpr float jump_metres = 3.0f;

engine::Mat4 blend(const engine::Mat4& from, const engine::Mat4& to, float alpha) {
    // Within one step a rotation is small, so blending the columns stays close to a rotation.
    engine::Mat4 m;
    for (int c = 0; c < 4; ++c)
        m[c] = glm::mix(from[c], to[c], alpha);
    return m;
}

} // namespace

CameraPose blend(const CameraPose& from, const CameraPose& to, float alpha) {
    if (glm::length(to.position - from.position) > jump_metres) return to;
    return {glm::mix(from.position, to.position, alpha), glm::slerp(from.rotation, to.rotation, alpha)};
}

void DrawInterpolation::push(DrawList latest) {
    previous_ = std::move(current_);
    current_ = std::move(latest);
    // The first list serves as its own predecessor, so at() has a pair to blend and shows it
    // unmoved.
    if (!has_current_) previous_ = current_;
    has_current_ = true;
    // The index holds positions in previous_.world, so it must be rebuilt whenever that list
    // changes. If a key occurs twice, emplace keeps the first.
    previous_index_.clear();
    previous_index_.reserve(previous_.world.size());
    for (std::size_t i = 0; i < previous_.world.size(); ++i)
        previous_index_.emplace(Key{previous_.world[i].key, previous_.world[i].part}, i);
}

DrawList DrawInterpolation::at(float alpha) const {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // Whatever isn't blended below, such as effects, the gun in hand and the fade, comes from the
    // latest step as it is.
    DrawList out = current_;
    if (out.camera && previous_.camera) out.camera = blend(*previous_.camera, *out.camera, alpha);
    for (MeshInstance& instance : out.world) {
        const auto found = previous_index_.find(Key{instance.key, instance.part});
        if (found == previous_index_.end()) continue;
        const MeshInstance& before = previous_.world[found->second];
        if (before.mesh != instance.mesh) continue;
        if (glm::length(engine::Vec3(instance.model[3]) - engine::Vec3(before.model[3])) > jump_metres) continue;
        instance.model = blend(before.model, instance.model, alpha);
    }
    return out;
}

} // namespace window
