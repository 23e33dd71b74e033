// Applying a variant's changes to the description of the template it extends.
#include "engine/template_variant.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

namespace engine {

namespace {

// Start with a NUL, which no designer types, so no real key looks like them.
const std::string written_in_key{"\0written in", 11};
const std::string keys_written_in_key{"\0keys written in", 16};

const std::array<const char*, 6> object_keys{"tag", "layer", "active", "position", "rotation", "scale"};
const std::set<std::string, std::less<>> change_keys{
    "tag",    "layer",           "active",      "position", "rotation", "scale", "overrides", "remove_components", "add_components",
    "inside", "remove_children", "add_children"};

void mark_key(Json& desc, const std::string& key, const std::string& file) { desc[keys_written_in_key][key] = file; }

std::string child_name(const Json& child) {
    if (!child.is_object()) return {};
    if (const auto name = child.find("name"); name != child.end() && name->is_string()) return name->get<std::string>();
    if (const auto templ = child.find("template"); templ != child.end() && templ->is_string()) return templ->get<std::string>();
    return {};
}

// The index of the one element of `list` that `matches`; none or two are refused.
template <class Matches>
std::size_t only(const Json& list, Matches matches, DecodeContext& ctx, const std::string& none, const std::string& two) {
    std::size_t found = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!matches(list[i])) continue;
        if (found != list.size()) ctx.fail(two);
        found = i;
    }
    if (found == list.size()) ctx.fail(none);
    return found;
}

// The base's list under `key`, made empty when it has none; the scene builder's words refuse another kind of value.
Json& list_of(Json& desc, const char* key, DecodeContext& ctx) {
    if (!desc.contains(key)) desc[key] = Json::array();
    Json& list = desc[key];
    if (!list.is_array()) ctx.fail("\"" + std::string(key) + "\" is a list");
    return list;
}

std::size_t component_index(Json& desc, const std::string& type, DecodeContext& ctx, const std::string& purpose) {
    const auto of_type = [&](const Json& c) { return c.is_object() && c.value("type", std::string()) == type; };
    return only(list_of(desc, "components", ctx), of_type, ctx, "the object has no component " + in_quotes(type) + " " + purpose,
                "the object has two " + in_quotes(type) + " components, so which one to change is unclear");
}

std::size_t child_index(Json& desc, std::string_view name, DecodeContext& ctx) {
    const auto named = [&](const Json& c) { return child_name(c) == name; };
    return only(list_of(desc, "children", ctx), named, ctx, "no object " + in_quotes(name) + " below it",
                "two objects below it are named " + in_quotes(name));
}

// Keeps the object path of the context while the changes of an object below are read.
class ObjectScope {
public:
    ObjectScope(DecodeContext& ctx, std::string_view path) : ctx_(ctx), saved_(ctx.object_path) {
        ctx.object_path += "/";
        ctx.object_path += path;
    }
    ~ObjectScope() { ctx_.object_path = saved_; }
    ObjectScope(const ObjectScope&) = delete;
    ObjectScope& operator=(const ObjectScope&) = delete;

private:
    DecodeContext& ctx_;
    std::string saved_;
};

// The object at `path` below `desc`, a path of names; a template instance on the way is the end.
Json& object_at(Json& desc, std::string_view path, DecodeContext& ctx) {
    const std::string saved = ctx.object_path;
    Json* current = &desc;
    while (!path.empty()) {
        if (current->contains("template"))
            ctx.fail("the object is an instance of the template " + in_quotes(child_name(*current)) +
                     ", and a variant cannot reach the objects that template makes");
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        current = &(*current)["children"][child_index(*current, name, ctx)];
        ctx.object_path += "/";
        ctx.object_path += name;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    ctx.object_path = saved;
    return *current;
}

const Json& list_value(const Json& changes, const char* key, DecodeContext& ctx) {
    DecodeContext::Scope scope(ctx, key);
    const Json& list = changes[key];
    ctx.expect(list, list.is_array(), "a list");
    return list;
}

// Puts `added` into `list`, before the element `before` names when it has a "before".
template <class IndexOf> void insert(Json& list, Json added, IndexOf index_of, const std::string& file, DecodeContext& ctx) {
    std::size_t at = list.size();
    if (added.contains("before")) {
        DecodeContext::Scope scope(ctx, "before");
        ctx.expect(added["before"], added["before"].is_string(), "a text");
        at = index_of(added["before"].get<std::string>());
        added.erase("before");
    }
    added[written_in_key] = file;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
}

// An instance keeps its overrides, which the template's build checks. One the variant adds is
// marked as its own, so that build names the variant's file when the template lacks the component.
Json& instance_overrides(Json& desc, const std::string& type, const std::string& file, DecodeContext& ctx) {
    if (!desc.contains("overrides")) desc["overrides"] = Json::object();
    Json& overrides = desc["overrides"];
    if (!overrides.is_object()) ctx.fail("\"overrides\" maps component types to field values");
    if (!overrides.contains(type)) {
        overrides[type] = Json::object();
        mark_key(overrides, type, file);
    }
    Json& component = overrides[type];
    if (!component.is_object()) ctx.fail("overrides of a component are an object of field values");
    return component;
}

void apply_overrides(Json& desc, const Json& overrides, const std::string& file, DecodeContext& ctx) {
    {
        DecodeContext::Scope scope(ctx, "overrides");
        ctx.expect(overrides, overrides.is_object(), "an object of component types and their field values");
    }
    for (const auto& [type, values] : overrides.items()) {
        ctx.component = type;
        Json& component = desc.contains("template") ? instance_overrides(desc, type, file, ctx)
                                                    : desc["components"][component_index(desc, type, ctx, "to override")];
        if (!values.is_object()) ctx.fail("overrides of a component are an object of field values");
        for (const auto& [field, value] : values.items()) {
            DecodeContext::Scope scope(ctx, field);
            if (field == "type") ctx.fail("a component's type cannot change: remove it and add another");
            component[field] = value;
            mark_key(component, field, file);
        }
        ctx.component.clear();
    }
}

void apply_changes(Json& desc, const Json& changes, const std::string& file, DecodeContext& ctx) {
    if (!changes.is_object()) ctx.fail("the changes of an object are a JSON object, got " + std::string(changes.type_name()));
    const bool instance = desc.contains("template");
    for (const auto& [key, value] : changes.items()) {
        if (!change_keys.contains(key)) ctx.fail("unknown key " + in_quotes(key) + " in the changes of an object");
        if (instance && key != "overrides" && std::find(object_keys.begin(), object_keys.end(), key) == object_keys.end())
            ctx.fail("the object is an instance of the template " + in_quotes(child_name(desc)) + ": a variant changes its " +
                     "keys and overrides, not " + in_quotes(key));
    }
    for (const char* key : object_keys) {
        if (!changes.contains(key)) continue;
        desc[key] = changes[key];
        mark_key(desc, key, file);
    }
    if (changes.contains("overrides")) apply_overrides(desc, changes["overrides"], file, ctx);
    if (changes.contains("remove_components")) {
        for (const auto& type : list_value(changes, "remove_components", ctx)) {
            ctx.expect(type, type.is_string(), "a component type");
            ctx.component = type.get<std::string>();
            Json& components = desc["components"];
            components.erase(component_index(desc, ctx.component, ctx, "to remove"));
            ctx.component.clear();
        }
    }
    if (changes.contains("add_components")) {
        for (const auto& added : list_value(changes, "add_components", ctx)) {
            if (!added.is_object() || !added.contains("type") || !added["type"].is_string())
                ctx.fail("a component is an object with a \"type\" text");
            ctx.component = added["type"].get<std::string>();
            const auto index_of = [&](const std::string& type) { return component_index(desc, type, ctx, "to add it before"); };
            insert(list_of(desc, "components", ctx), added, index_of, file, ctx);
            ctx.component.clear();
        }
    }
    if (changes.contains("inside")) {
        const Json& inside = changes["inside"];
        if (!inside.is_object()) ctx.fail("\"inside\" maps paths of objects below this one to their changes");
        for (const auto& [path, below] : inside.items()) {
            if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
                ctx.fail("the path " + in_quotes(path) + " in \"inside\" is not a path of names below the object");
            Json& target = object_at(desc, path, ctx);
            ObjectScope scope(ctx, path);
            apply_changes(target, below, file, ctx);
        }
    }
    if (changes.contains("remove_children")) {
        for (const auto& path : list_value(changes, "remove_children", ctx)) {
            ctx.expect(path, path.is_string() && !path.get<std::string>().empty(), "a path of names below the object");
            const std::string text = path.get<std::string>();
            const auto slash = text.rfind('/');
            const std::string parent_path = slash == std::string::npos ? std::string() : text.substr(0, slash);
            Json& parent = object_at(desc, parent_path, ctx);
            std::optional<ObjectScope> scope;
            if (!parent_path.empty()) scope.emplace(ctx, parent_path);
            parent["children"].erase(child_index(parent, text.substr(slash + 1), ctx));
        }
    }
    if (changes.contains("add_children")) {
        for (const auto& added : list_value(changes, "add_children", ctx)) {
            const std::string name = child_name(added);
            if (name.empty()) ctx.fail("an added object needs a \"name\" text (or a \"template\")");
            Json& children = list_of(desc, "children", ctx);
            for (const auto& existing : children)
                if (child_name(existing) == name)
                    ctx.fail("the object already holds an object " + in_quotes(name) + ": change it under \"inside\"");
            const auto index_of = [&](const std::string& before) { return child_index(desc, before, ctx); };
            insert(children, added, index_of, file, ctx);
        }
    }
}

} // namespace

std::string in_quotes(std::string_view text) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "\"" + excerpt(text).
    std::string quoted = "\"";
    quoted += excerpt(text);
    quoted += '"';
    return quoted;
}

Json marked_copy(const Json& desc, const SourceFiles& files) {
    Json copy;
    if (desc.is_object()) {
        copy = Json::object();
        for (const auto& [key, value] : desc.items()) {
            copy[key] = marked_copy(value, files);
            if (value.is_object()) continue;
            if (const auto it = files.find(&value); it != files.end()) mark_key(copy, key, it->second);
        }
        if (const auto it = files.find(&desc); it != files.end()) copy[written_in_key] = it->second;
    } else if (desc.is_array()) {
        copy = Json::array();
        for (const auto& element : desc)
            copy.push_back(marked_copy(element, files));
    } else {
        copy = desc;
    }
    return copy;
}

void apply_variant(Json& desc, const Json& variant, const std::string& template_name, const std::string& file) {
    DecodeContext ctx;
    ctx.file = file;
    std::string name = template_name;
    if (variant.contains("name")) {
        DecodeContext::Scope scope(ctx, "name");
        ctx.expect(variant["name"], variant["name"].is_string(), "a text");
        name = variant["name"].get<std::string>();
    }
    ctx.object_path = name;
    for (const char* whole : {"template", "components", "children"})
        if (variant.contains(whole))
            ctx.fail(
                std::string("a variant changes its base, it does not hold \"") + whole +
                "\": use \"overrides\", \"add_components\", \"remove_components\", \"add_children\", \"remove_children\" and \"inside\"");
    Json changes = variant;
    changes.erase("name");
    desc["name"] = name;
    mark_key(desc, "name", file);
    apply_changes(desc, changes, file, ctx);
}

void take_marks(Json& desc, SourceFiles& files) {
    if (desc.is_object()) {
        if (const auto it = desc.find(written_in_key); it != desc.end()) {
            files[&desc] = it->get<std::string>();
            desc.erase(it);
        }
        if (const auto it = desc.find(keys_written_in_key); it != desc.end()) {
            const Json keys = std::move(*it);
            desc.erase(it);
            for (const auto& [key, file] : keys.items())
                if (desc.contains(key)) files[&desc[key]] = file.get<std::string>();
        }
    }
    if (desc.is_structured())
        for (auto& part : desc)
            take_marks(part, files);
}

} // namespace engine
