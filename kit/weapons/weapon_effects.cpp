// The weapon effects player.
#include "kit/weapons/weapon_effects.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/particle_system.hpp"
#include "kit/weapons/live_instance.hpp"
#include "kit/weapons/object_pool.hpp"
#include "kit/weapons/positional_sound.hpp"

namespace kit {

void WeaponEffect::describe_fields(engine::StructFields<WeaponEffect>& f) {
    f.field("name", &WeaponEffect::name, true)
        .field("template", &WeaponEffect::template_name)
        .field("clip", &WeaponEffect::clip)
        .field("volume", &WeaponEffect::volume)
        .field("lifetime", &WeaponEffect::lifetime);
}

void SurfaceEffect::describe_fields(engine::StructFields<SurfaceEffect>& f) {
    f.field("tag", &SurfaceEffect::tag, true).field("effect", &SurfaceEffect::effect, true);
}

namespace {
// Turns an effect name into something seen and heard at a point. An impact first maps the surface
// tag to a name; play then looks the name up, shows the template instance, restarts the particle
// systems throughout its hierarchy and sounds the clip. Instances are borrowed from a pool when
// there is one, and otherwise made and destroyed after the same lifetime.
void play_particles(engine::Object& object) {
    for (auto* particles : object.get_all<engine::ParticleSystem>())
        particles->play();
    for (engine::Object* child : object.children())
        play_particles(*child);
}
} // namespace

void WeaponEffects::describe(engine::ClassBuilder<WeaponEffects>& c) {
    c.field("effects", &WeaponEffects::effects)
        .field("surfaces", &WeaponEffects::surfaces)
        .field("defaultImpact", &WeaponEffects::defaultImpact);
}

WeaponEffects* WeaponEffects::find(engine::Application& app) { return live_instance<WeaponEffects>(app); }

void WeaponEffects::on_enable() { claim_live_instance(*this); }

void WeaponEffects::on_disable() { release_live_instance(*this); }

void WeaponEffects::on_destroy() { release_live_instance(*this); }

// The first entry with the name wins, so a later duplicate is never reached.
const WeaponEffect* WeaponEffects::effect(std::string_view name) const {
    for (const WeaponEffect& e : effects)
        if (e.name == name) return &e;
    return nullptr;
}

// A tag with no entry falls back to defaultImpact. The returned reference points into this
// component's own data, so it lasts only while the lists stay unchanged.
const std::string& WeaponEffects::impact_effect_for(std::string_view surface_tag) const {
    for (const SurfaceEffect& s : surfaces)
        if (s.tag == surface_tag) return s.effect;
    return defaultImpact;
}

bool WeaponEffects::play(std::string_view name, const engine::Vec3& position, const engine::Vec3& normal) {
    const WeaponEffect* wanted = effect(name);
    if (!wanted) {
        app().log().warning("WeaponEffects on \"" + object().path() + "\" has no effect named \"" + std::string(name) + "\"");
        return false;
    }
    if (!wanted->template_name.empty()) {
        const engine::Quat facing = engine::look_rotation(normal);
        // A pool on the same object is preferred to the one claimed for the whole run.
        ObjectPool* pool = object().get<ObjectPool>();
        if (!pool) pool = ObjectPool::find(app());
        if (pool) {
            engine::Object& shown = pool->take(wanted->template_name, position, facing);
            play_particles(shown);
            // Timed by use, so an instance returned early and taken again is not cut short by this
            // call.
            pool->give_back_after(shown, wanted->lifetime);
        } else {
            engine::Object& shown = app().scenes().instantiate(wanted->template_name, position, facing);
            play_particles(shown);
            app().world().destroy(shown, wanted->lifetime);
        }
    }
    // Reached with or without a template; an empty clip simply plays nothing, and the result is
    // still true.
    play_clip_at_point(app(), wanted->clip, position, {.volume = wanted->volume});
    return true;
}

bool WeaponEffects::impact(const engine::Vec3& position, const engine::Vec3& normal, std::string_view surface_tag) {
    return play(impact_effect_for(surface_tag), position, normal);
}

} // namespace kit
