// Designer value codecs.
#include "engine/field_codec.hpp"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Reads floats, colours and arguments from JSON and builds the messages for values that do not
// fit. Codecs test a value with expect(), which throws through fail() with the location that
// where() assembles from the context. Values quoted in messages pass through the excerpt
// functions, which bound their length. A number too large for any type travels as a marked
// one-entry object, which expect() recognises before it looks at the ordinary test.
constexpr std::size_t excerpt_length = 80;
// Deep enough to show the shape of a value, shallow enough that printing one never recurses far.
constexpr int excerpt_depth = 4;
// Starts with a NUL, which no designer types, so a real field name never looks like it.
constexpr std::string_view unreadable_number_key{"\0unreadable number", 18};

// Object paths are longer than values, and whole they show where to look.
constexpr std::size_t path_excerpt_length = 240;

// Cuts at a character boundary, so the message stays valid UTF-8.
std::string cut(std::string text, std::size_t length = excerpt_length) {
    if (text.size() <= length) return text;
    std::size_t end = length;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text + "...";
}

void append_excerpt(const Json& value, std::string& out, int depth) {
    if (out.size() > excerpt_length) return;
    if (!value.is_structured()) {
        // Replaces invalid UTF-8, since the default handler would throw while the error message is
        // being built.
        out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    const bool object = value.is_object();
    // Empty containers still print as {} or [] at this depth. Five nested lists around a 1 print
    // as [[[[[...]]]]].
    if (depth >= excerpt_depth && !value.empty()) {
        out += object ? "{...}" : "[...]";
        return;
    }
    out += object ? '{' : '[';
    for (auto it = value.begin(); it != value.end(); ++it) {
        // Stops early on long containers; the text may overshoot by an item and brackets, which
        // the caller's cut() trims.
        if (out.size() > excerpt_length) break;
        if (it != value.begin()) out += ", ";
        if (object) out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ": ";
        append_excerpt(*it, out, depth + 1);
    }
    out += object ? '}' : ']';
}

} // namespace

std::string excerpt(std::string_view text, std::size_t length) { return cut(std::string(text), length); }

std::string excerpt_of_value(const Json& value) {
    if (const std::string_view number = unreadable_number_text(value); !number.empty()) return excerpt(number);
    std::string out;
    append_excerpt(value, out, 0);
    return cut(std::move(out));
}

Json unreadable_number(std::string_view written) { return Json::object({{std::string(unreadable_number_key), std::string(written)}}); }

std::string_view unreadable_number_text(const Json& value) {
    // With exactly one entry required, begin() below always has an entry to read. The returned
    // view points into value and must not outlive it.
    if (!value.is_object() || value.size() != 1) return {};
    const auto it = value.begin();
    if (it.key() != unreadable_number_key || !it->is_string()) return {};
    return it->get_ref<const std::string&>();
}

std::string DecodeContext::where() const {
    std::string text = file.empty() ? std::string("scene data") : file;
    if (!object_path.empty()) text += ": object \"" + excerpt(object_path, path_excerpt_length) + "\"";
    if (!component.empty()) text += ", component \"" + excerpt(component, path_excerpt_length) + "\"";
    if (!field_path.empty()) {
        std::string field;
        // List indexes join without a dot: "items", "[3]", "name" becomes items[3].name.
        for (const auto& part : field_path) {
            if (!field.empty() && part.front() != '[') field += '.';
            field += part;
        }
        text += ", field \"" + excerpt(field, path_excerpt_length) + "\"";
    }
    return text;
}

std::string DecodeContext::element(std::size_t index) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "[" + std::to_string(index).
    std::string part = "[";
    part += std::to_string(index);
    part += ']';
    return part;
}

void DecodeContext::fail(std::string_view problem) const { throw SceneError(where() + ": " + std::string(problem)); }

void DecodeContext::note_unknown_name(std::string name, std::string_view problem) const {
    if (unknown_names) unknown_names->push_back({std::move(name), where() + ": " + std::string(problem)});
}

void DecodeContext::expect(const Json& j, bool ok, std::string_view expected) const {
    // Tested before ok, because the marker is itself an object: a record codec would accept it,
    // and other codecs would report an object instead of the number written.
    if (const std::string_view number = unreadable_number_text(j); !number.empty())
        fail("the number " + excerpt(number) + " is out of range (expected " + std::string(expected) + ")");
    if (ok) return;
    fail("expected " + std::string(expected) + ", got " + std::string(j.type_name()) + " " + excerpt_of_value(j));
}

namespace detail {
float to_float(const Json& j, DecodeContext& ctx) {
    const double wide = j.get<double>();
    // Written as a negated <= so that NaN, which fails every comparison, is refused too. 1e39 is
    // refused because a float ends near 3.4e38.
    if (!(std::fabs(wide) <= std::numeric_limits<float>::max())) ctx.fail("the number " + j.dump() + " does not fit a float");
    return static_cast<float>(wide);
}

void decode_floats(const Json& j, float* out, std::size_t count, DecodeContext& ctx, std::string_view expected) {
    // The length must match exactly: [1, 2] is refused for a three-part vector.
    ctx.expect(j, j.is_array() && j.size() == count, expected);
    for (std::size_t i = 0; i < count; ++i) {
        ctx.expect(j[i], j[i].is_number(), expected);
        out[i] = to_float(j[i], ctx);
    }
}
} // namespace detail

void Codec<Color>::decode(const Json& j, Color& out, DecodeContext& ctx) {
    if (j.is_string()) {
        const auto text = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length tests matter because sscanf ignores trailing text: "#ff88001" would otherwise
        // pass as "#ff8800".
        const bool ok = (text.size() == 7 && std::sscanf(text.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                        (text.size() == 9 && std::sscanf(text.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
        if (!ok) ctx.fail("expected a colour like \"#ff8800\", got " + excerpt_of_value(j));
        // "#ff8800" gives 255, 136, 0 and so 1.0, 0.533, 0.0; alpha keeps its 255 and becomes 1.0.
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    ctx.expect(j, j.is_array() && (j.size() == 3 || j.size() == 4), "a colour [r, g, b, a] or \"#rrggbb\"");
    // The fourth value stays 1 when the list has only three, so the colour is opaque.
    float v[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        ctx.expect(j[i], j[i].is_number(), "a colour [r, g, b, a]");
        v[i] = detail::to_float(j[i], ctx);
    }
    out = {v[0], v[1], v[2], v[3]};
}

void Codec<Argument>::decode(const Json& j, Argument& out, DecodeContext& ctx) {
    if (j.is_null())
        out = std::monostate{};
    else if (j.is_boolean())
        out = j.get<bool>();
    else if (j.is_number_integer()) {
        int i = 0;
        Codec<int>::decode(j, i, ctx);
        out = i;
    } else if (j.is_number())
        out = detail::to_float(j, ctx);
    else if (j.is_string())
        out = j.get<std::string>();
    else
        ctx.expect(j, false, "a bool, number or text");
}

} // namespace engine
