// Checking a content folder: every template, then the scenes of the build list.
#include "engine/scene_check.hpp"

#include "engine/application.hpp"
#include "engine/scene_file.hpp"
#include "engine/scenes.hpp"

#include <algorithm>
#include <unordered_set>

namespace engine {

namespace {

ApplicationConfig quiet_config(const std::filesystem::path& content_dir) {
    ApplicationConfig config;
    config.content_dir = content_dir;
    config.memory_store = true;
    // Never made: the store is in memory and nothing is saved.
    config.persistent_dir = std::filesystem::temp_directory_path() / "zm-check-unused";
    config.log_sink = [](LogType, const std::string&) {};
    return config;
}

std::vector<std::string> template_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Checker {
public:
    explicit Checker(const std::filesystem::path& content_dir) : app_(quiet_config(content_dir)), templates_(content_dir / "templates") {}

    // Builds one file the checker's way and keeps the errors written in it. Those of the
    // templates it holds come again with every file that holds them; each template is checked
    // on its own, so they are kept back until then, and told with their own file.
    template <class Build> void check_file(const std::filesystem::path& file, Build&& build) {
        std::vector<std::string> errors;
        SceneBuilder builder(app_.world(), templates_);
        builder.keep_going(errors);
        try {
            build(builder);
        } catch (const SceneError& e) {
            errors.push_back(e.what());
        } catch (const std::exception& e) {
            errors.push_back(file.string() + ": " + e.what());
        }
        for (const auto& unknown : builder.unknown_names())
            errors.push_back(unknown.message);
        const std::string own = file.string() + ":";
        std::vector<std::string> own_errors;
        for (auto& error : errors)
            (error.starts_with(own) ? own_errors : held_back_).push_back(std::move(error));
        add(std::move(own_errors));
    }

    void add(std::vector<std::string> errors) {
        const std::size_t before = check_.errors.size();
        for (auto& error : errors)
            if (seen_.insert(error).second) check_.errors.push_back(std::move(error));
        if (check_.errors.size() > before) ++check_.files_with_errors;
    }

    // What no file's own check told: none, unless a template lies outside the folder checked.
    ContentCheck finish() {
        add(std::move(held_back_));
        return std::move(check_);
    }

    Application& app() { return app_; }
    TemplateLibrary& templates() { return templates_; }
    ContentCheck& result() { return check_; }

private:
    Application app_;
    TemplateLibrary templates_;
    ContentCheck check_;
    std::unordered_set<std::string> seen_;
    std::vector<std::string> held_back_;
};

} // namespace

ContentCheck check_content(const std::filesystem::path& content_dir) {
    Checker checker(content_dir);
    ContentCheck& check = checker.result();

    for (const auto& name : template_names(checker.templates().folder())) {
        ++check.templates;
        checker.check_file(checker.templates().folder() / (name + ".json"), [&](SceneBuilder& b) { b.build_template(name); });
    }

    const std::filesystem::path list_file = content_dir / "build_list.json";
    std::vector<std::string> scenes;
    try {
        scenes = read_build_list(list_file);
    } catch (const SceneError& e) {
        checker.add({e.what()});
    }
    // The list's refusals are its own errors, told before those of the scenes it names.
    std::vector<std::string> refused;
    std::vector<std::string> plain;
    for (auto& name : scenes)
        if (plain_scene_name(name))
            plain.push_back(std::move(name));
        else
            refused.push_back(list_file.string() + ": scene name \"" + name + "\" is not a plain name");
    checker.add(std::move(refused));
    for (const auto& name : plain) {
        ++check.scenes;
        const auto file = checker.app().scenes().scene_file(name);
        checker.check_file(file, [&](SceneBuilder& b) { b.build_scene(read_json_file(file), file.string()); });
    }
    return checker.finish();
}

} // namespace engine
