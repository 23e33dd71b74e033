// Reading scene and template files into detached object trees.
#include "engine/scene_file.hpp"

#include "engine/component_class.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

#include <fstream>
#include <set>
#include <sstream>

namespace engine {

namespace {

// Deeper trees than this are a broken file, not a level.
constexpr int max_depth = 64;

const std::set<std::string, std::less<>> object_keys{"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};
const std::set<std::string, std::less<>> instance_keys{"template", "name", "tag", "layer", "active", "position", "rotation", "scale", "overrides", "children"};

std::string in_quotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

} // namespace

Json read_json_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneError(file.string() + ": cannot be read (missing or not accessible)");
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return Json::parse(buffer.str());
    } catch (const Json::parse_error& e) {
        throw SceneError(file.string() + ": not valid JSON: " + e.what());
    }
}

const Json& TemplateLibrary::get(const std::string& name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos)
        throw SceneError("template name " + in_quotes(name) + " is not a plain name");
    const auto file = folder_ / (name + ".json");
    Json document = read_json_file(file);
    if (!document.is_object() || !document.contains("object") || !document["object"].is_object())
        throw SceneError(file.string() + ": a template file holds one \"object\"");
    return cache_.emplace(name, std::move(document["object"])).first->second;
}

std::vector<std::shared_ptr<Object>> SceneBuilder::build_scene(const Json& document, const std::string& file_label) {
    DecodeContext ctx;
    ctx.file = file_label;
    if (!document.is_object()) ctx.fail("a scene file is an object with a list \"objects\"");
    for (const auto& [key, value] : document.items())
        if (key != "objects") ctx.fail("unknown key " + in_quotes(key) + " at the top of the scene");
    if (!document.contains("objects") || !document["objects"].is_array()) ctx.fail("a scene file needs a list \"objects\"");

    std::vector<std::shared_ptr<Object>> roots;
    for (const auto& desc : document["objects"]) roots.push_back(build_object(desc, nullptr, ctx, 0));
    std::vector<Object*> raw;
    for (auto& r : roots) raw.push_back(r.get());
    resolve(ctx, raw);
    return roots;
}

std::shared_ptr<Object> SceneBuilder::build_template(const std::string& template_name) {
    DecodeContext ctx;
    ctx.file = (templates_.folder() / (template_name + ".json")).string();
    const Json& desc = templates_.get(template_name);
    auto root = build_object(desc, nullptr, ctx, 0);
    resolve(ctx, {root.get()});
    return root;
}

std::shared_ptr<Object> SceneBuilder::build_object(const Json& desc, Object* parent, DecodeContext& ctx, int depth) {
    if (depth > max_depth) ctx.fail("objects nest deeper than " + std::to_string(max_depth) + " levels");
    if (!desc.is_object()) ctx.fail("an object is a JSON object, got " + std::string(desc.type_name()));
    if (desc.contains("template")) return build_template_instance(desc, parent, ctx, depth);

    const std::string saved_path = ctx.object_path;
    if (!desc.contains("name") || !desc["name"].is_string()) ctx.fail("an object needs a \"name\" text");
    const std::string name = desc["name"].get<std::string>();
    ctx.object_path = saved_path.empty() ? name : saved_path + "/" + name;

    auto object = world_.make_detached(name, parent);
    apply_object_keys(desc, *object, ctx, false);
    if (desc.contains("components")) {
        if (!desc["components"].is_array()) ctx.fail("\"components\" is a list");
        for (const auto& component : desc["components"]) add_component(component, *object, ctx);
    }
    build_children(desc, *object, ctx, depth);
    ctx.object_path = saved_path;
    return object;
}

std::shared_ptr<Object> SceneBuilder::build_template_instance(const Json& desc, Object* parent, DecodeContext& ctx, int depth) {
    if (!desc["template"].is_string()) ctx.fail("\"template\" names a template file");
    const std::string template_name = desc["template"].get<std::string>();
    const std::string saved_path = ctx.object_path;
    const std::string name = desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : template_name;
    ctx.object_path = saved_path.empty() ? name : saved_path + "/" + name;

    const Json* template_desc = nullptr;
    try {
        template_desc = &templates_.get(template_name);
    } catch (const SceneError& e) {
        ctx.fail(std::string("template ") + in_quotes(template_name) + ": " + e.what());
    }

    // The template's own references resolve inside the template.
    DecodeContext inner;
    inner.file = (templates_.folder() / (template_name + ".json")).string();
    auto object = build_object(*template_desc, parent, inner, depth);
    resolve(inner, {object.get()});

    object->set_name(name);
    apply_object_keys(desc, *object, ctx, true);
    if (desc.contains("overrides")) {
        const Json& overrides = desc["overrides"];
        if (!overrides.is_object()) ctx.fail("\"overrides\" maps component types to field values");
        for (const auto& [type, values] : overrides.items()) {
            ctx.component = type;
            Component* target = nullptr;
            for (const auto& c : object->components())
                if (c->component_class().name == type) target = c.get();
            if (!target) ctx.fail("the template's root has no such component to override");
            if (!values.is_object()) ctx.fail("overrides of a component are an object of field values");
            apply_fields(values, *target, ctx, false);
            ctx.component.clear();
        }
    }
    build_children(desc, *object, ctx, depth);
    ctx.object_path = saved_path;
    return object;
}

void SceneBuilder::apply_object_keys(const Json& desc, Object& object, DecodeContext& ctx, bool is_instance) {
    const auto& allowed = is_instance ? instance_keys : object_keys;
    for (const auto& [key, value] : desc.items())
        if (!allowed.contains(key)) ctx.fail("unknown key " + in_quotes(key) + " on an object");
    auto read = [&](const char* key, auto& out) {
        if (!desc.contains(key)) return false;
        DecodeContext::Scope scope(ctx, key);
        Codec<std::remove_cvref_t<decltype(out)>>::decode(desc[key], out, ctx);
        return true;
    };
    std::string tag;
    if (read("tag", tag)) object.set_tag(tag);
    int layer = 0;
    if (read("layer", layer)) {
        if (layer < 0 || layer > 31) ctx.fail("layer " + std::to_string(layer) + " is outside 0..31");
        object.set_layer(layer);
    }
    bool active = true;
    if (read("active", active)) object.set_active(active);
    Vec3 v{};
    if (read("position", v)) object.transform().set_local_position(v);
    Quat q{1, 0, 0, 0};
    if (read("rotation", q)) object.transform().set_local_rotation(q);
    if (read("scale", v)) object.transform().set_local_scale(v);
}

void SceneBuilder::add_component(const Json& desc, Object& object, DecodeContext& ctx) {
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
        ctx.fail("a component is an object with a \"type\" text");
    const std::string type = desc["type"].get<std::string>();
    const ComponentClass* c = ComponentRegistry::global().find(type);
    if (!c) ctx.fail("unknown component " + in_quotes(type));
    ctx.component = type;
    auto component = c->create();
    Component& added = object.add(std::move(component));
    if (desc.contains("enabled")) {
        DecodeContext::Scope scope(ctx, "enabled");
        bool enabled = true;
        Codec<bool>::decode(desc["enabled"], enabled, ctx);
        added.set_enabled(enabled);
    }
    apply_fields(desc, added, ctx, true);
    ctx.component.clear();
}

void SceneBuilder::apply_fields(const Json& values, Component& component, DecodeContext& ctx, bool skip_reserved) {
    const ComponentClass& c = component.component_class();
    for (const auto& [key, value] : values.items()) {
        if (skip_reserved && (key == "type" || key == "enabled")) continue;
        const FieldInfo* field = c.find_field(key);
        if (!field) ctx.fail("unknown field " + in_quotes(key));
        DecodeContext::Scope scope(ctx, key);
        field->decode(component, value, ctx);
    }
}

void SceneBuilder::build_children(const Json& desc, Object& object, DecodeContext& ctx, int depth) {
    if (!desc.contains("children")) return;
    if (!desc["children"].is_array()) ctx.fail("\"children\" is a list");
    const std::string saved_path = ctx.object_path;
    for (const auto& child : desc["children"]) {
        ctx.object_path = saved_path;
        build_object(child, &object, ctx, depth + 1);
    }
    ctx.object_path = saved_path;
}

void SceneBuilder::resolve(DecodeContext& ctx, const std::vector<Object*>& roots) {
    auto match = [](const std::vector<Object*>& candidates, std::string_view name, const std::string& where,
                    const std::string& path) -> Object* {
        Object* found = nullptr;
        for (Object* o : candidates) {
            if (o->name() != name) continue;
            if (found) throw SceneError(where + ": the path " + in_quotes(path) + " is ambiguous: two objects are named " + in_quotes(name));
            found = o;
        }
        return found;
    };
    for (const auto& ref : ctx.references) {
        std::string_view rest = ref.path;
        Object* current = nullptr;
        const std::vector<Object*>* candidates = &roots;
        if (rest.empty() || rest == ".") {
            if (roots.size() != 1) throw SceneError(ref.where + ": an empty path names the template's root, and this is a scene");
            *ref.target = ObjectRef(roots.front());
            continue;
        }
        while (!rest.empty()) {
            const auto slash = rest.find('/');
            const std::string_view part = rest.substr(0, slash);
            current = match(*candidates, part, ref.where, ref.path);
            if (!current) throw SceneError(ref.where + ": no object at the path " + in_quotes(ref.path));
            candidates = &current->children();
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        }
        *ref.target = ObjectRef(current);
    }
    ctx.references.clear();
}

} // namespace engine
