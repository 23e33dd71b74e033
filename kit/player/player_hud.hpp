// The shooter's feedback on the mission's canvas: a crosshair as wide as the weapon's spread
// that turns red over a zombie, the health bar and a low-health warning, a red flash at the
// screen's edge towards each hit taken, the ammunition with the reload's progress, and a
// marker for each hit, headshot and kill. It only sets values of UI widgets of the scene, so
// it is drawn wherever the UI is drawn and is read back from those values.
#pragma once

#include "engine/object.hpp"
#include "engine/ui/sprite_name.hpp"
#include "engine/ui/ui_layout.hpp"

#include <cstdint>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace kit {

class FPSPlayer;
class WeaponBehavior;
enum class StrikeMark;

class PlayerHUD : public engine::Component {
public:
    static constexpr std::string_view type_name = "PlayerHUD";
    static void describe(engine::ClassBuilder<PlayerHUD>& c);

    // The crosshair's RectTransform is sized to its gap; its children (the ticks) keep to its edges.
    engine::ObjectRef crosshair;
    float crosshairMinGap = 6; // canvas units from the centre to a tick at no spread
    float crosshairTickLength = 12;
    float viewFieldOfView = 60; // vertical, degrees: how wide a degree of spread is on screen
    engine::Color crosshairColor{1, 1, 1, 0.95f};
    engine::Color crosshairEnemyColor{1, 0.22f, 0.18f, 1};

    engine::ObjectRef healthBar; // a filled Image
    engine::ObjectRef healthText;
    engine::ObjectRef lowHealthWarning; // shown, pulsing, at or below `lowHealthFraction` of full health
    float lowHealthFraction = 0.3f;
    engine::Color healthColor{0.3f, 0.8f, 0.35f, 1};
    engine::Color lowHealthColor{0.9f, 0.2f, 0.15f, 1};

    // One Image at each edge; each hit taken lights them by how far its source lies that way.
    engine::ObjectRef hitFlashFront, hitFlashBack, hitFlashLeft, hitFlashRight;
    float hitFlashTime = 0.9f;

    engine::ObjectRef ammoText;
    engine::ObjectRef reloadBar; // a filled Image, shown while the magazine fills

    engine::ObjectRef hitMarker; // an Image whose sprite tells the kind of mark
    float hitMarkerTime = 0.35f;
    engine::SpriteName hitMarkerSprite = "hit_marker";
    engine::SpriteName headshotMarkerSprite = "hit_marker_headshot";
    engine::SpriteName killMarkerSprite = "hit_marker_kill";
    engine::SpriteName headshotKillMarkerSprite = "hit_marker_headshot_kill";

    // The HUD of the running scene, or nullptr.
    static PlayerHUD* find(engine::Application& app);
    // What the view shows, so the crosshair's gap matches the shots' cone: the vertical field
    // of view and how many canvas units the screen is tall (540 at 16:9 and wider).
    void set_view(float vertical_fov_degrees, float canvas_height_units);

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void start() override;
    void update() override;

    // Whether the crosshair is over a live zombie, as of the last frame step.
    bool over_enemy() const { return over_enemy_; }

private:
    void show_crosshair(const FPSPlayer& player, const WeaponBehavior* weapon);
    void show_health(const FPSPlayer& player, double now);
    void show_hits_taken(const FPSPlayer& player, double now);
    void show_ammunition(const WeaponBehavior* weapon, double now);
    void show_hit_marker(const FPSPlayer& player, double now);
    void hide_all();
    bool aims_at_enemy(const FPSPlayer& player, const WeaponBehavior& weapon) const;
    const std::string& marker_sprite(StrikeMark mark) const;

    bool over_enemy_ = false;
    float view_height_units_ = engine::canvas_reference_height;
};

// The ammunition as the HUD writes it: "magazine / carried", or "MELEE" for a blade.
std::string ammunition_text(const WeaponBehavior& weapon);

} // namespace kit
