// Scene loading and template instances.
#include "engine/scenes.hpp"

#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/scene_file.hpp"
#include "engine/world.hpp"

#include <algorithm>

namespace engine {

std::vector<std::string> read_build_list(const std::filesystem::path& list_file) {
    const Json list = read_json_file(list_file);
    if (!list.is_array()) throw SceneError(list_file.string() + ": the build list is a list of scene names");
    std::vector<std::string> names;
    for (const auto& name : list) {
        if (!name.is_string()) throw SceneError(list_file.string() + ": the build list holds scene names only");
        names.push_back(name.get<std::string>());
    }
    return names;
}

bool plain_scene_name(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name.front() != '.';
}

Scenes::Scenes(World& world, Log& log, std::filesystem::path content_dir)
    : world_(world), log_(log), content_dir_(std::move(content_dir)),
      templates_(std::make_unique<TemplateLibrary>(content_dir_ / "templates")) {
    const auto list_file = content_dir_ / "build_list.json";
    if (!std::filesystem::exists(list_file)) return;
    try {
        build_list_ = read_build_list(list_file);
    } catch (const SceneError& e) {
        log_.error(e.what());
    }
}

Scenes::~Scenes() = default;

void Scenes::warn_of_unknown_names(const SceneBuilder& builder) {
    for (const auto& unknown : builder.unknown_names())
        if (warned_names_.insert(unknown.name).second) log_.warning(unknown.message);
}

std::optional<int> Scenes::position_of(const std::string& name) const {
    auto it = std::find(build_list_.begin(), build_list_.end(), name);
    if (it == build_list_.end()) return std::nullopt;
    return static_cast<int>(it - build_list_.begin());
}

// Only notes the name; whether such a scene exists shows when load_now reads it.
void Scenes::load(const std::string& name) { requested_ = name; }

void Scenes::load(int build_position) {
    if (build_position < 0 || build_position >= static_cast<int>(build_list_.size())) {
        log_.error("no scene at build position " + std::to_string(build_position));
        // An earlier valid request of this frame stays in place.
        return;
    }
    requested_ = build_list_[static_cast<std::size_t>(build_position)];
}

std::filesystem::path Scenes::scene_file(const std::string& name) const { return content_dir_ / (name + ".json"); }

void Scenes::load_now(const std::string& name) {
    if (!plain_scene_name(name)) throw SceneError("scene name \"" + name + "\" is not a plain name");
    const auto file = scene_file(name);
    const Json document = read_json_file(file);
    SceneBuilder builder(world_, *templates_);
    auto roots = builder.build_scene(document, file.string());
    warn_of_unknown_names(builder);
    // Only now, with the whole file valid, does the old scene go.
    world_.unload_scene_objects();
    active_ = name;
    ++load_count_;
    world_.attach_all(std::move(roots));
}

void Scenes::load_if_requested() {
    if (!requested_) return;
    // The request is cleared before loading. A refused scene is therefore not tried again every
    // frame, and a request made during the load survives for the next call.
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
    warn_of_unknown_names(builder);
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
    warn_of_unknown_names(builder);
    return world_.attach(std::move(root), parent);
}

} // namespace engine
