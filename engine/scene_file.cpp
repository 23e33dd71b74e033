// Reading scene and template files into detached object trees.
#include "engine/scene_file.hpp"

#include "engine/component_class.hpp"
#include "engine/object.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace engine {

namespace {

// Deeper trees than this are a broken file, not a level.
constexpr int max_depth = 64;
// Far above the game's largest scene (about 5,000 objects with all its templates), and low
// enough that a runaway fan-out of templates is refused before a single object is built.
constexpr std::size_t max_objects = 100'000;

const std::set<std::string, std::less<>> object_keys{"name",     "tag",   "layer",      "active",  "position",
                                                     "rotation", "scale", "components", "children"};
const std::set<std::string, std::less<>> instance_keys{"template", "name",     "tag",   "layer",     "active",
                                                       "position", "rotation", "scale", "overrides", "children"};

// What a look at the raw text finds before the parser sees it.
struct TextScan {
    int deepest = 0;
    // Offsets and lengths of numbers beyond any number type (1e400), which the parser refuses.
    std::vector<std::pair<std::size_t, std::size_t>> unreadable_numbers;
};

bool is_number_character(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// One pass without recursion; brackets and digits inside strings do not count.
TextScan scan(std::string_view text) {
    TextScan found;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '[' || c == '{') {
            found.deepest = std::max(found.deepest, ++depth);
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i + 1;
            while (end < text.size() && is_number_character(text[end]))
                ++end;
            const std::string number(text.substr(i, end - i));
            if (std::isinf(std::strtod(number.c_str(), nullptr))) found.unreadable_numbers.emplace_back(i, end - i);
            i = end - 1;
        }
    }
    return found;
}

// Replaces each recorded number with the JSON text of unreadable_number, so the parser accepts the
// document around it. `found` must come from scanning this same text, with its offsets ascending.
// In {"x": 1e400, "y": 2} the number has offset 6 and length 5: six characters are copied, the
// marker is added, and copying goes on from offset 11.
std::string with_unreadable_numbers_marked(std::string_view text, const TextScan& found) {
    std::string marked;
    std::size_t copied = 0;
    for (const auto& [offset, length] : found.unreadable_numbers) {
        marked.append(text.substr(copied, offset - copied));
        marked += unreadable_number(text.substr(offset, length)).dump();
        copied = offset + length;
    }
    marked.append(text.substr(copied));
    return marked;
}

// An instance's template name, or nullptr when `desc` is no template instance.
const Json* template_of(const Json& desc) {
    if (!desc.is_object()) return nullptr;
    const auto it = desc.find("template");
    // A "template" that is not text also gives nullptr, so counting treats it as a plain object
    // and build_template_instance refuses it later with the object's path.
    return it != desc.end() && it->is_string() ? &*it : nullptr;
}

std::string chain_text(const std::vector<std::string>& chain) {
    std::string text;
    for (const auto& name : chain) {
        if (!text.empty()) text += " -> ";
        text += in_quotes(name);
    }
    return text;
}

// Names, while a part of a template is read, the file that part was written in: a variant's
// description holds parts of its base's file and of its own.
class SourceFileScope {
public:
    SourceFileScope(DecodeContext& ctx, const TemplateLibrary& templates, const Json& part) : ctx_(ctx) {
        if (const std::string* file = templates.source_file(part)) saved_ = std::exchange(ctx.file, *file);
    }
    ~SourceFileScope() {
        if (saved_) ctx_.file = std::move(*saved_);
    }
    SourceFileScope(const SourceFileScope&) = delete;
    SourceFileScope& operator=(const SourceFileScope&) = delete;

private:
    DecodeContext& ctx_;
    std::optional<std::string> saved_;
};

} // namespace

// Scans the text first, because both the nesting limit and the marking of overflowing numbers must
// be settled before Json::parse sees it. An empty file passes the scan and fails in the parser.
Json read_json_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneError(file.string() + ": cannot be read (missing or not accessible)");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    const TextScan found = scan(text);
    // Also bounds the recursion of count_objects and build_object within one file, since they
    // descend one call per nested "children" list.
    if (found.deepest > max_json_depth)
        throw SceneError(file.string() + ": nests arrays or objects deeper than " + std::to_string(max_json_depth) + " levels");
    try {
        return found.unreadable_numbers.empty() ? Json::parse(text) : Json::parse(with_unreadable_numbers_marked(text, found));
    } catch (const Json::parse_error& e) {
        // parse_error derives from Json::exception, so its handler has to come first or the
        // general one would take syntax errors too.
        throw SceneError(file.string() + ": not valid JSON: " + e.what());
    } catch (const Json::exception& e) {
        throw SceneError(file.string() + ": not readable JSON: " + e.what());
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
    const bool variant = document.contains("extends");
    Json desc = variant ? extended(name, file, document) : std::move(document["object"]);
    Json& kept = cache_.emplace(name, std::move(desc)).first->second;
    // Marked only now, where the description stays: the table holds the addresses of its parts.
    if (variant)
        take_marks(kept, source_files_);
    else
        source_files_[&kept] = file.string();
    return kept;
}

const std::string* TemplateLibrary::source_file(const Json& part) const {
    const auto it = source_files_.find(&part);
    return it == source_files_.end() ? nullptr : &it->second;
}

Json TemplateLibrary::extended(const std::string& name, const std::filesystem::path& file, const Json& document) {
    const Json& base = document["extends"];
    if (!base.is_string())
        throw SceneError(file.string() + ": \"extends\" names the template this one changes, got " + excerpt_of_value(base));
    const std::string base_name = base.get<std::string>();
    extending_.push_back(name);
    if (std::find(extending_.begin(), extending_.end(), base_name) != extending_.end()) {
        std::vector<std::string> loop(std::find(extending_.begin(), extending_.end(), base_name), extending_.end());
        loop.push_back(base_name);
        extending_.clear();
        throw SceneError(file.string() + ": templates extend each other in a loop: " + chain_text(loop));
    }
    Json desc;
    try {
        desc = marked_copy(get(base_name), source_files_);
    } catch (const SceneError& e) {
        extending_.clear();
        throw SceneError(file.string() + ": extends " + in_quotes(base_name) + ": " + e.what());
    }
    extending_.pop_back();
    apply_variant(desc, document["object"], name, file.string());
    return desc;
}

DecodeContext SceneBuilder::context(std::string file) {
    DecodeContext ctx;
    ctx.file = std::move(file);
    ctx.unknown_names = &unknown_names_;
    return ctx;
}

template <class Part> void SceneBuilder::carry_on(DecodeContext& ctx, Part&& part) {
    if (!errors_) {
        part();
        return;
    }
    const std::string object_path = ctx.object_path;
    const std::string component = ctx.component;
    const std::size_t references = ctx.references.size();
    try {
        part();
    } catch (const SceneError& e) {
        errors_->push_back(e.what());
        ctx.object_path = object_path;
        ctx.component = component;
        // What the failed part deferred may point into an object it did not finish.
        ctx.references.erase(ctx.references.begin() + static_cast<std::ptrdiff_t>(references), ctx.references.end());
    }
}

std::vector<std::shared_ptr<Object>> SceneBuilder::build_scene(const Json& document, const std::string& file_label) {
    DecodeContext ctx = context(file_label);
    if (!document.is_object()) ctx.fail("a scene file is an object with a list \"objects\"");
    for (const auto& [key, value] : document.items())
        if (key != "objects") ctx.fail("unknown key " + in_quotes(key) + " at the top of the scene");
    if (!document.contains("objects") || !document["objects"].is_array()) ctx.fail("a scene file needs a list \"objects\"");

    std::vector<std::string> chain;
    std::size_t total = 0;
    for (const auto& desc : document["objects"]) {
        total += count_objects(desc, chain, ctx);
        if (total > max_objects)
            ctx.fail("the scene would hold more than " + std::to_string(max_objects) + " objects, the most a scene may hold");
    }

    std::vector<std::shared_ptr<Object>> roots;
    for (const auto& desc : document["objects"])
        carry_on(ctx, [&] { roots.push_back(build_object(desc, nullptr, ctx, 0)); });
    std::vector<Object*> raw;
    for (auto& r : roots)
        raw.push_back(r.get());
    resolve(ctx, raw, false);
    return roots;
}

std::shared_ptr<Object> SceneBuilder::build_template(const std::string& template_name) {
    DecodeContext ctx = context((templates_.folder() / (template_name + ".json")).string());
    const Json& desc = templates_.get(template_name);
    std::vector<std::string> chain;
    count_template(template_name, chain, ctx);
    std::shared_ptr<Object> root;
    carry_on(ctx, [&] { root = build_object(desc, nullptr, ctx, 0); });
    if (root) resolve(ctx, {root.get()}, true);
    return root;
}

// Counts what build_object would make of `desc`. An instance counts as its whole template, not as
// one object more: an instance of a 10-object template with 3 plain children of its own makes 13.
// Malformed descriptions count as 1 and are left for the build to refuse.
std::size_t SceneBuilder::count_objects(const Json& desc, std::vector<std::string>& chain, const DecodeContext& ctx) {
    const Json* template_name = template_of(desc);
    std::size_t count = template_name ? count_template(template_name->get<std::string>(), chain, ctx) : 1;
    if (!desc.is_object()) return count;
    const auto children = desc.find("children");
    if (children == desc.end() || !children->is_array()) return count;
    for (const auto& child : *children) {
        count += count_objects(child, chain, ctx);
        // The exact sum no longer matters once it is over the limit, and stopping here keeps a
        // huge fan-out from being walked to its end. The caller compares the result with the same
        // limit.
        if (count > max_objects) break;
    }
    return count;
}

// `chain` holds the templates now being counted, outermost first, and each successful return
// removes the name it added. Finished counts are kept in the TemplateLibrary, so a template used a
// thousand times is walked once, and later builders on the same library reuse the result.
std::size_t SceneBuilder::count_template(const std::string& name, std::vector<std::string>& chain, const DecodeContext& ctx) {
    auto& counts = templates_.object_counts();
    if (const auto known = counts.find(name); known != counts.end()) return known->second;
    chain.push_back(name);
    // The search leaves out the last entry, which is the name just added. With a using b and b
    // using a, the chain becomes a, b, a; the first two are searched, a is found and the loop is
    // reported.
    if (std::find(chain.begin(), chain.end() - 1, name) != chain.end() - 1)
        ctx.fail("templates instantiate themselves in a loop: " + chain_text(chain));
    // A template whose root is itself an instance is built at the same object depth as that
    // instance, so the depth limit in build_object does not see such a chain. Here the 65th name
    // on the chain is refused.
    if (chain.size() > static_cast<std::size_t>(max_depth))
        ctx.fail("templates instantiate each other more than " + std::to_string(max_depth) + " deep: " + chain_text(chain));
    const Json* desc = nullptr;
    try {
        desc = &templates_.get(name);
    } catch (const SceneError&) {
        // The build refuses it, naming the object that asks for it.
        chain.pop_back();
        // Returned without being stored, so this placeholder never passes for a real count once
        // the file can be read.
        return 1;
    }
    const std::size_t count = count_objects(*desc, chain, ctx);
    if (count > max_objects)
        ctx.fail("the template chain " + chain_text(chain) + " makes more than " + std::to_string(max_objects) +
                 " objects, the most a scene may hold");
    chain.pop_back();
    // Reached only with a count within the limit, so a sum cut short by count_objects is never
    // stored.
    counts.emplace(name, count);
    return count;
}

std::shared_ptr<Object> SceneBuilder::build_object(const Json& desc, Object* parent, DecodeContext& ctx, int depth) {
    if (depth > max_depth) ctx.fail("objects nest deeper than " + std::to_string(max_depth) + " levels");
    if (!desc.is_object()) ctx.fail("an object is a JSON object, got " + std::string(desc.type_name()));
    SourceFileScope source(ctx, templates_, desc);
    if (desc.contains("template")) return build_template_instance(desc, parent, ctx, depth);

    const std::string saved_path = ctx.object_path;
    if (!desc.contains("name") || !desc["name"].is_string()) ctx.fail("an object needs a \"name\" text");
    const std::string name = desc["name"].get<std::string>();
    ctx.object_path = saved_path.empty() ? name : saved_path + "/" + name;

    auto object = world_.make_detached(name, parent);
    apply_object_keys(desc, *object, ctx, false);
    if (desc.contains("components")) {
        if (!desc["components"].is_array()) ctx.fail("\"components\" is a list");
        for (const auto& component : desc["components"])
            carry_on(ctx, [&] { add_component(component, *object, ctx); });
    }
    build_children(desc, *object, ctx, depth);
    ctx.object_path = saved_path;
    return object;
}

std::shared_ptr<Object> SceneBuilder::build_template_instance(const Json& desc, Object* parent, DecodeContext& ctx, int depth) {
    if (!desc["template"].is_string()) ctx.fail("\"template\" names a template file");
    const std::string template_name = desc["template"].get<std::string>();
    const std::string saved_path = ctx.object_path;
    std::string name = template_name;
    if (desc.contains("name")) {
        DecodeContext::Scope scope(ctx, "name");
        Codec<std::string>::decode(desc["name"], name, ctx);
    }
    ctx.object_path = saved_path.empty() ? name : saved_path + "/" + name;

    const Json* template_desc = nullptr;
    try {
        template_desc = &templates_.get(template_name);
    } catch (const SceneError& e) {
        ctx.fail(std::string("template ") + in_quotes(template_name) + ": " + e.what());
    }

    // The template's own references resolve inside the template.
    DecodeContext inner = context((templates_.folder() / (template_name + ".json")).string());
    auto object = build_object(*template_desc, parent, inner, depth);
    resolve(inner, {object.get()}, true);

    object->set_name(name);
    apply_object_keys(desc, *object, ctx, true);
    if (desc.contains("overrides")) {
        const Json& overrides = desc["overrides"];
        if (!overrides.is_object()) ctx.fail("\"overrides\" maps component types to field values");
        for (const auto& [type, values] : overrides.items()) {
            carry_on(ctx, [&] {
                // A variant names its own file for the overrides it added.
                SourceFileScope source(ctx, templates_, values);
                ctx.component = type;
                Component* target = nullptr;
                for (const auto& c : object->components())
                    if (c->component_class().name == type) target = c.get();
                if (!target) ctx.fail("the template's root has no such component to override");
                if (!values.is_object()) ctx.fail("overrides of a component are an object of field values");
                apply_fields(values, *target, ctx, false);
            });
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
        if (!allowed.contains(key)) carry_on(ctx, [&] { ctx.fail("unknown key " + in_quotes(key) + " on an object"); });
    // Each key on its own, so the checker hears of every wrong one.
    auto read = [&](const char* key, auto& out) {
        if (!desc.contains(key)) return false;
        bool decoded = false;
        carry_on(ctx, [&] {
            SourceFileScope source(ctx, templates_, desc[key]);
            DecodeContext::Scope scope(ctx, key);
            Codec<std::remove_cvref_t<decltype(out)>>::decode(desc[key], out, ctx);
            decoded = true;
        });
        return decoded;
    };
    std::string tag;
    if (read("tag", tag)) object.set_tag(tag);
    if (desc.contains("layer"))
        carry_on(ctx, [&] {
            SourceFileScope source(ctx, templates_, desc["layer"]);
            DecodeContext::Scope scope(ctx, "layer");
            object.set_layer(decode_layer(desc["layer"], ctx));
        });
    bool active = true;
    if (read("active", active)) object.set_active(active);
    Vec3 v{};
    if (read("position", v)) object.transform().set_local_position(v);
    Quat q{1, 0, 0, 0};
    if (read("rotation", q)) object.transform().set_local_rotation(q);
    if (read("scale", v)) object.transform().set_local_scale(v);
}

void SceneBuilder::add_component(const Json& desc, Object& object, DecodeContext& ctx) {
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) ctx.fail("a component is an object with a \"type\" text");
    const std::string type = desc["type"].get<std::string>();
    SourceFileScope source(ctx, templates_, desc);
    const ComponentClass* c = ComponentRegistry::global().find(type);
    if (!c) ctx.fail("unknown component " + in_quotes(type));
    ctx.component = type;
    auto component = c->create();
    Component& added = object.add(std::move(component));
    if (desc.contains("enabled")) {
        SourceFileScope enabled_source(ctx, templates_, desc["enabled"]);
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
        carry_on(ctx, [&] {
            const FieldInfo* field = c.find_field(key);
            SourceFileScope source(ctx, templates_, value);
            if (!field) ctx.fail("unknown field " + in_quotes(key));
            DecodeContext::Scope scope(ctx, key);
            field->decode(component, value, ctx);
        });
    }
}

void SceneBuilder::build_children(const Json& desc, Object& object, DecodeContext& ctx, int depth) {
    if (!desc.contains("children")) return;
    if (!desc["children"].is_array()) ctx.fail("\"children\" is a list");
    const std::string saved_path = ctx.object_path;
    for (const auto& child : desc["children"]) {
        ctx.object_path = saved_path;
        carry_on(ctx, [&] { build_object(child, &object, ctx, depth + 1); });
    }
    ctx.object_path = saved_path;
}

void SceneBuilder::resolve(DecodeContext& ctx, const std::vector<Object*>& roots, bool in_template) {
    auto match = [](const std::vector<Object*>& candidates, std::string_view name, const std::string& where,
                    const std::string& path) -> Object* {
        Object* found = nullptr;
        for (Object* o : candidates) {
            if (o->name() != name) continue;
            if (found)
                throw SceneError(where + ": the path " + in_quotes(path) + " is ambiguous: two objects are named " + in_quotes(name));
            found = o;
        }
        return found;
    };
    auto resolve_one = [&](const DecodeContext::PendingReference& ref) {
        std::string_view rest = ref.path;
        Object* current = nullptr;
        const std::vector<Object*>* candidates = &roots;
        const bool from_root = rest.empty() || rest == "." || rest.starts_with("./");
        if (from_root && roots.size() != 1)
            throw SceneError(ref.where + ": the path " + in_quotes(ref.path) + " starts at a template's root, and this is a scene");
        if (from_root) {
            current = roots.front();
            candidates = &current->children();
            rest = rest.size() > 2 ? rest.substr(2) : std::string_view{};
        }
        while (!rest.empty()) {
            const auto slash = rest.find('/');
            const std::string_view part = rest.substr(0, slash);
            current = match(*candidates, part, ref.where, ref.path);
            if (!current && in_template && candidates == &roots)
                throw SceneError(ref.where + ": no object at the path " + in_quotes(ref.path) + ": the template's root is " +
                                 in_quotes(roots.front()->name()) +
                                 "; \".\" names it and \"./name\" an object inside it, whatever its name");
            if (!current) throw SceneError(ref.where + ": no object at the path " + in_quotes(ref.path));
            candidates = &current->children();
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        }
        *ref.target = ObjectRef(current);
    };
    for (const auto& ref : ctx.references)
        carry_on(ctx, [&] { resolve_one(ref); });
    ctx.references.clear();
}

} // namespace engine
