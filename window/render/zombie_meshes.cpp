// Zombie body parts, made in metres about each part's centre (the figure faces +z) and then
// shrunk into the unit box.
#include "window/render/zombie_meshes.hpp"

#include "window/render/zombie_figure.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace window {

namespace {

using engine::Vec2;
using engine::Vec3;

// Segments around the hips and the torso, which are made only in full: far off they are far_part().
constexpr int torso_segments = 14;

// How finely a part is made: in full near the player, coarse beyond, where a zombie is a few
// dozen pixels tall and the saved triangles keep the frame rate.
struct Detail {
    int limb_segments;
    bool fine; // the face's small shapes and smooth balls

    // A ball's rings and segments at this detail.
    void ball(MeshBuilder& b, const Vec3& center, const Vec3& radii, int rings, int segments) const {
        if (fine)
            b.ellipsoid(center, radii, rings, segments);
        else
            b.ellipsoid(center, radii, std::max(2, rings / 2), std::max(4, segments / 2));
    }
    // Coarse, every other ring goes but the ends and the torn hems.
    void lathe(MeshBuilder& b, const std::vector<LatheRing>& rings, int segments, unsigned seed = 0) const {
        if (fine) {
            b.lathe(rings, segments, seed);
            return;
        }
        std::vector<LatheRing> kept;
        for (std::size_t i = 0; i < rings.size(); ++i)
            if (i % 2 == 0 || i + 1 == rings.size() || rings[i].ragged > 0) kept.push_back(rings[i]);
        b.lathe(kept, segments, seed);
    }
};

constexpr Detail near_detail{10, true};
constexpr Detail far_detail{4, false};

LatheRing ring(float y, float across, float deep, float forward = 0) { return {Vec3(0, y, forward), Vec2(across, deep)}; }
LatheRing pole(float y, float forward = 0) { return ring(y, 0, 0, forward); }
LatheRing torn(LatheRing r, float ragged) {
    r.ragged = ragged;
    return r;
}
LatheRing shaded(LatheRing r, float shade) {
    r.shade = shade;
    return r;
}
std::vector<LatheRing> stained(std::vector<LatheRing> rings, float stains) {
    for (LatheRing& r : rings)
        r.stains = stains;
    return rings;
}

void hips(MeshBuilder& b, const Detail& d) {
    d.lathe(b,
            stained({pole(-0.125f), ring(-0.11f, 0.14f, 0.09f), ring(-0.07f, 0.17f, 0.105f), ring(0.05f, 0.175f, 0.105f),
                     shaded(ring(0.085f, 0.176f, 0.106f), 0.45f), shaded(ring(0.12f, 0.172f, 0.102f), 0.45f), shaded(pole(0.135f), 0.45f)},
                    0.2f),
            torso_segments, 3);
}

// A shirt over a hunched back: it leans forward towards the shoulders and hangs torn over the belt.
void torso(MeshBuilder& b, const Detail& d) {
    d.lathe(b,
            stained({torn(ring(-0.26f, 0.18f, 0.114f), 0.03f), ring(-0.2f, 0.174f, 0.11f), ring(-0.1f, 0.168f, 0.108f, -0.005f),
                     ring(0.05f, 0.198f, 0.126f, 0.005f), ring(0.14f, 0.215f, 0.12f, 0.02f), ring(0.19f, 0.175f, 0.1f, 0.035f),
                     ring(0.215f, 0.09f, 0.07f, 0.045f), pole(0.23f, 0.045f)},
                    0.25f),
            torso_segments, 5);
}

// A bony skull with sunken sockets, eyes that catch the light and a jaw hanging open.
void head(MeshBuilder& b, const Detail& d) {
    d.ball(b, Vec3(0, 0.025f, -0.005f), Vec3(0.095f, 0.105f, 0.11f), 7, 10);
    d.ball(b, Vec3(0, -0.02f, 0.04f), Vec3(0.08f, 0.07f, 0.075f), 5, 10);
    d.lathe(b, {pole(-0.06f, -0.01f), ring(-0.07f, 0.045f, 0.043f, -0.01f), ring(-0.17f, 0.05f, 0.048f, -0.005f), pole(-0.18f, -0.005f)},
            d.limb_segments);
    d.ball(b, Vec3(0, -0.088f, 0.05f), Vec3(0.064f, 0.028f, 0.062f), 4, 8);
    b.set_shade(0.12f);
    d.ball(b, Vec3(0, -0.058f, 0.08f), Vec3(0.042f, 0.02f, 0.03f), 3, 8);
    for (const float side : {-1.0f, 1.0f}) {
        // Far brighter than the skin they take their colour from, so they glow in any light.
        b.set_shade(2.6f);
        d.ball(b, Vec3(side * 0.036f, 0.02f, 0.104f), Vec3(0.013f), 4, 6);
    }
    if (!d.fine) return;
    b.set_shade(0.85f);
    b.ellipsoid(Vec3(0, 0.047f, 0.086f), Vec3(0.082f, 0.02f, 0.032f), 3, 8);
    b.set_shade(0.95f);
    b.ellipsoid(Vec3(0, -0.002f, 0.113f), Vec3(0.013f, 0.022f, 0.014f), 3, 6);
    b.set_shade(1.8f);
    b.box(Vec3(0, -0.047f, 0.102f), Vec3(0.05f, 0.01f, 0.012f));
    for (const float side : {-1.0f, 1.0f}) {
        b.set_shade(0.25f);
        b.ellipsoid(Vec3(side * 0.036f, 0.02f, 0.096f), Vec3(0.026f, 0.02f, 0.013f), 3, 6);
        b.set_shade(5.0f);
        b.sphere(Vec3(side * 0.036f + 0.004f, 0.026f, 0.116f), 0.0045f, 2, 4);
    }
}

void arm(MeshBuilder& b, const Detail& d) {
    d.lathe(b,
            {pole(0.29f), ring(0.27f, 0.045f, 0.045f), ring(0.24f, 0.058f, 0.056f), ring(0.15f, 0.055f, 0.052f),
             ring(0.02f, 0.044f, 0.042f), ring(-0.12f, 0.043f, 0.04f), ring(-0.21f, 0.03f, 0.027f),
             shaded(ring(-0.235f, 0.022f, 0.04f), 0.85f), shaded(ring(-0.3f, 0.02f, 0.038f), 0.85f),
             shaded(ring(-0.33f, 0.012f, 0.02f), 0.85f), shaded(pole(-0.345f), 0.85f)},
            d.limb_segments);
}

// Torn off above the elbow, so the forearm's skin shows.
void sleeve(MeshBuilder& b, const Detail& d) {
    d.lathe(b,
            stained({pole(0.3f), ring(0.285f, 0.052f, 0.052f), ring(0.25f, 0.07f, 0.068f), ring(0.15f, 0.067f, 0.064f),
                     torn(ring(0.06f, 0.062f, 0.06f), 0.035f)},
                    0.2f),
            d.limb_segments, 11);
}

void leg(MeshBuilder& b, const Detail& d) {
    d.lathe(b,
            {pole(0.44f), ring(0.42f, 0.07f, 0.07f), ring(0.3f, 0.073f, 0.072f), ring(0.1f, 0.06f, 0.06f),
             ring(0.0f, 0.052f, 0.055f, 0.005f), ring(-0.15f, 0.052f, 0.056f, -0.005f), ring(-0.33f, 0.036f, 0.036f),
             ring(-0.38f, 0.035f, 0.035f), pole(-0.39f)},
            d.limb_segments);
}

// Trousers torn open at the knee, and a shoe.
void trousers(MeshBuilder& b, const Detail& d) {
    d.lathe(b,
            stained({pole(0.445f), ring(0.43f, 0.08f, 0.08f), ring(0.3f, 0.085f, 0.083f), ring(0.15f, 0.075f, 0.074f),
                     torn(ring(0.05f, 0.07f, 0.07f), 0.035f)},
                    0.15f),
            d.limb_segments, 17);
    d.lathe(b,
            stained({torn(ring(-0.06f, 0.066f, 0.068f), 0.03f), ring(-0.2f, 0.065f, 0.066f), ring(-0.36f, 0.058f, 0.058f),
                     ring(-0.385f, 0.05f, 0.05f), pole(-0.39f)},
                    0.15f),
            d.limb_segments, 23);
    b.set_shade(0.35f);
    d.ball(b, Vec3(0, -0.392f, 0.025f), Vec3(0.052f, 0.033f, 0.085f), 4, 8);
}

// Any part of a zombie far off, stretched over its box: fewer meshes make fewer draws, which
// cost a software renderer more than the shapes they would tell apart at that distance.
void far_part(MeshBuilder& b) {
    b.lathe(
        {pole(-0.5f), ring(-0.42f, 0.36f, 0.36f), ring(-0.2f, 0.5f, 0.5f), ring(0.2f, 0.5f, 0.5f), ring(0.42f, 0.36f, 0.36f), pole(0.5f)},
        6);
}

struct Made {
    MeshId id;
    void (*make)(MeshBuilder&, const Detail&);
    const Detail* detail;
    std::string_view part; // of the standing figure, whose size it is made at
};

constexpr std::array<Made, 8> parts{{
    {MeshId::zombie_hips, hips, &near_detail, "Hips"},
    {MeshId::zombie_torso, torso, &near_detail, "Chest"},
    {MeshId::zombie_head, head, &near_detail, "Head"},
    {MeshId::zombie_arm, arm, &near_detail, "LeftArm"},
    {MeshId::zombie_sleeve, sleeve, &near_detail, "LeftArm"},
    {MeshId::zombie_leg, leg, &near_detail, "LeftLeg"},
    {MeshId::zombie_trousers, trousers, &near_detail, "LeftLeg"},
    {MeshId::zombie_head_far, head, &far_detail, "Head"},
}};

Vec3 size_of(std::string_view part) {
    for (const BodyPart& p : standing_figure())
        if (p.name == part) return p.size;
    return Vec3(1);
}

} // namespace

MeshData build_zombie_mesh(MeshId id) {
    MeshData mesh;
    MeshBuilder b(mesh);
    if (id == MeshId::zombie_part_far) far_part(b);
    for (const Made& part : parts) {
        if (id != part.id) continue;
        part.make(b, *part.detail);
        fit_to_unit_box(mesh, size_of(part.part));
    }
    return mesh;
}

} // namespace window
