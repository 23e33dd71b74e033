// Designer value codecs.
#include "engine/field_codec.hpp"

#include <cstdio>

namespace engine {

std::string DecodeContext::where() const {
    std::string text = file.empty() ? std::string("scene data") : file;
    if (!object_path.empty()) text += ": object \"" + object_path + "\"";
    if (!component.empty()) text += ", component \"" + component + "\"";
    if (!field_path.empty()) {
        std::string field;
        for (const auto& part : field_path) {
            if (!field.empty() && part.front() != '[') field += '.';
            field += part;
        }
        text += ", field \"" + field + "\"";
    }
    return text;
}

void DecodeContext::fail(std::string_view problem) const { throw SceneError(where() + ": " + std::string(problem)); }

void DecodeContext::expect(const Json& j, bool ok, std::string_view expected) const {
    if (ok) return;
    fail("expected " + std::string(expected) + ", got " + std::string(j.type_name()) + " " + j.dump());
}

namespace detail {
void decode_floats(const Json& j, float* out, std::size_t count, DecodeContext& ctx, std::string_view expected) {
    ctx.expect(j, j.is_array() && j.size() == count, expected);
    for (std::size_t i = 0; i < count; ++i) {
        ctx.expect(j[i], j[i].is_number(), expected);
        out[i] = j[i].get<float>();
    }
}
} // namespace detail

void Codec<Color>::decode(const Json& j, Color& out, DecodeContext& ctx) {
    if (j.is_string()) {
        const auto text = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        const bool ok = (text.size() == 7 && std::sscanf(text.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                        (text.size() == 9 && std::sscanf(text.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
        if (!ok) ctx.fail("expected a colour like \"#ff8800\", got \"" + text + "\"");
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    ctx.expect(j, j.is_array() && (j.size() == 3 || j.size() == 4), "a colour [r, g, b, a] or \"#rrggbb\"");
    float v[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        ctx.expect(j[i], j[i].is_number(), "a colour [r, g, b, a]");
        v[i] = j[i].get<float>();
    }
    out = {v[0], v[1], v[2], v[3]};
}

void Codec<Argument>::decode(const Json& j, Argument& out, DecodeContext& ctx) {
    if (j.is_null()) out = std::monostate{};
    else if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number_integer()) {
        int i = 0;
        Codec<int>::decode(j, i, ctx);
        out = i;
    } else if (j.is_number()) out = j.get<float>();
    else if (j.is_string()) out = j.get<std::string>();
    else ctx.fail("expected a bool, number or text, got " + std::string(j.type_name()));
}

} // namespace engine
