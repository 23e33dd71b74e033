// The shooter's HUD feedback, written into the mission canvas's widgets every frame.
#include "kit/player/player_hud.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "kit/npc/ai.hpp"
#include "kit/npc/npc_registry.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/weapon_behavior.hpp"
#include "kit/weapons/aim.hpp"
#include "kit/weapons/live_instance.hpp"
#include "kit/weapons/player_weapons.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit {

namespace {

// Reads the player, its current weapon and its combat feedback each frame and writes them into
// whichever widgets are assigned. update finds the live player and passes it, the weapon and the
// game time to one show method per part of the display; without a player it hides the crosshair,
// warnings and markers instead. The HUD changes nothing on the player or weapon. Flashes and
// markers are worked out afresh from the age of recorded events, so no timers are kept here.
constexpr double low_health_pulse_seconds = 0.8;
// A hit from right on top of the player has no side; every edge shows it this much.
constexpr float sideless_hit_share = 0.5f;

// Null when the reference is unset or its object has no such component, which makes each widget
// optional for the callers.
template <class T> T* widget(const engine::ObjectRef& ref) { return ref ? ref->get<T>() : nullptr; }

void show(const engine::ObjectRef& ref, bool shown) {
    if (ref && ref->active_self() != shown) ref->set_active(shown);
}

// Fainter than this is not worth drawing; it also keeps rounding from lighting an edge.
constexpr float faintest_shown = 0.01f;

// Also switches the object off when the alpha is too low, so callers need no separate call to hide
// it.
void set_alpha(const engine::ObjectRef& ref, float alpha) {
    show(ref, alpha > faintest_shown);
    if (auto* image = widget<engine::Image>(ref)) image->color.a = std::clamp(alpha, 0.0f, 1.0f);
}

engine::Vec3 flat(engine::Vec3 v) {
    v.y = 0;
    const float length = glm::length(v);
    // A zero vector means there is no horizontal direction, and show_hits_taken tests for exactly
    // that.
    return length > 1e-4f ? v / length : engine::Vec3{0, 0, 0};
}

} // namespace

void PlayerHUD::describe(engine::ClassBuilder<PlayerHUD>& c) {
    using H = PlayerHUD;
    c.field("crosshair", &H::crosshair)
        .field("crosshairMinGap", &H::crosshairMinGap)
        .field("crosshairTickLength", &H::crosshairTickLength)
        .field("viewFieldOfView", &H::viewFieldOfView)
        .field("crosshairColor", &H::crosshairColor)
        .field("crosshairEnemyColor", &H::crosshairEnemyColor)
        .field("healthBar", &H::healthBar)
        .field("healthText", &H::healthText)
        .field("lowHealthWarning", &H::lowHealthWarning)
        .field("lowHealthFraction", &H::lowHealthFraction)
        .field("healthColor", &H::healthColor)
        .field("lowHealthColor", &H::lowHealthColor)
        .field("hitFlashFront", &H::hitFlashFront)
        .field("hitFlashBack", &H::hitFlashBack)
        .field("hitFlashLeft", &H::hitFlashLeft)
        .field("hitFlashRight", &H::hitFlashRight)
        .field("hitFlashTime", &H::hitFlashTime)
        .field("ammoText", &H::ammoText)
        .field("reloadBar", &H::reloadBar)
        .field("hitMarker", &H::hitMarker)
        .field("hitMarkerTime", &H::hitMarkerTime)
        .field("hitMarkerSprite", &H::hitMarkerSprite)
        .field("headshotMarkerSprite", &H::headshotMarkerSprite)
        .field("killMarkerSprite", &H::killMarkerSprite)
        .field("headshotKillMarkerSprite", &H::headshotKillMarkerSprite);
}

std::string ammunition_text(const WeaponBehavior& weapon) {
    if (weapon.is_melee()) return "MELEE";
    return std::to_string(weapon.bulletsLeft) + " / " + std::to_string(weapon.ammo);
}

PlayerHUD* PlayerHUD::find(engine::Application& app) { return live_instance<PlayerHUD>(app); }

// A value of zero or less leaves the current setting alone, so either one can be updated by itself
// and the crosshair scale keeps usable inputs.
void PlayerHUD::set_view(float vertical_fov_degrees, float canvas_height_units) {
    if (vertical_fov_degrees > 0) viewFieldOfView = vertical_fov_degrees;
    if (canvas_height_units > 0) view_height_units_ = canvas_height_units;
}

void PlayerHUD::on_enable() { claim_live_instance(*this); }

void PlayerHUD::on_disable() { release_live_instance(*this); }

void PlayerHUD::on_destroy() { release_live_instance(*this); }

// Fills the widgets straight away, so they do not keep the scene's own contents until the first
// regular update.
void PlayerHUD::start() { update(); }

void PlayerHUD::update() {
    FPSPlayer* player = FPSPlayer::find(app());
    if (!player) {
        hide_all();
        return;
    }
    const double now = app().time().time();
    const PlayerWeapons* arms = player->weapons();
    // May be null when the player has no weapons component or no current weapon; the methods below
    // accept that.
    const WeaponBehavior* weapon = arms ? arms->current() : nullptr;
    show_crosshair(*player, weapon);
    show_health(*player, now);
    show_hits_taken(*player, now);
    show_ammunition(weapon, now);
    show_hit_marker(*player, now);
}

void PlayerHUD::hide_all() {
    over_enemy_ = false;
    // The health bar and the texts are not in this list and keep what they last showed.
    for (const engine::ObjectRef* ref :
         {&crosshair, &lowHealthWarning, &hitFlashFront, &hitFlashBack, &hitFlashLeft, &hitFlashRight, &reloadBar, &hitMarker})
        show(*ref, false);
}

void PlayerHUD::show_crosshair(const FPSPlayer& player, const WeaponBehavior* weapon) {
    // Worked out before the early return, so over_enemy_ stays current even with no crosshair
    // assigned.
    over_enemy_ = weapon && !player.dead() && aims_at_enemy(player, *weapon);
    show(crosshair, weapon && !player.dead());
    if (!crosshair || !weapon) return;
    // The limit keeps the tangent below well away from 90 degrees, where it would grow without
    // bound.
    const float spread = weapon->is_melee() ? 0.0f : std::clamp(weapon->spread, 0.0f, 60.0f);
    const float half_view = glm::radians(std::clamp(viewFieldOfView, 10.0f, 170.0f) / 2);
    // Canvas units per unit of tangent at the screen centre. For a view of 60 degrees and a height
    // of 1080 this is 540 / 0.577, about 935, so a spread of 2 degrees adds about 33 units to the
    // gap.
    const float units_per_tan = (view_height_units_ / 2) / std::tan(half_view);
    const float gap = crosshairMinGap + units_per_tan * std::tan(glm::radians(spread));
    // The rectangle spans both sides of the centre, hence twice the gap plus one tick.
    if (auto* rect = crosshair->get<engine::RectTransform>()) rect->size = engine::Vec2{2 * (gap + crosshairTickLength)};
    const engine::Color colour = over_enemy_ ? crosshairEnemyColor : crosshairColor;
    for (engine::Object* tick : crosshair->children())
        if (auto* image = tick->get<engine::Image>()) image->color = colour;
}

bool PlayerHUD::aims_at_enemy(const FPSPlayer& player, const WeaponBehavior& weapon) const {
    const engine::Transform& view = weapon.aim().transform();
    // Uses the weapon's own aim, range and mask, so an enemy beyond its reach does not colour the
    // crosshair.
    const auto hit =
        first_hit_apart_from(app().physics_world(), player.object(), view.position(), view.forward(), weapon.range, weapon.hitMask);
    if (!hit) return false;
    // The collider may belong to a child object such as a limb, so the brain is searched for up
    // the hierarchy.
    const AI* npc = hit->collider->object().get_in_parent<AI>();
    // A body can keep its colliders after its brain has left the registry, and it then no longer
    // counts as an enemy.
    return npc && npc->factionNum != faction_player_side && NPCRegistry::of(app()).contains(*npc);
}

void PlayerHUD::show_health(const FPSPlayer& player, double) {
    // At least 1, so a maximum of zero cannot cause a division by zero.
    const float full = std::max(1.0f, player.maximumHitPoints);
    const float share = std::clamp(player.hitPoints / full, 0.0f, 1.0f);
    const bool low = !player.dead() && share <= lowHealthFraction;
    if (auto* bar = widget<engine::Image>(healthBar)) {
        bar->set_fill_amount(share);
        bar->color = low ? lowHealthColor : healthColor;
    }
    // Rounded up, so 0.4 points read as 1 and a living player is never shown at 0.
    if (auto* text = widget<engine::Text>(healthText)) text->text = std::to_string(static_cast<int>(std::ceil(player.hitPoints)));
    if (!low) {
        show(lowHealthWarning, false);
        return;
    }
    // The pulse runs on real time, so it still beats through slow motion.
    const double phase = std::fmod(app().time().unscaled_time(), low_health_pulse_seconds) / low_health_pulse_seconds;
    // Starts at 0, reaches 1 halfway through the 0.8 seconds and returns to 0, which moves the
    // alpha below between 0.45 and 0.85.
    const float pulse = 0.5f - 0.5f * static_cast<float>(std::cos(2 * std::numbers::pi * phase));
    set_alpha(lowHealthWarning, 0.45f + 0.4f * pulse);
}

void PlayerHUD::show_hits_taken(const FPSPlayer& player, double now) {
    // Each edge keeps the strongest value among the recent hits, not their sum, so a crowd of
    // weak, old hits does not add up to a bright flash.
    float front = 0, back = 0, left = 0, right = 0;
    const engine::Transform& view = player.camera().transform();
    const engine::Vec3 ahead = flat(view.forward());
    const engine::Vec3 aside = flat(view.right());
    for (const TakenHit& hit : player.feedback().hits_taken()) {
        const double age = now - hit.time;
        // This also rejects everything when hitFlashTime is zero, so the division below has a
        // positive divisor.
        if (age < 0 || age >= hitFlashTime) continue;
        const float fade = 1.0f - static_cast<float>(age / hitFlashTime);
        const engine::Vec3 towards = flat(hit.from - view.position());
        // With no side to point to, the hit lights the four edges equally, at half strength.
        if (towards == engine::Vec3{0, 0, 0}) {
            front = std::max(front, sideless_hit_share * fade);
            back = std::max(back, sideless_hit_share * fade);
            left = std::max(left, sideless_hit_share * fade);
            right = std::max(right, sideless_hit_share * fade);
            continue;
        }
        // A hit from ahead and to the right at 45 degrees gives about 0.71 on both axes, so the
        // front and right edges share it. One from straight behind gives -1 here and lights the
        // back edge alone.
        const float along = glm::dot(towards, ahead);
        const float across = glm::dot(towards, aside);
        front = std::max(front, std::max(0.0f, along) * fade);
        back = std::max(back, std::max(0.0f, -along) * fade);
        right = std::max(right, std::max(0.0f, across) * fade);
        left = std::max(left, std::max(0.0f, -across) * fade);
    }
    set_alpha(hitFlashFront, front);
    set_alpha(hitFlashBack, back);
    set_alpha(hitFlashLeft, left);
    set_alpha(hitFlashRight, right);
}

void PlayerHUD::show_ammunition(const WeaponBehavior* weapon, double now) {
    if (auto* text = widget<engine::Text>(ammoText)) text->text = weapon ? ammunition_text(*weapon) : "";
    const bool reloading = weapon && weapon->reloading();
    show(reloadBar, reloading);
    // The fill is written only during a reload, since reload_progress is asked of a weapon that
    // must exist.
    if (auto* bar = widget<engine::Image>(reloadBar); bar && reloading) bar->set_fill_amount(weapon->reload_progress(now));
}

void PlayerHUD::show_hit_marker(const FPSPlayer& player, double now) {
    const CombatFeedback& feedback = player.feedback();
    const double age = now - feedback.last_mark_time();
    // The count is checked because last_mark_time starts at 0, which would look like a fresh mark
    // in the first moments of the game.
    if (feedback.marks_count() == 0 || age < 0 || age >= hitMarkerTime) {
        show(hitMarker, false);
        return;
    }
    if (auto* image = widget<engine::Image>(hitMarker)) image->sprite = marker_sprite(feedback.last_mark());
    // Fades from 1 to 0.4 over the marker's time, passing 0.7 at the halfway point, and then the
    // check above hides it at once.
    set_alpha(hitMarker, 1.0f - 0.6f * static_cast<float>(age / hitMarkerTime));
}

const std::string& PlayerHUD::marker_sprite(StrikeMark mark) const {
    switch (mark) {
    case StrikeMark::hit:
        return hitMarkerSprite;
    case StrikeMark::headshot:
        return headshotMarkerSprite;
    case StrikeMark::kill:
        return killMarkerSprite;
    case StrikeMark::headshot_kill:
        return headshotKillMarkerSprite;
    }
    // Reached only by a value outside the named marks, which then shows the plain hit sprite.
    return hitMarkerSprite;
}

} // namespace kit
