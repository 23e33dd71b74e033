// The ring of the last ray shots.
#include "kit/weapons/shot_trail.hpp"

#include "engine/application.hpp"

namespace kit {

ShotTrail& ShotTrail::of(engine::Application& app) { return app.class_wide<ShotTrail>(); }

void ShotTrail::add(const Shot& shot) { ring_[count_++ % kept] = shot; }

std::vector<ShotTrail::Shot> ShotTrail::shots() const {
    std::vector<Shot> out;
    const std::size_t first = count_ > kept ? count_ - kept : 0;
    for (std::size_t i = first; i < count_; ++i)
        out.push_back(ring_[i % kept]);
    return out;
}

} // namespace kit
