// Walking the scene into a draw list.
#include "window/render/scene_collector.hpp"

#include "engine/application.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/particle_system.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/canvas.hpp"
#include "kit/npc/ai.hpp"
#include "kit/npc/npc_attack.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/player/screen_fade.hpp"
#include "kit/weapon_behavior.hpp"
#include "window/render/zombie_figure.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <bit>
#include <functional>

namespace window {

namespace {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

constexpr float recoil_seconds = 0.15f;
constexpr float flash_seconds = 0.06f;
constexpr float swing_seconds = 0.4f;
constexpr float stride_metres = 1.5f;
constexpr float full_stride_speed = 1.4f;
// Farther than this in one step is a teleport, not a walk.
constexpr float teleport_metres = 2.0f;
// Beyond this a zombie is a few dozen pixels tall and drawn from its parts' coarser makes.
constexpr float fine_figure_metres = 12.0f;

// A box in the object's own space, before its transform is applied. The defaults describe a unit
// box, and `round` asks for a sphere model where a figure part is drawn.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    bool round = false;
};

std::optional<Bounds> bounds_of(const engine::ColliderShape& shape) {
    using Kind = engine::ColliderShape::Kind;
    switch (shape.kind) {
    case Kind::box:
        return Bounds{shape.center, shape.size, false};
    case Kind::sphere:
        return Bounds{shape.center, Vec3(shape.radius * 2), true};
    case Kind::capsule: {
        Vec3 size(shape.radius * 2);
        size[static_cast<int>(shape.axis)] = std::max(shape.height, shape.radius * 2);
        return Bounds{shape.center, size, false};
    }
    case Kind::mesh:
        return std::nullopt;
    }
    return std::nullopt;
}

// The solid collider of an object when it has one, else its first trigger.
std::optional<Bounds> collider_bounds(const engine::Object& object) {
    std::optional<Bounds> trigger;
    for (const auto* collider : object.get_all<engine::Collider>()) {
        std::optional<Bounds> bounds = bounds_of(collider->shape());
        if (!bounds) continue;
        // A solid collider wins at once, even after a trigger was found; the trigger is only
        // returned when the loop ends without one.
        if (!collider->is_trigger) return bounds;
        if (!trigger) trigger = bounds;
    }
    return trigger;
}

Vec4 color_of(const engine::MeshRenderer& renderer) { return {renderer.color.r, renderer.color.g, renderer.color.b, renderer.color.a}; }

// Position and rotation only. Inverting a scaled camera matrix would resize everything held in
// front of it.
Mat4 without_scale(const engine::Transform& transform) {
    Mat4 m = glm::mat4_cast(transform.rotation());
    m[3] = Vec4(transform.position(), 1);
    return m;
}

// Stays the same through one run of a system but changes when it restarts, because the start time
// is mixed in with the address. The last shift folds high bits down, since the cast keeps just the
// lower 32.
std::uint32_t seed_of(const void* who, double started_at) {
    const auto a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(who));
    const auto b = std::bit_cast<std::uint64_t>(started_at);
    const std::uint64_t mixed = (a ^ (b * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<std::uint32_t>(mixed ^ (mixed >> 31));
}

bool is_figure(const std::string& mesh) { return mesh == "zombie" || mesh == "zombie_dead"; }

// Reads the attack and flinch state from the figure's root. Fields keep their defaults when a
// component is absent or disabled, or when the flinch is over.
AttackPose attack_pose_of(const engine::Object& root, double now) {
    AttackPose pose;
    if (const auto* attack = root.get<kit::NPCAttack>(); attack && attack->enabled()) {
        pose.wind_up = attack->wind_up();
        pose.since_blow = static_cast<float>(now - attack->struck_at());
    }
    // Requiring a positive flinchTime also protects the division below. With a flinchTime of 0.5,
    // a flinch that began 0.1 s ago is 0.2 of the way through.
    if (const auto* brain = root.get<kit::AI>(); brain && brain->enabled() && brain->flinchTime > 0) {
        const double through = (now - brain->flinched_at()) / brain->flinchTime;
        if (through >= 0 && through < 1) pose.flinch = static_cast<float>(through);
    }
    return pose;
}

// Arms start from their walking swing and let the attack pose alter it; other limbs just walk.
float part_swing(std::string_view name, float phase, float amount, const AttackPose& pose) {
    const Limb limb = limb_of(name);
    const float walk = limb_swing_degrees(limb, phase, amount);
    return limb == Limb::left_arm || limb == Limb::right_arm ? arm_attack_degrees(walk, pose) : walk;
}

// Arms out to their own sides: the left one towards -x.
float part_spread(std::string_view name, const AttackPose& pose) {
    const Limb limb = limb_of(name);
    if (limb == Limb::left_arm) return -arm_spread_degrees(pose);
    if (limb == Limb::right_arm) return arm_spread_degrees(pose);
    return 0;
}

// Where a part of a figure on its feet is, in the figure's space: its walk's sway and the lean of the upper body.
Mat4 figure_pose(std::string_view name, float phase, float amount, const Mat4& lean) {
    const Mat4 sway = walk_sway_matrix(name, phase, amount);
    return leans_in_flinch(name) ? sway * lean : sway;
}

// A body part's pieces, all on the part's box; `first` numbers them for the blend between steps.
constexpr int max_pieces = 4;
void add_pieces(DrawList& out, const engine::Object* key, int first, std::span<const FigurePiece> pieces, const FigureLook& look,
                const Mat4& model) {
    int part = first;
    for (const FigurePiece& piece : pieces)
        out.world.push_back({piece.mesh, model, look[piece.paint], key, part++});
}

} // namespace

// What one collect call shares with the methods it reaches. The references make it valid only
// during that call, and `camera` stays null when there is no active player.
struct SceneCollector::Walk {
    engine::Application& app;
    DrawList& out;
    const engine::Object* camera = nullptr;
    Mat4 world_to_camera{1};
    double now = 0;
    double step = 0;
};

DrawList SceneCollector::collect(engine::Application& app) {
    ++generation_;
    DrawList out;
    const double now = app.time().time();
    out.time = now;
    marks_.begin(app.scenes().load_count());
    Walk walk{app, out};
    walk.now = now;
    walk.step = std::clamp(now - last_time_, 0.0, 0.25);
    last_time_ = now;

    if (kit::FPSPlayer* player = kit::FPSPlayer::find(app); player && player->object().active_in_hierarchy()) {
        const engine::Object& camera = player->camera();
        walk.camera = &camera;
        walk.world_to_camera = glm::inverse(without_scale(camera.transform()));
        out.camera = CameraPose{camera.transform().position(), camera.transform().rotation()};
    }

    std::string map_name;
    std::vector<const engine::Object*> lights;
    for (engine::Object* root : app.world().roots()) {
        if (!root->active_in_hierarchy()) continue;
        if (root->name() == "Maps") {
            for (const engine::Object* map : root->children())
                if (map->active_in_hierarchy() && map_name.empty()) map_name = map->name();
        } else if (root->name() == "Lights") {
            for (const engine::Object* light : root->children())
                if (light->active_in_hierarchy() && light->name().starts_with("dir_light")) lights.push_back(light);
        }
        visit(walk, *root, false);
    }
    out.lighting = lighting_for_map(map_name);
    // The scene's own light objects, when it switches them on, say where the light comes from.
    if (!lights.empty()) out.lighting.sun.direction = light_direction(lights[0]->transform().rotation());
    if (lights.size() > 1) out.lighting.fill.direction = light_direction(lights[1]->transform().rotation());
    marks_.finish(out, now);
    forget_unseen();
    return out;
}

void SceneCollector::visit(Walk& walk, engine::Object& object, bool first_person) {
    if (!object.active_in_hierarchy() || object.destroy_requested()) return;
    if (object.get<engine::Canvas>()) return;
    const bool held = first_person || &object == walk.camera;
    for (const auto& component : object.components()) {
        if (const auto* renderer = dynamic_cast<const engine::MeshRenderer*>(component.get())) {
            // A zombie's skin is switched off when it dies, yet its ragdoll still lies there.
            if (is_figure(renderer->mesh) && !held)
                add_figure(walk, object, *renderer);
            else if (renderer->enabled())
                add_mesh(walk, object, *renderer, held);
            continue;
        }
        if (!component->enabled()) continue;
        if (const auto* system = dynamic_cast<const engine::ParticleSystem*>(component.get())) {
            const double age = walk.now - system->started_at();
            const bool started = system->is_playing() || system->started_at() > 0;
            if (!started || age < 0) continue;
            if (held) {
                if (system->effect == "muzzle_flash" && age < flash_seconds)
                    add_flash(walk, object, 1 - static_cast<float>(age) / flash_seconds);
                continue;
            }
            if (age >= effect_lifetime(system->effect)) continue;
            marks_.effect_seen(system, system->started_at(), system->effect, object.transform().position(), object.transform().forward());
            walk.out.emitters.push_back({system->effect, object.transform().position(), object.transform().up(), static_cast<float>(age),
                                         seed_of(system, system->started_at())});
        } else if (const auto* fade = dynamic_cast<const kit::ScreenFade*>(component.get())) {
            walk.out.fade = std::max(walk.out.fade, std::clamp(fade->alpha, 0.0f, 1.0f));
        }
    }
    for (engine::Object* child : object.children())
        visit(walk, *child, held);
}

void SceneCollector::add_mesh(Walk& walk, engine::Object& object, const engine::MeshRenderer& renderer, bool first_person) {
    std::optional<MeshId> id = find_mesh(renderer.mesh);
    if (!id) {
        report_unknown(walk.app, renderer.mesh);
        id = MeshId::body_box;
    }
    Mat4 model = object.transform().local_to_world();
    if (*id == MeshId::sky) {
        walk.out.sky = model;
        return;
    }
    if (mesh_info(*id).fits_collider)
        if (const std::optional<Bounds> bounds = collider_bounds(object))
            model = glm::scale(glm::translate(model, bounds->center), bounds->size);
    if (first_person) {
        add_held(walk, object, *id, color_of(renderer));
        return;
    }
    walk.out.world.push_back({*id, model, color_of(renderer), &object, 0});
}

// Starts from the object's place in camera space and layers recoil, swing, reload and lowering on
// it, so several can show together. Translations are multiplied on the left and move along the
// camera's axes; rotations are multiplied on the right and turn the object about its own origin.
// Swapping the sides would make the gun orbit the camera. An object without a weapon component
// gets no animation.
engine::Mat4 SceneCollector::held_pose(Walk& walk, engine::Object& object) {
    Mat4 relative = walk.world_to_camera * object.transform().local_to_world();
    const auto* weapon = object.get<kit::WeaponBehavior>();
    if (!weapon) return relative;
    // The muzzle flash's start time serves as the moment of the shot, so a weapon without a flash
    // system does not kick.
    if (const engine::Object* muzzle = weapon->muzzleFlash.get())
        if (const auto* flash = muzzle->get<engine::ParticleSystem>(); flash && flash->started_at() > 0) {
            const double age = walk.now - flash->started_at();
            if (age >= 0 && age < recoil_seconds) {
                // Full at the shot and gone after 0.15 s. At 0.05 s the kick is about 0.67, which
                // is 4.7 degrees of pitch.
                const float kick = 1 - static_cast<float>(age) / recoil_seconds;
                // Back into the shoulder and up at the muzzle.
                relative = glm::translate(Mat4(1), Vec3(0, 0.012f, -0.07f) * kick) * relative;
                relative = glm::rotate(relative, glm::radians(-7.0f * kick), Vec3(1, 0, 0));
            }
        }
    SwingState& swing = swings_[weapon];
    // Only the change from inactive to active starts the clock, so a flag held on does not restart
    // the swing. A second call in the same walk, made for the flash, finds the flag already
    // recorded and leaves the start time alone.
    if (weapon->meleeActive && !swing.active) swing.started = walk.now;
    swing.active = weapon->meleeActive;
    swing.seen = generation_;
    const double progress = (walk.now - swing.started) / swing_seconds;
    // Depends on the clock and not on the flag, so a swing plays to its end even if the flag drops
    // early.
    if (weapon->is_melee() && progress >= 0 && progress < 1) {
        // Rises and returns to zero, so the weapon ends where it began. At 0.1 s the progress is
        // 0.25 and the chop 0.71, a pitch of about 53 degrees.
        const float chop = std::sin(static_cast<float>(progress) * glm::pi<float>());
        relative = glm::translate(Mat4(1), Vec3(-0.1f, 0.05f, 0.05f) * chop) * relative;
        relative = glm::rotate(relative, glm::radians(75.0f * chop), Vec3(1, 0, 0));
        relative = glm::rotate(relative, glm::radians(-25.0f * chop), Vec3(0, 1, 0));
    }
    if (weapon->reloading()) {
        // Down, tilted towards the player and back up as the magazine fills.
        const float dip = std::sin(weapon->reload_progress(walk.now) * glm::pi<float>());
        // The dip is greatest when the reload is half done and zero at both ends.
        relative = glm::translate(Mat4(1), Vec3(-0.04f, -0.14f, -0.03f) * dip) * relative;
        relative = glm::rotate(relative, glm::radians(28.0f * dip), Vec3(1, 0, 0));
        relative = glm::rotate(relative, glm::radians(-30.0f * dip), Vec3(0, 0, 1));
    }
    // A fixed offset with no easing, added on top of whatever motion is already in the pose.
    if (weapon->lowered()) {
        relative = glm::translate(Mat4(1), Vec3(0, -0.22f, 0)) * relative;
        relative = glm::rotate(relative, glm::radians(35.0f), Vec3(1, 0, 0));
    }
    return relative;
}

void SceneCollector::add_held(Walk& walk, engine::Object& object, MeshId mesh, const Vec4& color) {
    // The matrix is relative to the camera, so this entry must not be mixed with the world list.
    walk.out.first_person.push_back({mesh, held_pose(walk, object), color, &object, 0});
}

void SceneCollector::add_flash(Walk& walk, engine::Object& muzzle, float strength) {
    // The flash moves with the gun's kick: it is placed from the gun's pose, not the camera's.
    engine::Object* gun = muzzle.parent();
    while (gun && !gun->get<kit::WeaponBehavior>())
        gun = gun->parent();
    const Mat4 relative =
        gun ? held_pose(walk, *gun) * glm::inverse(gun->transform().local_to_world()) * muzzle.transform().local_to_world()
            : walk.world_to_camera * muzzle.transform().local_to_world();
    walk.out.flashes.push_back({relative, strength});
}

void SceneCollector::add_figure(Walk& walk, engine::Object& skin, const engine::MeshRenderer& renderer) {
    engine::Object* root = &skin;
    for (int up = 0; up < 2 && root->parent(); ++up)
        root = root->parent();
    FigureMotion& motion = motion_of(*root, root->transform().position(), walk.now, walk.step);
    const float amount = std::clamp(motion.speed / full_stride_speed, 0.0f, 1.0f);
    const FigureLook look = figure_look(color_of(renderer), motion.look);
    const bool far = walk.out.camera && glm::length(walk.out.camera->position - root->transform().position()) > fine_figure_metres;

    // Body parts with bodies of their own are the ragdoll: drawn where they are, swung while kinematic.
    struct Part {
        engine::Object* object;
        Bounds bounds;
        bool kinematic;
    };
    std::vector<Part> parts;
    std::function<void(engine::Object&)> gather = [&](engine::Object& node) {
        if (!node.active_in_hierarchy() || &node == &skin) return;
        if (const auto* body = node.get<engine::Rigidbody>(); body && &node != root)
            if (const std::optional<Bounds> bounds = collider_bounds(node)) parts.push_back({&node, *bounds, body->is_kinematic});
        for (engine::Object* child : node.children())
            gather(*child);
    };
    gather(*root);
    const bool ragdoll_falling = std::any_of(parts.begin(), parts.end(), [](const Part& part) { return !part.kinematic; });
    // A hidden skin is a zombie not yet risen, or one whose death has begun but not its fall.
    if (!renderer.enabled() && !ragdoll_falling) return;
    const AttackPose pose = attack_pose_of(*root, walk.now);
    const Mat4 lean = flinch_matrix(body_lean_degrees(pose));
    const Mat4 root_pose = without_scale(root->transform());
    const Mat4 world_to_root = glm::inverse(root_pose);
    for (const Part& part : parts) {
        const std::string& name = part.object->name();
        Mat4 placed = part.object->transform().local_to_world();
        float swing = 0, spread = 0;
        if (part.kinematic) {
            swing = part_swing(name, motion.phase, amount, pose);
            spread = part_spread(name, pose);
            placed = root_pose * figure_pose(name, motion.phase, amount, lean) * world_to_root * placed;
        }
        add_pieces(walk.out, part.object, 0, pieces_of(name, part.bounds.round, far), look,
                   part_matrix(placed, part.bounds.center, part.bounds.size, swing, spread));
    }
    if (!parts.empty()) {
        if (ragdoll_falling) marks_.body_seen(root, parts.front().object->transform().position(), walk.now);
        return;
    }

    Mat4 base = skin.transform().local_to_world();
    const bool lying = renderer.mesh == "zombie_dead";
    if (lying) {
        base = glm::rotate(glm::translate(base, Vec3(0, 0.15f, 0.9f)), glm::radians(-90.0f), Vec3(1, 0, 0));
        marks_.body_seen(&skin, Vec3(base * Vec4(0, 1, 0, 1)), walk.now);
    }
    int index = 0;
    for (const BodyPart& part : standing_figure()) {
        const float swing = lying ? 0 : part_swing(part.name, motion.phase, amount, pose);
        const float spread = lying ? 0 : part_spread(part.name, pose);
        const Mat4 placed = lying ? Mat4(1) : figure_pose(part.name, motion.phase, amount, lean);
        add_pieces(walk.out, &skin, index++ * max_pieces, pieces_of(part.name, part.round, far), look,
                   base * part_matrix(placed, part.center, part.size, swing, spread));
    }
}

namespace {

// A zombie's clothes come from its name and its place in the scene tree (the index under each
// parent up to the root), which the simulation makes alike in every run of the same seed,
// however many frames the window draws between two steps.
std::uint32_t look_seed(const engine::Object& figure) {
    std::uint32_t seed = static_cast<std::uint32_t>(std::hash<std::string>()(figure.name()));
    for (const engine::Transform* t = &figure.transform(); t->parent(); t = t->parent()) {
        const engine::Transform& parent = *t->parent();
        std::uint32_t index = 0;
        while (index < parent.child_count() && &parent.child(index) != t)
            ++index;
        seed = (seed ^ (index + 1)) * 0x9E3779B1u;
    }
    return seed;
}

} // namespace

SceneCollector::FigureMotion& SceneCollector::motion_of(const engine::Object& figure, const Vec3& position, double, double step) {
    const auto [entry, met] = figures_.try_emplace(&figure);
    FigureMotion& motion = entry->second;
    if (met) motion.look = look_seed(figure);
    const bool continuing = motion.seen + 1 == generation_;
    const Vec3 delta = position - motion.last_position;
    const float moved = glm::length(Vec3(delta.x, 0, delta.z));
    if (!continuing || moved > teleport_metres) {
        motion = FigureMotion{position, 0, 0, generation_, motion.look};
        return motion;
    }
    if (step > 0) motion.speed = glm::mix(motion.speed, moved / static_cast<float>(step), 0.25f);
    motion.phase = std::fmod(motion.phase + moved * glm::two_pi<float>() / stride_metres, glm::two_pi<float>());
    motion.last_position = position;
    motion.seen = generation_;
    return motion;
}

void SceneCollector::report_unknown(engine::Application& app, const std::string& mesh) {
    // The insert fails for a name already in the set, so each unknown mesh is logged once instead
    // of on every frame.
    if (!unknown_reported_.insert(mesh).second) return;
    app.log().warning("no model is made for the mesh \"" + mesh + "\"; it is drawn as a plain box");
}

void SceneCollector::forget_unseen() {
    // Without this the maps would grow as objects come and go, and a new object at a reused
    // address could inherit another's motion. The keys are only compared, so an entry whose object
    // is already gone can still be erased.
    std::erase_if(figures_, [&](const auto& entry) { return entry.second.seen != generation_; });
    std::erase_if(swings_, [&](const auto& entry) { return entry.second.seen != generation_; });
}

} // namespace window
