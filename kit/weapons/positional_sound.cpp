// Positional one-shot sounds.
#include "kit/weapons/positional_sound.hpp"

#include "engine/application.hpp"

namespace kit {

void play_clip_at_point(engine::Application& app, std::string_view clip, const engine::Vec3& point, const OneShot& settings) {
    if (clip.empty()) return;
    app.audio().play_clip_at_point(clip, point, settings.volume, {settings.spatial_blend, settings.min_distance, settings.max_distance},
                                   settings.pitch);
}

} // namespace kit
