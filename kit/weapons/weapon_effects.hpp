// Plays named effects at a point: a template instance from the pool whose particle systems
// play, and a positional sound. Impacts pick their effect by the tag of what was struck.
#pragma once

#include "engine/object.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct WeaponEffect {
    static constexpr std::string_view type_name = "WeaponEffect";
    static void describe_fields(engine::StructFields<WeaponEffect>& f);
    std::string name;
    std::string template_name; // may be empty: a sound only
    std::string clip;          // may be empty: a sight only
    float volume = 1;
    float lifetime = 1; // seconds before the instance goes back to the pool
};

struct SurfaceEffect {
    static constexpr std::string_view type_name = "SurfaceEffect";
    static void describe_fields(engine::StructFields<SurfaceEffect>& f);
    std::string tag;
    std::string effect;
};

class WeaponEffects : public engine::Component {
public:
    static constexpr std::string_view type_name = "WeaponEffects";
    static void describe(engine::ClassBuilder<WeaponEffects>& c);

    std::vector<WeaponEffect> effects;
    std::vector<SurfaceEffect> surfaces;
    std::string defaultImpact = "impact";

    // The effects player of the running scene, or nullptr.
    static WeaponEffects* find(engine::Application& app);

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    // False, with a warning naming it, for an effect this player does not know.
    bool play(std::string_view effect, const engine::Vec3& position, const engine::Vec3& normal = engine::vec3_up);
    bool impact(const engine::Vec3& position, const engine::Vec3& normal, std::string_view surface_tag);
    const std::string& impact_effect_for(std::string_view surface_tag) const;
    const WeaponEffect* effect(std::string_view name) const;
};

} // namespace kit
