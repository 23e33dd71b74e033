// The computer player's choices, one command a frame.
#include "app/autoplay_player.hpp"

#include "engine/application.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/button.hpp"
#include "game/character_damage.hpp"
#include "game/diffuse_bomb.hpp"
#include "game/enemyactive.hpp"
#include "game/explosive_object.hpp"
#include "game/hostage_save.hpp"
#include "game/level_handeling.hpp"
#include "game/player_enter.hpp"
#include "game/soldier_enter.hpp"
#include "kit/npc/ai.hpp"
#include "kit/npc/npc_registry.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/player/fps_walker.hpp"
#include "kit/player/player_command.hpp"
#include "kit/weapon_behavior.hpp"
#include "kit/weapons/aim.hpp"
#include "kit/weapons/player_weapons.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

namespace {

using engine::Vec3;

// Game seconds between two runs of survey(), which walks the whole active scene. The zone and drum
// lists can therefore be this old, so their users check every entry again before relying on it.
constexpr double survey_interval = 0.5;
// Nearest zombies tested for a clear shot each frame; the rest wait until they are nearer.
constexpr std::size_t sight_checks = 8;
// A hidden zombie (one that has not risen yet) is noticed only this close.
constexpr float hidden_notice_range = 3.0f;
// Closer than this, the player backs off while it shoots.
constexpr float personal_space = 2.2f;
// A drum is worth a shot with this many zombies round it, and with the player out of its blast.
constexpr int drum_crowd = 2;
// Measured along the ground from the drum's centre to a zombie.
constexpr float drum_crowd_radius = 4.5f;
// Used twice in drum_worth_a_shot(): as the least distance to the drum itself, and as the distance
// within which a shown and noticed zombie rules out drum shooting altogether.
constexpr float drum_safe_distance = 9.0f;
constexpr float drum_shot_range = 30.0f;
// Seconds one drum may be aimed at before it is given up. The pause that follows lasts five times
// as long, here 15 seconds.
constexpr double drum_patience = 3.0;
// The guide walks the navigation mesh ahead of the player and waits when it gets too far ahead.
constexpr float guide_lead = 2.5f;
// With a gap above this the guide is put back at the player's feet. Between guide_lead and this it
// just stands and waits, so this value has to stay the larger of the two.
constexpr float guide_lost = 5.0f;
// walk_to() does nothing within this distance of its goal. It is also how near the goal the guide
// must be before the player steers for the goal itself.
constexpr float arrival = 0.8f;
// Seconds of hardly moving while walking before walk_to() starts a sidestep, which then lasts for
// sidestep_time.
constexpr double stuck_after = 1.5;
constexpr double sidestep_time = 0.6;
// A zombie this near the defence zone keeps the guard at it.
constexpr float defence_watch_range = 30.0f;
// Long enough for the weapon manager to lower one gun and raise the next.
constexpr double weapon_change_wait = 1.5;

Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}

// Ranges to zombies, drums and zones are compared on the ground plane, so a height difference
// between two object origins does not make something seem farther off. Aiming uses full 3D lengths
// instead.
float flat_distance(const Vec3& a, const Vec3& b) { return glm::length(flat(b - a)); }

// Can be null. live_zombies() takes a zombie without this component for alive.
CharacterDamage* damage_of(const kit::AI& zombie) { return zombie.object().get<CharacterDamage>(); }

// The first mesh renderer found below the zombie decides. A zombie without one counts as shown, so
// a missing model does not make it untouchable.
bool shown(const kit::AI& zombie) {
    const auto* skin = zombie.object().get_in_children<engine::MeshRenderer>(true);
    return !skin || skin->enabled();
}

// A hidden zombie that will rise when the player comes near: it is waited for, not shot.
bool about_to_rise(const kit::AI& zombie) {
    const engine::Object& object = zombie.object();
    // Without this component a hidden zombie is not waited for, and within hidden_notice_range it
    // may be shot while still unseen.
    if (!object.get<enemyactive>()) return false;
    const auto* body = object.get<engine::Rigidbody>();
    if (body && !body->is_kinematic) return true; // risen, and showing itself in a moment
    for (const engine::Collider* trigger : object.get_all<engine::Collider>())
        if (trigger->is_trigger && trigger->enabled()) return true;
    return false;
}

// Depth first, in child order: a child's whole subtree is searched before its next sibling. The
// root's own name is not tested, and null means no match.
engine::Object* find_named_child(engine::Object& root, std::string_view name) {
    for (engine::Object* child : root.children()) {
        if (child->name() == name) return child;
        if (engine::Object* deeper = find_named_child(*child, name)) return deeper;
    }
    return nullptr;
}

// An inactive object cuts off its whole subtree. The callable is passed on as an lvalue rather
// than forwarded, because the same one is used again for each child.
template <class F> void visit_active(engine::Object& object, F&& visit) {
    if (!object.active_in_hierarchy()) return;
    visit(object);
    for (engine::Object* child : object.children())
        visit_active(*child, visit);
}

} // namespace

AutoplayPlayer::AutoplayPlayer(engine::Application& app, int mode, std::uint64_t seed) : app_(app), mode_(mode), random_(seed) {}

// Reads player_ without a check, as feet() and clear_shot() do, so decide() has to find a player
// before they are used.
Vec3 AutoplayPlayer::eye() const { return player_->camera().transform().position(); }

Vec3 AutoplayPlayer::feet() const {
    // Half the capsule's height, corrected for its centre: with a height of 2 and a centre at y 0
    // the feet are 1 below the origin, with the centre at y 0.5 they are 0.5 below. Without a
    // capsule 1 is assumed.
    const auto* capsule = player_->object().get<engine::CapsuleCollider>();
    const float half = capsule ? capsule->height * 0.5f - capsule->center.y : 1.0f;
    return player_->transform().position() - Vec3(0, half, 0);
}

void AutoplayPlayer::before_frame() {
    // With no command the player is not driven at all this frame. Button presses are queued inside
    // decide(), so they still happen.
    if (const auto command = decide()) player_->drive(*command);
}

// The branches below are a priority list: a drum, a zombie in view, one near the defence zone, an
// open objective, the bomb, then any zombie left. The first that applies fills the command. The
// player is looked up anew on each call, so player_ holds good for this frame's decision and not
// longer.
std::optional<kit::PlayerCommand> AutoplayPlayer::decide() {
    // Cleared before the early returns, so target() does not report an old fight in a frame
    // without a command.
    target_.reset();
    player_ = kit::FPSPlayer::find(app_);
    if (!player_ || player_->dead()) return std::nullopt;
    // Has to come before the is_time test: while that is false the method returns early, and the
    // OK button would otherwise never be pressed.
    press_ok_when_shown();
    const auto& state = n_level_handeling::level_handeling::state(app_);
    if (!state.is_time) {
        activity_ = "reading the instructions";
        return std::nullopt;
    }
    change_weapon_when_dry();
    // Runs before defence_zone(), whose result points into zones_. A survey after that would clear
    // the list and leave the pointer dangling.
    if (app_.time().time() >= next_survey_) survey();
    // clear_shot() casts rays into the physics world, so that world is brought in line with the
    // objects' transforms before the first ray of the frame.
    app_.physics_world().sync_transforms();

    kit::PlayerCommand command;
    const std::vector<kit::AI*> zombies = live_zombies();
    const Zone* guarded = defence_zone();
    const std::optional<Vec3> objective = objective_destination();
    // In mode 2 a kill at a count of 0 or less completes the mission at once, so on the way to
    // a zone that can win it the player only fights what comes for it.
    const bool threats_only = mode_ == 2 && objective.has_value() && !guarded;
    // True while an objective is open and the feet are inside a bomb zone. The player then neither
    // walks on nor backs away from zombies, which would take it out of the zone, but it may still
    // shoot.
    const bool defusing = objective && [&] {
        for (const Zone& zone : zones_)
            if (zone.kind == ZoneKind::bomb && inside(zone)) return true;
        return false;
    }();

    if (const auto drum = drum_worth_a_shot(zombies)) {
        activity_ = "shooting a drum";
        engage(*drum, glm::length(*drum - eye()), 0.3f, command);
        target_ = Target{*drum, 0.3f, drum_in_sights_.get(), nullptr};
    } else if (const auto sighting = nearest_visible(zombies, threats_only, guarded)) {
        activity_ = "shooting " + sighting->zombie->object().path();
        // The radius follows the head or chest draw made in aim_point(). At 10 units 0.09 allows
        // an error of about 0.5 degrees and 0.18 about 1 degree.
        const float tolerance = aim_at_head_ ? 0.09f : 0.18f;
        engage(sighting->aim, sighting->distance, tolerance, command);
        target_ = Target{sighting->aim, tolerance, &sighting->zombie->object(), sighting->zombie};
        // Comes after engage(), which sets where to look and whether to fire. This adds only a
        // movement, so the player walks backwards while it goes on shooting.
        if (!defusing) keep_clear_of(zombies, command);
    } else if (kit::AI* raider = guarded ? nearest_to(zombies, guarded->object->transform().position(), defence_watch_range) : nullptr) {
        // Whatever still comes for the defence zone matters more than any other objective.
        activity_ = "heading off " + raider->object().path();
        walk_to(raider->transform().position(), command);
    } else if (objective && !defusing) {
        activity_ = "walking to the objective";
        walk_to(*objective, command);
    } else if (defusing) {
        activity_ = "defusing the bomb";
        // No movement is put into the command, so the player stays where it is inside the zone.
        stand_still();
    } else if (kit::AI* nearest = nearest_to(zombies, feet(), std::numeric_limits<float>::infinity())) {
        // Unlike nearest_visible(), this does not ask whether the zombie was noticed or is in
        // view, so the player also walks towards those it has not seen yet.
        activity_ = "looking for " + nearest->object().path();
        walk_to(nearest->transform().position(), command);
    } else {
        activity_ = "waiting";
        stand_still();
    }
    // Last, because it has to know whether the command fires and may take the shot back in favour
    // of a reload.
    reload_when_needed(command.fire, command);
    return command;
}

bool AutoplayPlayer::noticed(const kit::AI& zombie) const { return noticed(zombie.object()); }

bool AutoplayPlayer::press(std::string_view button_name) {
    engine::Object* object = app_.world().find(button_name);
    if (!object || !engine::pressable(*object)) return false;
    app_.input().queue_press(*object);
    return true;
}

void AutoplayPlayer::press_ok_when_shown() { press("ok_btn"); }

// A gun with nothing loaded and nothing carried is changed for the next one, as a player
// would with the weapon-change button.
void AutoplayPlayer::change_weapon_when_dry() {
    const kit::PlayerWeapons* arms = player_->weapons();
    const kit::WeaponBehavior* weapon = arms ? arms->current() : nullptr;
    // The gun must be empty in the clip and in reserve. With reserve ammunition left,
    // reload_when_needed() deals with it instead, and during a switch the current weapon is about
    // to change anyway.
    if (!weapon || arms->switching() || weapon->is_melee() || weapon->bulletsLeft > 0 || weapon->ammo > 0) return;
    if (app_.time().time() < next_weapon_change_) return;
    // The wait starts only when a press was queued, so while the button is hidden the next frame
    // tries again.
    if (press("gun_change")) next_weapon_change_ = app_.time().time() + weapon_change_wait;
}

// Objective zones and drums of the level in play; the level content only switches on once.
void AutoplayPlayer::survey() {
    next_survey_ = app_.time().time() + survey_interval;
    // Both lists are rebuilt from nothing, which drops objects that were switched off or destroyed
    // since the last survey. The entries are object references, so one destroyed in between is
    // found by a null get().
    zones_.clear();
    drums_.clear();
    for (engine::Object* root : app_.world().roots())
        visit_active(*root, [&](engine::Object& object) {
            // The tests are independent: an object with two of these components is entered as two
            // zones.
            if (object.get<hostage_save>()) zones_.push_back({ZoneKind::hostage, object});
            if (object.get<player_enter>()) zones_.push_back({ZoneKind::exit, object});
            if (object.get<diffuse_bomb>()) zones_.push_back({ZoneKind::bomb, object});
            if (object.get<soldier_enter>()) zones_.push_back({ZoneKind::defence, object});
            if (const auto* drum = object.get<ExplosiveObject>(); drum && !drum->is_detonated()) drums_.push_back(object);
        });
}

std::vector<kit::AI*> AutoplayPlayer::live_zombies() const {
    std::vector<kit::AI*> alive;
    // Left out are zombies that are inactive, about to be destroyed, or without hit points. The
    // registry's order is kept, so the result is not sorted by distance.
    for (kit::AI* zombie : kit::NPCRegistry::of(app_).faction(kit::faction_zombies)) {
        if (!zombie->object().active_in_hierarchy() || zombie->object().destroy_requested()) continue;
        const CharacterDamage* health = damage_of(*zombie);
        if (health && health->hitPoints <= 0) continue;
        alive.push_back(zombie);
    }
    return alive;
}

Vec3 AutoplayPlayer::aim_point(kit::AI& zombie) {
    // Head or chest is drawn once when the aim moves to another zombie and then kept. A draw on
    // every frame would make the aim jump between the two. Calling this therefore changes
    // aimed_zombie_, which nearest_visible() has to allow for.
    if (aimed_zombie_.get() != &zombie.object()) {
        aimed_zombie_ = zombie.object();
        aim_at_head_ = std::uniform_real_distribution<float>(0, 1)(random_) < head_aim_chance;
    }
    // The draw can say head while the zombie is still too far off. The chest is aimed at until it
    // comes within headshot_range, then the aim moves up.
    const bool head = aim_at_head_ && glm::length(zombie.head_position() - eye()) < headshot_range;
    if (head) return zombie.head_position();
    // Without a chest object the aim goes 1.2 units above the zombie's origin.
    if (engine::Object* chest = find_named_child(zombie.object(), CharacterDamage::chest_name)) return chest->transform().position();
    return zombie.transform().position() + Vec3(0, 1.2f, 0);
}

bool AutoplayPlayer::clear_shot(const Vec3& point, const engine::Object& target) const {
    // Without a weapon in hand there is no range limit, and all layers can block the ray.
    const kit::WeaponBehavior* weapon = player_->weapons() ? player_->weapons()->current() : nullptr;
    const engine::LayerMask mask = weapon ? weapon->hitMask : engine::LayerMask::everything();
    const Vec3 offset = point - eye();
    const float range = glm::length(offset);
    // A point at the eye gives no direction, and dividing by this length below would fail.
    if (range < 1e-3f) return true;
    if (weapon && range > weapon->range) return false;
    // The ray skips the player's own colliders and runs 0.5 past the point, since the aim point
    // need not lie on a collider's surface. The shot is clear only if the first thing hit belongs
    // to the target; hitting nothing is not enough.
    const auto hit = kit::first_hit_apart_from(app_.physics_world(), player_->object(), eye(), offset / range, range + 0.5f, mask);
    return hit && kit::is_part_of(hit->collider->object(), target);
}

kit::AI* AutoplayPlayer::nearest_to(const std::vector<kit::AI*>& zombies, const Vec3& point, float within) const {
    kit::AI* nearest = nullptr;
    // The limit is the first distance to beat, so a zombie exactly at it is not taken, and of two
    // equally near ones the earlier in the list wins.
    float best = within;
    for (kit::AI* zombie : zombies) {
        const float d = flat_distance(point, zombie->transform().position());
        if (d < best) {
            best = d;
            nearest = zombie;
        }
    }
    return nearest;
}

std::optional<AutoplayPlayer::Sighting> AutoplayPlayer::nearest_visible(const std::vector<kit::AI*>& zombies, bool threats_only,
                                                                        const Zone* guarded) {
    // Works in three passes: filter and rank the zombies, then try to stay with the one already
    // aimed at, then test the nearest few for a clear shot.
    std::vector<std::pair<float, kit::AI*>> by_distance;
    for (kit::AI* zombie : zombies) {
        const float d = flat_distance(feet(), zombie->transform().position());
        if (!noticed(*zombie)) continue;
        // On the way to an objective a zombie at 4 units counts only if it hunts the player; at 2
        // units it counts either way, and at 6 not at all.
        if (threats_only && !(d < objective_threat_range && zombie->hunting_player()) && d > close_threat_range) continue;
        if (!shown(*zombie) && (d > hidden_notice_range || about_to_rise(*zombie))) continue;
        // A guard shoots first at whatever is nearest to the zone it holds.
        const float rank = guarded ? flat_distance(guarded->object->transform().position(), zombie->transform().position()) : d;
        by_distance.emplace_back(rank, zombie);
    }
    // Compares distances alone. The default order of a pair would fall back on comparing pointers
    // when two distances are equal.
    std::sort(by_distance.begin(), by_distance.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The zombie already in the sights is kept while it stays in view, so the aim does not wander.
    if (kit::AI* current = aimed_zombie_.get() ? aimed_zombie_->get<kit::AI>() : nullptr) {
        // The current zombie is kept while it ranks at most 3 units behind the best one: with the
        // best at 4, one at 6.5 is kept and one at 7.5 gives way.
        for (const auto& [d, zombie] : by_distance)
            if (zombie == current && d <= by_distance.front().first + 3.0f) {
                const Vec3 aim = aim_point(*zombie);
                if (clear_shot(aim, zombie->object())) return Sighting{zombie, aim, glm::length(aim - eye())};
            }
    }
    for (std::size_t i = 0; i < by_distance.size() && i < sight_checks; ++i) {
        kit::AI* zombie = by_distance[i].second;
        // Has to be read before aim_point(), which makes this zombie the aimed one.
        const bool was_aimed = aimed_zombie_.get() == &zombie->object();
        const Vec3 aim = aim_point(*zombie);
        if (clear_shot(aim, zombie->object())) return Sighting{zombie, aim, glm::length(aim - eye())};
        // The chest may show where the head does not.
        if (engine::Object* chest = find_named_child(zombie->object(), CharacterDamage::chest_name))
            if (clear_shot(chest->transform().position(), zombie->object()))
                return Sighting{zombie, chest->transform().position(), glm::length(chest->transform().position() - eye())};
        // A zombie tried in vain is forgotten again. Otherwise it would pass for the one in the
        // sights on the next frame and be preferred.
        if (!was_aimed) aimed_zombie_ = {};
    }
    return std::nullopt;
}

std::optional<Vec3> AutoplayPlayer::drum_worth_a_shot(const std::vector<kit::AI*>& zombies) {
    const double now = app_.time().time();
    // Zombies at arm's length come first.
    for (kit::AI* zombie : zombies)
        if (shown(*zombie) && noticed(*zombie) && flat_distance(feet(), zombie->transform().position()) < drum_safe_distance)
            return std::nullopt;
    for (const auto& ref : drums_) {
        engine::Object* drum = ref.get();
        // The list comes from the last survey, so the drum may have been destroyed, switched off
        // or set off since then.
        if (!drum || !drum->active_in_hierarchy()) continue;
        const auto* blast = drum->get<ExplosiveObject>();
        if (!blast || blast->is_detonated()) continue;
        if (drum == given_up_drum_.get() && now < drum_given_up_until_) continue;
        const Vec3 centre = drum->transform().position();
        const float d = flat_distance(feet(), centre);
        // A blast wider than usual pushes the limit out: a radius of 8 asks for 10 units, a radius
        // of 5 stays at the general 9.
        if (d < std::max(drum_safe_distance, blast->radius + 2) || d > drum_shot_range) continue;
        const auto crowd = std::count_if(zombies.begin(), zombies.end(), [&](kit::AI* z) {
            return shown(*z) && noticed(*z) && flat_distance(z->transform().position(), centre) < drum_crowd_radius;
        });
        // The ray test stands last, so it is cast only for a drum that already has its crowd and
        // has been noticed.
        if (crowd < drum_crowd || !noticed(*drum) || !clear_shot(centre, *drum)) continue;
        // The crowd round a drum soaks up the shots meant for it: after a while it is left be.
        if (drum != drum_in_sights_.get()) {
            drum_in_sights_ = *drum;
            drum_aimed_since_ = now;
        } else if (now - drum_aimed_since_ > drum_patience) {
            given_up_drum_ = *drum;
            drum_given_up_until_ = now + drum_patience * 5;
            // Cleared so that the drum gets its full patience again if it is picked after the
            // pause.
            drum_in_sights_ = {};
            continue;
        }
        return centre;
    }
    return std::nullopt;
}

// The zone to walk to now: the nearest one the kill count lets complete.
std::optional<Vec3> AutoplayPlayer::objective_destination() const {
    const int remaining = n_level_handeling::level_handeling::state(app_).i_totSoldier;
    std::optional<Vec3> best;
    float best_distance = 0;
    for (const Zone& zone : zones_) {
        engine::Object* object = zone.object.get();
        if (!object || !object->active_in_hierarchy()) continue;
        bool open = false;
        switch (zone.kind) {
        case ZoneKind::hostage:
        case ZoneKind::bomb:
            open = remaining <= 0;
            break;
        case ZoneKind::exit: {
            const auto* trigger = object->get<engine::CapsuleCollider>();
            open = remaining == 0 && (!trigger || trigger->enabled());
            break;
        }
        case ZoneKind::defence:
            break;
        }
        if (!open) continue;
        const Vec3 centre = object->transform().position();
        const float d = flat_distance(feet(), centre);
        if (!best || d < best_distance) {
            best = centre;
            best_distance = d;
        }
    }
    return best;
}

// The first active defence zone, or null. The pointer goes into zones_ and is good until the next
// survey().
const AutoplayPlayer::Zone* AutoplayPlayer::defence_zone() const {
    for (const Zone& zone : zones_)
        if (zone.kind == ZoneKind::defence && zone.object.get() && zone.object->active_in_hierarchy()) return &zone;
    return nullptr;
}

bool AutoplayPlayer::inside(const Zone& zone) const {
    engine::Object* object = zone.object.get();
    if (!object) return false;
    const auto* box = object->get<engine::BoxCollider>();
    // The test is made in the zone's own space, so a rotated zone works too. Height is not
    // compared.
    const Vec3 local = object->transform().inverse_transform_point(feet() + Vec3(0, 0.5f, 0));
    if (!box) return flat_distance(feet(), object->transform().position()) < 1.0f;
    // The sides are drawn in by 0.5 so the player is well inside before it stops: a box 4 wide
    // counts as entered within 1.5 of its centre.
    const Vec3 half = box->size * 0.5f - Vec3(0.5f, 0, 0.5f);
    const Vec3 d = glm::abs(local - box->center);
    return d.x < half.x && d.z < half.z;
}

// Puts at most one frame's turn into the command and reports the angle still missing after it.
// engage() uses that remainder to hold its fire.
void AutoplayPlayer::turn_towards(const Vec3& point, kit::PlayerCommand& command, float& error_degrees) const {
    const Vec3 from = eye();
    const Vec3 wanted = point - from;
    if (glm::length(wanted) < 1e-4f) {
        error_degrees = 0;
        return;
    }
    const Vec3 goal = glm::normalize(wanted);
    const Vec3 facing = glm::normalize(player_->camera().transform().forward());
    // Rounding can take the dot product of two unit vectors just past 1, for which acos gives no
    // number.
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(facing, goal), -1.0f, 1.0f)));
    // At 1/60 s a frame this is 9 degrees, so a target 30 degrees off leaves 21 after it. Frames
    // shorter than 1/120 s still turn 4.5 degrees.
    const float step = turn_rate * std::max(app_.time().delta_time(), 1.0f / 120.0f);
    if (angle <= step) {
        command.look_at = point;
        error_degrees = 0;
        return;
    }
    Vec3 axis = glm::cross(facing, goal);
    // Facing exactly away from the goal leaves the cross product empty, so the turn is made about
    // the vertical.
    if (glm::length(axis) < 1e-5f) axis = engine::vec3_up;
    const Vec3 turned = glm::angleAxis(glm::radians(step), glm::normalize(axis)) * facing;
    command.look_at = from + turned * 10.0f;
    error_degrees = angle - step;
}

void AutoplayPlayer::engage(const Vec3& point, float distance, float tolerance_radius, kit::PlayerCommand& command) {
    stand_still();
    float error = 0;
    turn_towards(point, command, error);
    // The angle the target's radius fills at this distance: 0.18 at 6 units is about 1.7 degrees.
    // Distances under 0.5 count as 0.5.
    const float tolerance = glm::degrees(std::atan2(tolerance_radius, std::max(distance, 0.5f)));
    if (error <= tolerance) command.fire = true;
}

void AutoplayPlayer::keep_clear_of(const std::vector<kit::AI*>& zombies, kit::PlayerCommand& command) const {
    Vec3 away{0, 0, 0};
    for (kit::AI* zombie : zombies) {
        const Vec3 offset = flat(feet() - zombie->transform().position());
        const float d = glm::length(offset);
        // Nearer zombies push harder: one at 1.2 units weighs 1.0, one at 2.0 weighs 0.2. One at
        // the very same spot is skipped, as it gives no direction.
        if (d < personal_space && d > 1e-3f) away += offset / d * (personal_space - d);
    }
    // Zombies on opposite sides can cancel out. The player then holds its ground, since there is
    // no direction to normalise.
    if (glm::length(away) < 1e-3f) return;
    // Backing off along the way it came keeps it on open ground.
    command.move_towards = feet() + glm::normalize(away) * 2.0f;
}

void AutoplayPlayer::stand_still() {
    // Forgetting the goal makes the next walk_to() set the destination again, even when it is the
    // same place. guide_ is read directly here so that standing still does not create a guide.
    guide_goal_.reset();
    engine::Object* object = guide_.get();
    engine::NavMeshAgent* agent = object ? object->get<engine::NavMeshAgent>() : nullptr;
    if (agent && agent->is_on_nav_mesh() && !agent->is_stopped()) agent->stop();
}

engine::NavMeshAgent* AutoplayPlayer::guide() {
    // Created on first use and again whenever the old one is gone. Callers have to check for null
    // and for is_on_nav_mesh() before they steer it.
    if (engine::Object* object = guide_.get()) return object->get<engine::NavMeshAgent>();
    if (!player_) return nullptr;
    engine::Object& object = app_.world().create("autoplay_guide");
    object.transform().set_position(feet());
    auto& agent = object.add<engine::NavMeshAgent>();
    const auto* walker = player_->walker();
    // A tenth faster than the player, so the guide can get ahead and be followed: 4.4 for a walk
    // speed of 4.
    agent.speed = (walker ? walker->walkSpeed : 4.0f) * 1.1f;
    agent.acceleration = 40;
    agent.angular_speed = 0;
    agent.radius = 0.3f;
    agent.stopping_distance = 0.2f;
    guide_ = object;
    return &agent;
}

void AutoplayPlayer::walk_to(const Vec3& goal, kit::PlayerCommand& command) {
    const Vec3 here = feet();
    const double now = app_.time().time();
    if (flat_distance(here, goal) < arrival) return;

    // Stuck against something the mesh does not know about: step aside for a moment.
    if (glm::length(flat(player_->transform().position() - last_position_)) > 0.02f)
        stuck_since_ = -1;
    else if (stuck_since_ < 0)
        stuck_since_ = now;
    // Updated on each call that gets this far, so the test above measures the movement since the
    // previous one. A stuck_since_ of -1 means the player is moving.
    last_position_ = player_->transform().position();
    if (stuck_since_ >= 0 && now - stuck_since_ > stuck_after) {
        stuck_since_ = -1;
        sidestep_until_ = now + sidestep_time;
        sidestep_ = std::uniform_int_distribution<int>(0, 1)(random_) ? 1.0f : -1.0f;
        // The guide restarts from the player's feet, so its path begins where the player really
        // is.
        if (engine::NavMeshAgent* agent = guide(); agent && agent->is_on_nav_mesh()) agent->warp(here);
    }

    // Without a guide on the mesh the player heads straight for the goal.
    Vec3 towards = goal;
    engine::NavMeshAgent* agent = guide();
    if (agent && agent->is_on_nav_mesh()) {
        // A new path is asked for only once the goal has moved by more than 1 unit, not for each
        // small step of a walking zombie. A refused destination is not remembered, so it is tried
        // again next frame.
        if (!guide_goal_ || flat_distance(*guide_goal_, goal) > 1.0f) {
            if (agent->set_destination(goal)) guide_goal_ = goal;
        }
        const Vec3 lead = agent->transform().position();
        const float gap = flat_distance(here, lead);
        if (gap > guide_lost) {
            agent->warp(here);
        } else if (gap > guide_lead) {
            if (!agent->is_stopped()) agent->stop();
        } else if (agent->is_stopped()) {
            agent->resume();
        }
        // The player follows the guide until it has all but caught up with it and the guide is at
        // the goal; then it takes the last stretch directly.
        if (gap > 0.3f || flat_distance(lead, goal) > arrival) towards = lead;
    }
    if (now < sidestep_until_) {
        // The small offset keeps normalize() from getting a zero vector. Below, the direction is
        // turned by a right angle, so heading along +z leads to +x or, with sidestep_ at -1, to
        // -x.
        const Vec3 ahead = glm::normalize(flat(towards - here) + Vec3(1e-4f, 0, 0));
        towards = here + Vec3(ahead.z, 0, -ahead.x) * sidestep_ * 2.0f;
    }
    command.move_towards = towards;
    float error = 0;
    const Vec3 look = flat(towards - here);
    // Looks level along the way. Very short steps leave the view alone, as their direction says
    // little.
    if (glm::length(look) > 0.2f) turn_towards(eye() + glm::normalize(look) * 10.0f, command, error);
}

void AutoplayPlayer::reload_when_needed(bool in_fight, kit::PlayerCommand& command) const {
    const kit::PlayerWeapons* arms = player_->weapons();
    const kit::WeaponBehavior* weapon = arms ? arms->current() : nullptr;
    if (!weapon || weapon->is_melee() || weapon->reloading() || weapon->ammo <= 0) return;
    // An empty clip is refilled even in a fight. Otherwise it is topped up below half: with 30 to
    // a clip at 14 rounds, but not at 15. Firing is taken back, so one command does not ask for
    // both.
    if (weapon->bulletsLeft <= 0 || (!in_fight && weapon->bulletsLeft < weapon->bulletsPerClip / 2)) {
        command.reload = true;
        command.fire = false;
    }
}

} // namespace app
