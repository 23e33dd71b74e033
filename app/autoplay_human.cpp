// The human-limited player's eyes, ears and hands.
#include "app/autoplay_human.hpp"

#include "engine/application.hpp"
#include "engine/audio.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/physics/collider.hpp"
#include "game/character_damage.hpp"
#include "kit/npc/ai.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/player/fps_walker.hpp"
#include "kit/weapon_behavior.hpp"
#include "kit/weapons/aim.hpp"
#include "kit/weapons/player_weapons.hpp"
#include "window/mission_controls.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace app {

namespace {

using engine::Vec2;
using engine::Vec3;
using window::DeviceKey;

// Farther than this a zombie is too small to make out.
constexpr float sight_range = 80.0f;
// A sound this near a zombie is taken for its growl or its steps.
constexpr float sound_source_reach = 2.0f;
// The crosshair's half-width: inside it the view is as good as on the point.
constexpr float crosshair_degrees = 0.3f;
// How long after a hit the view turns to where it came from, when nothing else is in view.
constexpr double hit_turn_time = 1.5;
// Keys of the walk, pressed when the way lies within about 67 degrees of theirs.
constexpr float key_threshold = 0.38f;
// The order is that of held_: hold() uses a key's position here as its index there.
constexpr DeviceKey walk_keys[4] = {DeviceKey::w, DeviceKey::a, DeviceKey::s, DeviceKey::d};

Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}

// Zero looks along +z and the angle grows towards +x: (1, 0, 0) gives 90 degrees.
float yaw_of(const Vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

// Positive looks down, as the walker's pitch.
float pitch_of(const Vec3& direction) { return -glm::degrees(std::atan2(direction.y, glm::length(flat(direction)))); }

// Brings an angle into -180 up to, but not including, 180, so that a turn takes the short way: 350
// becomes -10 and -190 becomes 170. fmod keeps the sign of its input, hence the correction for
// negative remainders.
float wrapped(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    return degrees - 180.0f;
}

// Searches depth first and returns the first match, or null. The root's own name is not tested.
const engine::Object* named_child(const engine::Object& root, std::string_view name) {
    for (engine::Object* child : root.children()) {
        if (child->name() == name) return child;
        if (const engine::Object* deeper = named_child(*child, name)) return deeper;
    }
    return nullptr;
}

// The first renderer found decides; a thing without one counts as drawn.
bool drawn(const engine::Object& thing) {
    const auto* skin = thing.get_in_children<engine::MeshRenderer>(true);
    return !skin || skin->enabled();
}

} // namespace

// hands_ refers either to the window's mapping or to this object's own member. The generator's
// seed is altered so that it does not start from the same number the planner was given.
HumanPlayer::HumanPlayer(engine::Application& app, int mode, std::uint64_t seed, window::InputMapping* window_hands)
    : app_(app), planner_(app, mode, seed), hands_(window_hands ? *window_hands : own_hands_), applies_hands_(!window_hands),
      random_(seed ^ 0x9e3779b97f4a7c15ull) {
    // The callback holds this object's address, so a HumanPlayer must stay where it was built and
    // not be copied or moved.
    planner_.set_sight([this](const engine::Object& thing) { return noticed(thing); });
}

void HumanPlayer::before_frame(double step_seconds) {
    const double now = app_.time().unscaled_time();
    look_around(now);
    feel_hits(now);
    release_fire(now);
    if (reload_down_) {
        hands_.key(DeviceKey::r, false);
        reload_down_ = false;
    }

    const std::optional<kit::PlayerCommand> plan = planner_.decide();
    kit::FPSPlayer* player = plan ? planner_.player() : nullptr;
    if (!player) {
        release_everything();
        if (applies_hands_) hands_.apply(app_.input(), step_seconds, false);
        return;
    }

    const Vec3 eye = player->camera().transform().position();
    const auto& target = planner_.target();
    if (target) {
        aim(*target, now, step_seconds);
    } else {
        tracked_ = nullptr;
        if (now - hit_felt_at_ >= reaction_time && now - hit_felt_at_ < hit_turn_time)
            turn_towards(flat(hit_from_ - eye), step_seconds, 1.0f);
        else if (plan->look_at)
            turn_towards(flat(*plan->look_at - eye), step_seconds, 0.5f);
    }

    if (plan->move_towards)
        walk(*plan->move_towards);
    else
        for (const DeviceKey key : walk_keys)
            hold(key, false);

    if (plan->reload && !fire_down_) {
        hands_.key(DeviceKey::r, true);
        reload_down_ = true;
    }

    if (!applies_hands_) return;
    const window::WindowRequests requests = hands_.apply(app_.input(), step_seconds, window::MissionControls::in_play(app_));
    if (requests.change_weapon) {
        window::MissionControls::change_weapon(app_);
        window_calls_.push_back("change_weapon");
    }
}

// Keeps in mind the zombies it sees or hears now, and when it first did.
void HumanPlayer::look_around(double now) {
    const kit::FPSPlayer* player = kit::FPSPlayer::find(app_);
    if (!player) return;
    // Called once per step, since each call moves the listening position and a second one would
    // find nothing new.
    const std::vector<Vec3> sounds = sounds_heard(player->transform().position());
    std::unordered_set<const engine::Object*> alive;
    for (kit::AI* zombie : planner_.live_zombies()) {
        const engine::Object& body = zombie->object();
        alive.insert(&body);
        const bool heard = std::any_of(sounds.begin(), sounds.end(), [&](const Vec3& where) {
            return glm::length(where - zombie->transform().position()) < sound_source_reach;
        });
        // A zombie neither heard nor seen keeps its old last_seen, which is how it ages out of
        // mind.
        if (!heard && !sees(body)) continue;
        auto [entry, added] = sights_.try_emplace(&body, Sight{now, now, false});
        // After a gap longer than memory the sighting starts anew: last seen at 4.0 and again at
        // 5.2, it gets first_seen 5.2, so the reaction time runs again and its next first tap is
        // recorded again.
        if (!added && now - entry->second.last_seen > memory) entry->second = Sight{now, now, false};
        entry->second.last_seen = now;
    }
    // Entries are keyed by address, so those of dead zombies must go before another object can
    // take the same address.
    std::erase_if(sights_, [&](const auto& entry) { return !alive.contains(entry.first); });
}

// Where the sounds played since the last step came from, of those loud enough to hear here.
std::vector<Vec3> HumanPlayer::sounds_heard(const Vec3& here) {
    const auto& played = app_.audio().history();
    // The history drops its oldest half when full: then only the newest sound is surely new.
    std::size_t first = heard_sounds_;
    if (first > played.size()) first = played.empty() ? 0 : played.size() - 1;
    // Moves to the end whatever the distance filter below drops, so a sound too far off now is not
    // heard later on coming nearer.
    heard_sounds_ = played.size();
    std::vector<Vec3> heard;
    for (std::size_t i = first; i < played.size(); ++i)
        if (glm::length(played[i].position - here) < hearing_range) heard.push_back(played[i].position);
    return heard;
}

// One visible point is enough: it must lie inside the camera's view and have a clear line to the
// eye. Neither the objects nor the sightings are changed.
bool HumanPlayer::in_view(const engine::Object& thing) const {
    const kit::FPSPlayer* player = kit::FPSPlayer::find(app_);
    if (!player) return false;
    const engine::Object& camera = player->camera();
    const Vec3 eye = camera.transform().position();
    // Half the view's size at distance 1: tan 30 gives 0.577 high and, times 16:9, 1.026 wide. At
    // 10 ahead, a point may lie 5.8 up or down and 10.3 to either side.
    const float half_height = std::tan(glm::radians(vertical_field_of_view / 2));
    const float half_width = half_height * aspect;
    auto inside = [&](const Vec3& point) {
        const Vec3 offset = point - eye;
        const float ahead = glm::dot(offset, camera.transform().forward());
        // Drops points behind or almost at the eye. The range is measured along the view
        // direction, not in a straight line to the point.
        if (ahead <= 0.1f || ahead > sight_range) return false;
        return std::abs(glm::dot(offset, camera.transform().right())) <= ahead * half_width &&
               std::abs(glm::dot(offset, camera.transform().up())) <= ahead * half_height;
    };
    auto clear = [&](const Vec3& point) {
        const Vec3 offset = point - eye;
        const float range = glm::length(offset);
        // A point at the eye has no direction, and dividing by its range would spoil the ray.
        if (range < 1e-3f) return true;
        // The ray runs half a unit past the point so that it can reach the body around it. Hitting
        // nothing, or a part of the thing itself first, counts as clear.
        const auto hit = kit::first_hit_apart_from(app_.physics_world(), player->object(), eye, offset / range, range + 0.5f,
                                                   engine::LayerMask::everything());
        return !hit || kit::is_part_of(hit->collider->object(), thing);
    };
    std::vector<Vec3> points{thing.transform().position()};
    if (const auto* zombie = thing.get<kit::AI>()) {
        // A zombie is tried at head, body and chest, so one half behind cover can still be seen. A
        // missing chest is left out.
        points = {zombie->head_position(), thing.transform().position() + Vec3(0, 1.0f, 0)};
        if (const engine::Object* chest = named_child(thing, CharacterDamage::chest_name)) points.push_back(chest->transform().position());
    }
    for (const Vec3& point : points)
        if (inside(point) && clear(point)) return true;
    return false;
}

// The cheap renderer test goes first and saves the ray casts for hidden things.
bool HumanPlayer::sees(const engine::Object& thing) const { return drawn(thing) && in_view(thing); }

// A zombie counts once it has been in mind for a reaction time; a drum once it is in view.
bool HumanPlayer::noticed(const engine::Object& thing) const {
    if (!thing.get<kit::AI>()) return sees(thing);
    const auto entry = sights_.find(&thing);
    if (entry == sights_.end()) return false;
    const double now = app_.time().unscaled_time();
    // Seen only at 10.0, a zombie counts from 10.25 until 11.0.
    return now - entry->second.first_seen >= reaction_time && now - entry->second.last_seen <= memory;
}

// Turns the view towards the target plus the current aim error, works out where that leaves the
// view, and taps only if it is close enough and the weapon can fire. Every early return leaves the
// fire button as it was.
void HumanPlayer::aim(const AutoplayPlayer::Target& target, double now, double dt) {
    kit::FPSPlayer* player = planner_.player();
    // A new target draws an error of 2.5 to 5 degrees in a random direction. Losing the target
    // clears tracked_, so returning to it draws again.
    if (target.object != tracked_) {
        tracked_ = target.object;
        const float angle = std::uniform_real_distribution<float>(0, 2 * glm::pi<float>())(random_);
        const float size = first_aim_error * std::uniform_real_distribution<float>(0.5f, 1.0f)(random_);
        aim_error_ = Vec2(std::cos(angle), std::sin(angle)) * size;
    }
    // Shrinks the error to 37 percent every 0.4 seconds: 5 degrees become 1.8, then 0.7. The
    // exponential makes the result independent of the step length.
    aim_error_ *= static_cast<float>(std::exp(-dt / aim_settle_time));

    const Vec3 eye = player->camera().transform().position();
    const Vec3 offset = target.point - eye;
    const float distance = glm::length(offset);
    if (distance < 1e-3f) return;
    const Vec2 error = aim_error_ + steady_error_;
    const Vec3 direction = offset / distance;
    const kit::FPSWalker* walker = player->walker();
    if (!walker) return;
    // Where the view ends up after this step's turn is where the shot leaves.
    const float yaw_before = walker->yaw(), pitch_before = walker->pitch();
    turn_towards(direction, dt, 1.0f);
    // The goal includes the error, so the hand fires when it has reached the point it believes in;
    // the shot can still miss the real one.
    const Vec2 goal(yaw_of(direction) + error.x, pitch_of(direction) + error.y);
    const Vec2 after(yaw_before + last_turn_.x, pitch_before + last_turn_.y);
    const float off = glm::length(Vec2(wrapped(goal.x - after.x), goal.y - after.y));
    // The target's size as an angle: 0.2 at distance 10 allows 1.1 degrees, at 80 only 0.14, which
    // is raised to the crosshair's 0.3.
    const float tolerance = std::max(crosshair_degrees, glm::degrees(std::atan2(target.tolerance, std::max(distance, 0.5f))));
    if (off > tolerance) return;

    const kit::PlayerWeapons* arms = player->weapons();
    const kit::WeaponBehavior* weapon = arms ? arms->current() : nullptr;
    // Checked before tapping, so that no tap is spent while the weapon cannot fire. Melee weapons
    // need no bullets.
    if (!weapon || arms->switching() || weapon->reloading() || (!weapon->is_melee() && weapon->bulletsLeft <= 0)) return;
    // The order matters: the tap is made for drums as well, but only zombies go on to have a
    // reaction time recorded.
    if (!tap_fire(now) || !target.zombie) return;
    if (auto sight = sights_.find(target.object); sight != sights_.end() && !sight->second.fired_at) {
        sight->second.fired_at = true;
        reactions_.push_back(now - sight->second.first_seen);
    }
}

void HumanPlayer::turn_towards(const Vec3& direction, double dt, float limit_scale) {
    // Cleared before the early returns, because aim() adds it to the old view angles and would
    // otherwise count an earlier step's turn.
    last_turn_ = Vec2(0, 0);
    kit::FPSPlayer* player = planner_.player();
    const kit::FPSWalker* walker = player ? player->walker() : nullptr;
    if (!walker || glm::length(direction) < 1e-4f) return;
    // The error belongs to aiming; turning to a hit or a look_at point is exact.
    const Vec2 error = planner_.target() ? aim_error_ + steady_error_ : Vec2(0, 0);
    Vec2 wanted(wrapped(yaw_of(direction) + error.x - walker->yaw()), pitch_of(direction) + error.y - walker->pitch());
    // At 30 steps a second the hand covers 0.4 of the remaining way per step. The limit of 1 stops
    // it overshooting when a step is longer than a twelfth of a second.
    Vec2 move = wanted * std::min(1.0f, hand_speed * static_cast<float>(dt));
    const float most = turn_rate * limit_scale * static_cast<float>(dt);
    // Shortens both axes alike and so keeps the direction. At 30 steps a second the limit is 12
    // degrees: 90 wanted gives 36, cut to 12.
    if (glm::length(move) > most) move *= most / glm::length(move);
    // The mouse moves in whole pixels; what is left over goes into the next step.
    const float degrees_per_pixel = window::InputMapping::mouse_units_per_pixel * walker->lookSensitivity;
    const Vec2 pixels = move / degrees_per_pixel + pixel_remainder_;
    const Vec2 whole(std::round(pixels.x), std::round(pixels.y));
    // A steady 2.4 pixels a step moves 2 and keeps 0.4, then 2.8 moves 3 and keeps -0.2. Without
    // the carry, movements under half a pixel would never happen.
    pixel_remainder_ = pixels - whole;
    // Taken from the whole pixels sent, not from the wanted angle.
    last_turn_ = whole * degrees_per_pixel;
    if (whole != Vec2(0, 0)) hands_.mouse_moved(whole.x, whole.y);
}

void HumanPlayer::walk(const Vec3& point) {
    const kit::FPSPlayer* player = planner_.player();
    const Vec3 way = flat(point - player->transform().position());
    // Close enough counts as arrived. This also keeps a zero-length way from being normalized
    // below.
    if (glm::length(way) < 0.3f) {
        for (const DeviceKey key : walk_keys)
            hold(key, false);
        return;
    }
    Vec3 forward = flat(player->transform().forward());
    // A view straight up or down has no flat direction, so a fixed one stands in.
    forward = glm::length(forward) > 1e-5f ? glm::normalize(forward) : engine::vec3_forward;
    const Vec3 right{forward.z, 0, -forward.x};
    const Vec3 along = glm::normalize(way);
    const float ahead = glm::dot(along, forward), aside = glm::dot(along, right);
    // Both values come from unit vectors: a way 45 degrees to the right gives 0.71 each and holds
    // w and d, one at 80 degrees gives 0.17 ahead and holds d alone. Opposite keys are never down
    // together, and at least one key is.
    hold(DeviceKey::w, ahead > key_threshold);
    hold(DeviceKey::s, ahead < -key_threshold);
    hold(DeviceKey::d, aside > key_threshold);
    hold(DeviceKey::a, aside < -key_threshold);
}

void HumanPlayer::hold(DeviceKey key, bool down) {
    const auto index = static_cast<std::size_t>(std::find(std::begin(walk_keys), std::end(walk_keys), key) - std::begin(walk_keys));
    // Passes on changes only, so it can be called every step. A key outside walk_keys is ignored.
    if (index >= std::size(walk_keys) || held_[index] == down) return;
    held_[index] = down;
    hands_.key(key, down);
}

bool HumanPlayer::tap_fire(double now) {
    // The interval counts from press to press, and the button must have come up since.
    if (fire_down_ || now - fire_pressed_at_ < tap_interval) return false;
    hands_.key(DeviceKey::mouse_left, true);
    fire_down_ = true;
    fire_pressed_at_ = now;
    taps_.push_back(now);
    // Each shot leaves the hand a little off again.
    const float angle = std::uniform_real_distribution<float>(0, 2 * glm::pi<float>())(random_);
    // The square root spreads the error evenly over a disc of 0.4 degrees; without it the draws
    // would crowd the centre. A draw of 0.25 gives 0.2 degrees. This step's turn is already made,
    // so the new error acts from the next one.
    const float size = steady_aim_error * std::sqrt(std::uniform_real_distribution<float>(0, 1)(random_));
    steady_error_ = Vec2(std::cos(angle), std::sin(angle)) * size;
    return true;
}

void HumanPlayer::release_fire(double now) {
    // The button comes up in the first step at least 0.06 seconds after the press, about two steps
    // at 30 a second.
    if (!fire_down_ || now - fire_pressed_at_ < tap_hold) return;
    hands_.key(DeviceKey::mouse_left, false);
    fire_down_ = false;
}

// Walk keys go through hold() so that held_ stays in line with the mapping. Clearing tracked_
// makes the next target start with a fresh aim error.
void HumanPlayer::release_everything() {
    for (const DeviceKey key : walk_keys)
        hold(key, false);
    if (fire_down_) hands_.key(DeviceKey::mouse_left, false);
    if (reload_down_) hands_.key(DeviceKey::r, false);
    fire_down_ = reload_down_ = false;
    tracked_ = nullptr;
}

// A hit shows as a flash at the screen's edge on the side it came from.
void HumanPlayer::feel_hits(double now) {
    const kit::FPSPlayer* player = kit::FPSPlayer::find(app_);
    if (!player) return;
    const kit::CombatFeedback& felt = player->feedback();
    // The running count shows that something new arrived. Of several hits in one step, only the
    // latest sets the direction.
    if (felt.hits_taken_count() == hits_felt_ || felt.hits_taken().empty()) return;
    hits_felt_ = felt.hits_taken_count();
    hit_from_ = felt.hits_taken().back().from + Vec3(0, 1.2f, 0);
    hit_felt_at_ = now;
}

} // namespace app
