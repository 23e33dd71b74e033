// Scene and template files: JSON trees of objects, their components and designer values.
//
//   { "objects": [ OBJECT, ... ] }                    a scene
//   { "object": OBJECT }                              a template
//   OBJECT = { "name": "Player", "tag": "Player", "layer": "Player", "active": true,
//              "position": [x, y, z], "rotation": [x, y, z] (degrees), "scale": [x, y, z],
//              "components": [ { "type": "Text", "enabled": true, "<field>": value, ... } ],
//              "children": [ OBJECT, ... ] }
//   or an instance of a template, with its root's name, transform and active flag replaced
//   and its components' fields overridden:
//            { "template": "zombie", "name": "Z1", "position": [...],
//              "overrides": { "<component type>": { "<field>": value } }, "children": [...] }
//
// A layer is a name of engine/layers.hpp or its number (0..31).
// A template may extend another: { "extends": "zombie_base", "object": CHANGES } (see
// engine/template_variant.hpp for the changes a variant makes).
//
// References between objects are paths of names from the file's root objects: in a scene
// "HUD/pause_panel"; in a template "." is its root and "./model/Head" an object inside it,
// which stay right in a variant whatever its name (a path may also start with the root's
// own name). A template instance's references stay inside the instance.
#pragma once

#include "engine/field_codec.hpp"
#include "engine/template_variant.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class Object;
class World;

// The deepest a scene or template file may nest arrays and objects: the same bound as for JSON
// the game downloads; the real files nest 14 levels at most.
inline constexpr int max_json_depth = 64;

// Reads a JSON file; a syntax error or a missing file throws SceneError naming the file.
Json read_json_file(const std::filesystem::path& file);

class TemplateLibrary {
public:
    explicit TemplateLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // The template's root object description, read once and kept; a variant's is the
    // description of its base with the variant's changes made.
    const Json& get(const std::string& name);
    // The file a part of a kept description was written in where that is marked (a
    // template's root, and each part a variant changed); elsewhere nullptr: a part was
    // written in the file of the part that holds it.
    const std::string* source_file(const Json& part) const;
    const std::filesystem::path& folder() const { return folder_; }
    // The objects one instance of each template makes, as SceneBuilder counted them.
    std::unordered_map<std::string, std::size_t>& object_counts() { return object_counts_; }

private:
    // A variant's description: its base's, marked with the files its parts come from, changed.
    Json extended(const std::string& name, const std::filesystem::path& file, const Json& document);

    std::filesystem::path folder_;
    std::unordered_map<std::string, Json> cache_;
    SourceFiles source_files_;
    // The templates whose bases are being read, to refuse a loop of extends.
    std::vector<std::string> extending_;
    std::unordered_map<std::string, std::size_t> object_counts_;
};

// Builds detached object trees; nothing is attached unless every object, component,
// field and reference of the file is valid. Before building, the objects a file would make
// are counted: templates that instantiate themselves, and files that would make more
// objects than a scene may hold, are refused with the chain of templates named.
class SceneBuilder {
public:
    SceneBuilder(World& world, TemplateLibrary& templates) : world_(world), templates_(templates) {}

    std::vector<std::shared_ptr<Object>> build_scene(const Json& document, const std::string& file_label);
    std::shared_ptr<Object> build_template(const std::string& template_name);

    // The checker's way: an error is kept in `errors` and the build goes on with the next
    // field, component, object and reference, so one run finds all of a file's errors. What
    // such a build returns is only fit to be thrown away. Errors that leave nothing to go on
    // with (a file that does not parse, a template loop) still throw.
    void keep_going(std::vector<std::string>& errors) { errors_ = &errors; }
    // The names without a meaning the built files hold (sprites without a look), where they are written.
    const std::vector<DecodeContext::UnknownName>& unknown_names() const { return unknown_names_; }

private:
    // Runs one part of the build; in the checker's way an error in it is kept and the build goes on.
    template <class Part> void carry_on(DecodeContext& ctx, Part&& part);
    DecodeContext context(std::string file);
    std::size_t count_objects(const Json& desc, std::vector<std::string>& chain, const DecodeContext& ctx);
    std::size_t count_template(const std::string& name, std::vector<std::string>& chain, const DecodeContext& ctx);
    std::shared_ptr<Object> build_object(const Json& desc, Object* parent, DecodeContext& ctx, int depth);
    std::shared_ptr<Object> build_template_instance(const Json& desc, Object* parent, DecodeContext& ctx, int depth);
    void apply_object_keys(const Json& desc, Object& object, DecodeContext& ctx, bool is_instance);
    void add_component(const Json& desc, Object& object, DecodeContext& ctx);
    void apply_fields(const Json& values, Component& component, DecodeContext& ctx, bool skip_reserved);
    void build_children(const Json& desc, Object& object, DecodeContext& ctx, int depth);
    void resolve(DecodeContext& ctx, const std::vector<Object*>& roots, bool in_template);

    World& world_;
    TemplateLibrary& templates_;
    std::vector<std::string>* errors_ = nullptr;
    std::vector<DecodeContext::UnknownName> unknown_names_;
};

} // namespace engine
