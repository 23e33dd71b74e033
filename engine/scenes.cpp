// Scene loading and template instances.
#include "engine/scenes.hpp"

#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/scene_file.hpp"
#include "engine/world.hpp"

#include <algorithm>

namespace engine {

Scenes::Scenes(World& world, Log& log, std::filesystem::path content_dir)
    : world_(world), log_(log), content_dir_(std::move(content_dir)),
      templates_(std::make_unique<TemplateLibrary>(content_dir_ / "templates")) {
    const auto list_file = content_dir_ / "build_list.json";
    if (!std::filesystem::exists(list_file)) return;
    try {
        const Json list = read_json_file(list_file);
        if (!list.is_array()) throw SceneError(list_file.string() + ": the build list is a list of scene names");
        for (const auto& name : list) {
            if (!name.is_string()) throw SceneError(list_file.string() + ": the build list holds scene names only");
            build_list_.push_back(name.get<std::string>());
        }
    } catch (const SceneError& e) {
        log_.error(e.what());
        build_list_.clear();
    }
}

Scenes::~Scenes() = default;

std::optional<int> Scenes::position_of(const std::string& name) const {
    auto it = std::find(build_list_.begin(), build_list_.end(), name);
    if (it == build_list_.end()) return std::nullopt;
    return static_cast<int>(it - build_list_.begin());
}

void Scenes::load(const std::string& name) { requested_ = name; }

void Scenes::load(int build_position) {
    if (build_position < 0 || build_position >= static_cast<int>(build_list_.size())) {
        log_.error("no scene at build position " + std::to_string(build_position));
        return;
    }
    requested_ = build_list_[static_cast<std::size_t>(build_position)];
}

std::filesystem::path Scenes::scene_file(const std::string& name) const { return content_dir_ / (name + ".json"); }

void Scenes::load_now(const std::string& name) {
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.front() == '.')
        throw SceneError("scene name \"" + name + "\" is not a plain name");
    const auto file = scene_file(name);
    const Json document = read_json_file(file);
    SceneBuilder builder(world_, *templates_);
    auto roots = builder.build_scene(document, file.string());
    // Only now, with the whole file valid, does the old scene go.
    world_.unload_scene_objects();
    active_ = name;
    ++load_count_;
    world_.attach_all(std::move(roots));
}

void Scenes::load_if_requested() {
    if (!requested_) return;
    const std::string name = *std::exchange(requested_, std::nullopt);
    try {
        load_now(name);
        last_error_.reset();
    } catch (const SceneError& e) {
        last_error_ = e.what();
        log_.error(std::string("scene \"") + name + "\" was not loaded: " + e.what());
    }
}

Object& Scenes::instantiate(const std::string& template_name, const Vec3& position, const Quat& rotation, Object* parent) {
    SceneBuilder builder(world_, *templates_);
    auto root = builder.build_template(template_name);
    Object& object = *root;
    // Placed under its parent before it wakes, so it wakes only if the parent is on.
    if (parent) object.set_parent(parent, false);
    object.transform().set_position(position);
    object.transform().set_rotation(rotation);
    world_.attach(std::move(root), nullptr);
    return object;
}

Object& Scenes::instantiate(const std::string& template_name, Object* parent) {
    SceneBuilder builder(world_, *templates_);
    auto root = builder.build_template(template_name);
    return world_.attach(std::move(root), parent);
}

} // namespace engine
