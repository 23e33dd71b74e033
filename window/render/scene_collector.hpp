// Reads the running scene into a draw list: meshes sized as the level data sizes them, zombie
// figures from their body parts, the gun in hand with its recoil, effects and the marks they
// leave, lights and the fade.
#pragma once

#include "window/render/decal_marks.hpp"
#include "window/render/draw_list.hpp"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

namespace engine {
class Application;
class MeshRenderer;
class Object;
} // namespace engine

namespace window {

class SceneCollector {
public:
    DrawList collect(engine::Application& app);

private:
    struct Walk;
    struct FigureMotion {
        engine::Vec3 last_position{0, 0, 0};
        float phase = 0;
        float speed = 0;
        std::uint64_t seen = 0;
        std::uint32_t look = 0; // picks its clothes
    };
    struct SwingState {
        double started = 0;
        bool active = false;
        std::uint64_t seen = 0;
    };

    void visit(Walk& walk, engine::Object& object, bool first_person);
    void add_mesh(Walk& walk, engine::Object& object, const engine::MeshRenderer& renderer, bool first_person);
    void add_figure(Walk& walk, engine::Object& skin, const engine::MeshRenderer& renderer);
    void add_held(Walk& walk, engine::Object& object, MeshId mesh, const engine::Vec4& color);
    // Where a thing in hand is relative to the camera, with the weapon's kick, swing and lowering.
    engine::Mat4 held_pose(Walk& walk, engine::Object& object);
    void add_flash(Walk& walk, engine::Object& muzzle, float strength);
    FigureMotion& motion_of(const engine::Object& figure, const engine::Vec3& position, double now, double step);
    void report_unknown(engine::Application& app, const std::string& mesh);
    void forget_unseen();

    std::unordered_map<const engine::Object*, FigureMotion> figures_;
    std::unordered_map<const void*, SwingState> swings_;
    std::set<std::string> unknown_reported_;
    DecalMarks marks_;
    std::uint64_t generation_ = 0;
    double last_time_ = 0;
};

} // namespace window
