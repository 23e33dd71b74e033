// What the player has just lived through, kept for the HUD: the hits it took (from where)
// and the marks its own strikes earned (a hit, a headshot, a kill).
#pragma once

#include "engine/math.hpp"

#include <cstdint>
#include <deque>

namespace kit {

enum class StrikeMark { hit, headshot, kill, headshot_kill };

struct TakenHit {
    std::uint64_t serial = 0;
    engine::Vec3 from{0, 0, 0};
    float damage = 0;
    double time = 0;
};

class CombatFeedback {
public:
    // Enough for one frame of a crowd's blows; older ones have faded on screen anyway.
    static constexpr std::size_t kept_hits = 16;

    void took_hit(const engine::Vec3& from, float damage, double time);
    void marked(StrikeMark mark, double time);

    const std::deque<TakenHit>& hits_taken() const { return hits_; }
    std::uint64_t hits_taken_count() const { return hit_serial_; }

    std::uint64_t marks_count() const { return mark_serial_; }
    StrikeMark last_mark() const { return last_mark_; }
    double last_mark_time() const { return last_mark_time_; }

private:
    std::deque<TakenHit> hits_;
    std::uint64_t hit_serial_ = 0;
    std::uint64_t mark_serial_ = 0;
    StrikeMark last_mark_ = StrikeMark::hit;
    double last_mark_time_ = 0;
};

} // namespace kit
