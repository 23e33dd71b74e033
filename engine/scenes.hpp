// Scenes of the game: the build list, loading by name or position at the end of a frame,
// and instantiating templates.
#pragma once

#include "engine/math.hpp"
#include "engine/scene_error.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Log;
class Object;
class SceneBuilder;
class TemplateLibrary;
class World;

// The scene names of a build list file (["main_menu", "game_play", ...]); throws SceneError
// naming the file when it cannot be read or holds anything else.
std::vector<std::string> read_build_list(const std::filesystem::path& list_file);

// A scene is named by its file's stem in the content folder: no folders, nothing that starts
// with a dot, so no name reaches a file outside the folder.
bool plain_scene_name(const std::string& name);

class Scenes {
public:
    Scenes(World& world, Log& log, std::filesystem::path content_dir);
    ~Scenes();

    // The build list (content_dir/build_list.json: ["main_menu", "game_play", ...]).
    const std::vector<std::string>& build_list() const { return build_list_; }
    std::optional<int> position_of(const std::string& name) const;

    // Requests a load at the end of this frame; the last request of a frame wins.
    void load(const std::string& name);
    void load(int build_position);
    bool load_requested() const { return requested_.has_value(); }

    // Loads at once, replacing every object not kept across loads. Throws SceneError
    // with the world untouched when the file is refused.
    void load_now(const std::string& name);
    // The end-of-frame phase: a refused file is logged and the current scene stays.
    void load_if_requested();

    const std::string& active() const { return active_; }
    int load_count() const { return load_count_; }
    const std::optional<std::string>& last_error() const { return last_error_; }

    // A template instance, attached and activated at once (under `parent` if given).
    Object& instantiate(const std::string& template_name, const Vec3& position, const Quat& rotation, Object* parent = nullptr);
    Object& instantiate(const std::string& template_name, Object* parent = nullptr);

    std::filesystem::path scene_file(const std::string& name) const;

private:
    // A run goes on with a name it has nothing for, and says so once per name.
    void warn_of_unknown_names(const SceneBuilder& builder);

    World& world_;
    Log& log_;
    std::filesystem::path content_dir_;
    // Behind a pointer so that the files that include the application need no JSON.
    std::unique_ptr<TemplateLibrary> templates_;
    std::vector<std::string> build_list_;
    std::optional<std::string> requested_;
    std::optional<std::string> last_error_;
    std::string active_;
    int load_count_ = 0;
    std::set<std::string, std::less<>> warned_names_;
};

} // namespace engine
