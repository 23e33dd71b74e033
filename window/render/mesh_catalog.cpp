// The shapes of the level geometry, props, objectives, guns and body parts.
#include "window/render/mesh_catalog.hpp"

#include "window/render/zombie_meshes.hpp"

#include <array>

namespace window {

namespace {

using engine::Vec3;

constexpr std::array<MeshInfo, mesh_count> infos{{
    {"ground", true},
    {"sky", false},
    {"wall", true},
    {"building", true},
    {"crate", true},
    {"barrel", true},
    {"drum", true},
    {"bomb", false},
    {"exit_marker", true},
    {"hostage", false},
    {"pistol", false},
    {"rifle", false},
    {"smg", false},
    {"shotgun", false},
    {"sniper", false},
    {"crossbow", false},
    {"machete", false},
    {"bolt", true},
    {"body_box", true},
    {"body_sphere", true},
    {"zombie_hips", true},
    {"zombie_torso", true},
    {"zombie_head", true},
    {"zombie_arm", true},
    {"zombie_sleeve", true},
    {"zombie_leg", true},
    {"zombie_trousers", true},
    {"zombie_head_far", true},
    {"zombie_part_far", true},
}};

void ground(MeshBuilder& b) {
    b.set_pattern(SurfacePattern::paving);
    b.box(Vec3{0, 0, 0}, Vec3{1, 1, 1});
}

void sky(MeshBuilder& b) { b.sphere(Vec3{0, 0, 0}, 0.5f, 12, 24); }

void wall(MeshBuilder& b) {
    b.box(Vec3{0, -0.02f, 0}, Vec3{1, 0.96f, 1});
    b.set_shade(1.15f);
    // The cap runs from 0.46 to 0.5 and starts where the body ends, at -0.02 + 0.48 = 0.46.
    b.box(Vec3{0, 0.48f, 0}, Vec3{1, 0.04f, 1});
    b.set_shade(0.7f);
    b.box(Vec3{0, -0.47f, 0}, Vec3{1.0f, 0.06f, 1.0f});
}

void building(MeshBuilder& b) {
    b.set_pattern(SurfacePattern::windows);
    // The body is 0.98 wide against 1 for roof and base, so both stand out by 0.01 on each side.
    b.box(Vec3{0, -0.01f, 0}, Vec3{0.98f, 0.98f, 0.98f});
    // Without going back to plain, the roof and base would carry windows too.
    b.set_pattern(SurfacePattern::plain);
    b.set_shade(0.8f);
    b.box(Vec3{0, 0.49f, 0}, Vec3{1, 0.02f, 1});
    b.set_shade(0.6f);
    b.box(Vec3{0, -0.48f, 0}, Vec3{1, 0.04f, 1});
}

void crate(MeshBuilder& b) {
    b.box(Vec3{0, 0, 0}, Vec3{0.92f, 0.92f, 0.92f});
    b.set_shade(0.65f);
    // Beams centred at 0.46 and 0.08 thick reach out to 0.46 + 0.04 = 0.5, the edge of the unit
    // cube, while the panels stay 0.04 further in. Change e and t together to keep that.
    const float e = 0.46f;
    const float t = 0.08f;
    for (const float x : {-e, e})
        for (const float z : {-e, e})
            b.box(Vec3{x, 0, z}, Vec3{t, 1, t});
    // With the four uprights above, these loops lay four beams along x and four along z, one for
    // each of the cube's twelve edges.
    for (const float y : {-e, e}) {
        for (const float z : {-e, e})
            b.box(Vec3{0, y, z}, Vec3{1, t, t});
        for (const float x : {-e, e})
            b.box(Vec3{x, y, 0}, Vec3{t, t, 1});
    }
}

// The bands have radius 0.5 against the body's 0.47, so they stand out by 0.03. Their shade is a
// parameter because drum reuses this shape with lighter ones.
void barrel(MeshBuilder& b, float band_shade) {
    b.cylinder(Vec3{0, 0, 0}, 0.47f, 1, 16);
    b.set_shade(band_shade);
    for (const float y : {-0.3f, 0.3f})
        b.cylinder(Vec3{0, y, 0}, 0.5f, 0.07f, 16);
    b.set_shade(0.8f);
    b.cylinder(Vec3{0, 0.48f, 0}, 0.42f, 0.03f, 16);
}

void drum(MeshBuilder& b) {
    barrel(b, 1.4f);
    // Set after barrel(), which leaves its own last shade on the builder. The stripe covers -0.09
    // to 0.09, clear of the bands at 0.3 and -0.3.
    b.set_shade(1.6f);
    b.cylinder(Vec3{0, 0, 0}, 0.48f, 0.18f, 16);
}

void bomb(MeshBuilder& b) {
    // The origin is at the bottom: the box runs from y = 0 to 0.3, unlike the level pieces, which
    // are centred.
    b.box(Vec3{0, 0.15f, 0}, Vec3{0.5f, 0.3f, 0.35f});
    b.set_shade(0.6f);
    for (const float x : {-0.15f, 0.0f, 0.15f})
        b.cylinder(Vec3{x, 0.15f, 0}, 0.07f, 0.36f, 10, true);
    // A shade well above 1 makes the small panel stand out on the dark casing. It spans 0.295 to
    // 0.325, so it is sunk slightly into the top at 0.3.
    b.set_shade(2.2f);
    b.box(Vec3{0, 0.31f, 0.05f}, Vec3{0.2f, 0.03f, 0.12f});
}

// A flat disc fills the bottom of the unit cube, from -0.5 to -0.48, and a narrower column of
// radius 0.32 rises through the full height.
void exit_marker(MeshBuilder& b) {
    b.cylinder(Vec3{0, -0.49f, 0}, 0.5f, 0.02f, 32);
    b.set_shade(1.3f);
    b.cylinder(Vec3{0, 0, 0}, 0.32f, 1, 24);
}

// Built upwards from the feet at y = 0: legs to 0.84, torso from there to 1.48, and the head
// around 1.62 up to 1.75.
void hostage(MeshBuilder& b) {
    b.set_shade(0.55f);
    b.box(Vec3{-0.11f, 0.42f, 0}, Vec3{0.15f, 0.84f, 0.16f});
    b.box(Vec3{0.11f, 0.42f, 0}, Vec3{0.15f, 0.84f, 0.16f});
    // Back to 1 so that the torso and arms don't keep the darker shade of the legs.
    b.set_shade(1);
    b.box(Vec3{0, 1.16f, 0}, Vec3{0.42f, 0.64f, 0.24f});
    // Hands up, so the player tells a hostage from a zombie at a glance.
    b.box(Vec3{-0.3f, 1.62f, 0}, Vec3{0.11f, 0.6f, 0.11f}, Vec3{0, 0, -12});
    b.box(Vec3{0.3f, 1.62f, 0}, Vec3{0.11f, 0.6f, 0.11f}, Vec3{0, 0, 12});
    b.set_shade(1.5f);
    b.sphere(Vec3{0, 1.62f, 0}, 0.13f, 8, 12);
}

void pistol(MeshBuilder& b) {
    b.box(Vec3{0, 0.04f, 0.08f}, Vec3{0.04f, 0.045f, 0.2f});
    b.set_shade(0.7f);
    b.box(Vec3{0, -0.03f, 0.02f}, Vec3{0.035f, 0.11f, 0.05f}, Vec3{-12, 0, 0});
    // The barrel ends at 0.19 + 0.015 = 0.205, just past the slide's front at 0.18, so the muzzle
    // shows. Guns point along +z, the engine's forward.
    b.cylinder(Vec3{0, 0.045f, 0.19f}, 0.008f, 0.03f, 8, true);
}

void rifle(MeshBuilder& b) {
    b.box(Vec3{0, 0.02f, 0.05f}, Vec3{0.055f, 0.08f, 0.36f});
    b.set_shade(0.6f);
    // It starts at 0.2, inside the body that ends at 0.23; the overlap leaves no gap between the
    // parts.
    b.cylinder(Vec3{0, 0.05f, 0.33f}, 0.014f, 0.26f, 10, true);
    b.box(Vec3{0, -0.06f, 0.1f}, Vec3{0.035f, 0.14f, 0.06f}, Vec3{12, 0, 0});
    b.box(Vec3{0, -0.04f, -0.04f}, Vec3{0.035f, 0.1f, 0.045f}, Vec3{-15, 0, 0});
    b.set_shade(1.5f);
    b.box(Vec3{0, 0.0f, -0.2f}, Vec3{0.045f, 0.09f, 0.18f});
    b.set_shade(0.9f);
    b.box(Vec3{0, 0.075f, 0.04f}, Vec3{0.02f, 0.02f, 0.12f});
}

void smg(MeshBuilder& b) {
    b.box(Vec3{0, 0.02f, 0.06f}, Vec3{0.05f, 0.075f, 0.26f});
    b.set_shade(0.6f);
    b.cylinder(Vec3{0, 0.04f, 0.23f}, 0.012f, 0.1f, 10, true);
    // The magazine stands straight and is longer than the rifle's, 0.17 against 0.14, which helps
    // tell the two guns apart.
    b.box(Vec3{0, -0.09f, 0.1f}, Vec3{0.03f, 0.17f, 0.035f});
    b.box(Vec3{0, -0.04f, -0.03f}, Vec3{0.035f, 0.1f, 0.045f}, Vec3{-15, 0, 0});
    b.box(Vec3{0, 0.03f, -0.12f}, Vec3{0.012f, 0.02f, 0.14f});
}

void shotgun(MeshBuilder& b) {
    b.box(Vec3{0, 0.02f, 0.0f}, Vec3{0.055f, 0.075f, 0.26f});
    b.set_shade(0.6f);
    b.cylinder(Vec3{0, 0.05f, 0.3f}, 0.018f, 0.42f, 10, true);
    b.set_shade(1.4f);
    // The pump's top, at 0.015 + 0.024 = 0.039, reaches into the barrel's underside at 0.032, so
    // the two look joined.
    b.cylinder(Vec3{0, 0.015f, 0.28f}, 0.024f, 0.16f, 10, true);
    b.box(Vec3{0, -0.01f, -0.22f}, Vec3{0.045f, 0.09f, 0.22f}, Vec3{-6, 0, 0});
    b.set_shade(0.8f);
    b.box(Vec3{0, -0.05f, -0.05f}, Vec3{0.035f, 0.09f, 0.045f}, Vec3{-15, 0, 0});
}

void sniper(MeshBuilder& b) {
    b.box(Vec3{0, 0.02f, 0.02f}, Vec3{0.05f, 0.07f, 0.4f});
    b.set_shade(0.55f);
    // Ending at 0.42 + 0.22 = 0.64, this barrel reaches further forward than that of the other
    // guns.
    b.cylinder(Vec3{0, 0.04f, 0.42f}, 0.012f, 0.44f, 10, true);
    b.cylinder(Vec3{0, 0.11f, 0.04f}, 0.022f, 0.26f, 12, true);
    b.box(Vec3{0, 0.075f, 0.04f}, Vec3{0.016f, 0.03f, 0.04f});
    b.set_shade(1.4f);
    b.box(Vec3{0, -0.01f, -0.24f}, Vec3{0.045f, 0.1f, 0.2f});
    b.set_shade(0.8f);
    b.box(Vec3{0, -0.05f, -0.05f}, Vec3{0.035f, 0.09f, 0.045f}, Vec3{-15, 0, 0});
}

void crossbow(MeshBuilder& b) {
    b.set_shade(1.6f);
    b.box(Vec3{0, 0.0f, 0.0f}, Vec3{0.05f, 0.06f, 0.5f});
    b.set_shade(0.7f);
    // The limbs turn by opposite angles about y. Half of 0.3 times cos 20° is about 0.14, the same
    // as their offset, so their inner ends meet at the centre line.
    b.box(Vec3{-0.14f, 0.02f, 0.22f}, Vec3{0.3f, 0.025f, 0.03f}, Vec3{0, -20, 0});
    b.box(Vec3{0.14f, 0.02f, 0.22f}, Vec3{0.3f, 0.025f, 0.03f}, Vec3{0, 20, 0});
    b.set_shade(2.0f);
    b.box(Vec3{0, 0.035f, 0.12f}, Vec3{0.012f, 0.012f, 0.3f});
    b.set_shade(0.9f);
    b.box(Vec3{0, -0.06f, -0.05f}, Vec3{0.035f, 0.1f, 0.045f}, Vec3{-15, 0, 0});
}

void machete(MeshBuilder& b) {
    b.set_shade(0.8f);
    b.box(Vec3{0, 0, -0.02f}, Vec3{0.03f, 0.035f, 0.12f});
    b.set_shade(3.0f);
    b.box(Vec3{0, 0.015f, 0.22f}, Vec3{0.006f, 0.06f, 0.38f});
    b.set_shade(1.2f);
    // The guard spans z = 0.039 to 0.051 and hides the joint where the handle ends at 0.04 and the
    // blade begins at 0.03.
    b.box(Vec3{0, 0, 0.045f}, Vec3{0.04f, 0.06f, 0.012f});
}

// Drawn to fill a unit length along z, with the head from 0.4 to 0.5 in front and the wide
// crosspiece at the back.
void bolt(MeshBuilder& b) {
    b.box(Vec3{0, 0, -0.05f}, Vec3{0.3f, 0.3f, 0.9f});
    b.set_shade(0.6f);
    b.box(Vec3{0, 0, 0.45f}, Vec3{0.6f, 0.6f, 0.1f});
    b.set_shade(1.4f);
    b.box(Vec3{0, 0, -0.45f}, Vec3{1, 0.1f, 0.1f});
}

void body_box(MeshBuilder& b) { b.box(Vec3{0, 0, 0}, Vec3{1, 1, 1}); }

// Fewer divisions than the sky's sphere, 8 and 12 against 12 and 24.
void body_sphere(MeshBuilder& b) { b.sphere(Vec3{0, 0, 0}, 0.5f, 8, 12); }

} // namespace

// The index isn't checked, so the id must name a real shape; MeshId::count must not be passed.
const MeshInfo& mesh_info(MeshId id) { return infos[static_cast<std::size_t>(id)]; }

// The row's position becomes the id, which again relies on the table following the enum.
std::optional<MeshId> find_mesh(std::string_view name) {
    for (std::size_t i = 0; i < mesh_count; ++i)
        if (infos[i].name == name) return static_cast<MeshId>(i);
    return std::nullopt;
}

MeshData build_mesh(MeshId id) {
    MeshData mesh;
    MeshBuilder b(mesh);
    switch (id) {
    case MeshId::ground:
        ground(b);
        break;
    case MeshId::sky:
        sky(b);
        break;
    case MeshId::wall:
        wall(b);
        break;
    case MeshId::building:
        building(b);
        break;
    case MeshId::crate:
        crate(b);
        break;
    case MeshId::barrel:
        barrel(b, 0.7f);
        break;
    case MeshId::drum:
        drum(b);
        break;
    case MeshId::bomb:
        bomb(b);
        break;
    case MeshId::exit_marker:
        exit_marker(b);
        break;
    case MeshId::hostage:
        hostage(b);
        break;
    case MeshId::pistol:
        pistol(b);
        break;
    case MeshId::rifle:
        rifle(b);
        break;
    case MeshId::smg:
        smg(b);
        break;
    case MeshId::shotgun:
        shotgun(b);
        break;
    case MeshId::sniper:
        sniper(b);
        break;
    case MeshId::crossbow:
        crossbow(b);
        break;
    case MeshId::machete:
        machete(b);
        break;
    case MeshId::bolt:
        bolt(b);
        break;
    case MeshId::body_box:
        body_box(b);
        break;
    case MeshId::body_sphere:
        body_sphere(b);
        break;
    case MeshId::zombie_hips:
    case MeshId::zombie_torso:
    case MeshId::zombie_head:
    case MeshId::zombie_arm:
    case MeshId::zombie_sleeve:
    case MeshId::zombie_leg:
    case MeshId::zombie_trousers:
    case MeshId::zombie_head_far:
    case MeshId::zombie_part_far:
        return build_zombie_mesh(id);
    case MeshId::count:
        break;
    }
    return mesh;
}

} // namespace window
