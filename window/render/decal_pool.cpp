// The pool of marks.
#include "window/render/decal_pool.hpp"

#include <algorithm>

namespace window {

DecalPool::DecalPool(std::size_t capacity, double fade_seconds)
    : capacity_(std::max<std::size_t>(capacity, 1)), fading_room_(std::max<std::size_t>(capacity_ / 8, 1)), fade_seconds_(fade_seconds) {}

void DecalPool::add(Decal decal, double now) {
    // A burst faster than the fade has no time to fade the oldest out: they go at once.
    if (decals_.size() >= capacity_) decals_.erase(decals_.begin());
    decal.born = now;
    decal.fading_since = std::numeric_limits<double>::infinity();
    decals_.push_back(decal);
    // Keep a few places for marks that fade rather than vanish, taken from the oldest.
    const std::size_t fading =
        static_cast<std::size_t>(std::count_if(decals_.begin(), decals_.end(), [&](const Decal& d) { return d.fading_since <= now; }));
    std::size_t steady = decals_.size() - fading;
    for (Decal& d : decals_) {
        if (steady + fading_room_ <= capacity_) break;
        if (d.fading_since <= now) continue;
        d.fading_since = now;
        --steady;
    }
}

void DecalPool::update(double now) {
    std::erase_if(decals_, [&](const Decal& d) { return d.fading_since + fade_seconds_ <= now; });
}

float DecalPool::opacity(const Decal& decal, double now) const {
    if (now <= decal.fading_since) return 1;
    return static_cast<float>(std::clamp(1 - (now - decal.fading_since) / fade_seconds_, 0.0, 1.0));
}

} // namespace window
