// Reading designer values from scene data: one codec per field type, with errors that name
// the file, object, component and field.
#pragma once

#include "engine/argument.hpp"
#include "engine/field_codec_fwd.hpp"
#include "engine/math.hpp"
#include "engine/object_ref.hpp"
#include "engine/scene_error.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// A text or value from a file, cut short for an error message: a message stays readable
// whatever a file holds.
std::string excerpt(std::string_view text, std::size_t length = 80);
std::string excerpt_of_value(const Json& value);

// What the scene reader puts where the file has a number no number type can hold (1e400),
// so the field that holds it is refused with its name like any other out-of-range value.
Json unreadable_number(std::string_view written);
// The number as written, when `value` stands for such a number; empty otherwise.
std::string_view unreadable_number_text(const Json& value);

// Where a value is being read, for error messages, and the references to resolve once
// every object of the file exists.
class DecodeContext {
public:
    struct PendingReference {
        ObjectRef* target;
        std::string path;
        std::string where;
    };

    // A name the game has nothing for but can carry on without (a sprite with no look): a run
    // warns of it once, the checker refuses it.
    struct UnknownName {
        std::string name;
        std::string message;
    };

    std::string file;
    std::string object_path;
    std::string component;
    std::vector<std::string> field_path;
    std::vector<PendingReference> references;
    // Where unknown names are noted; without a list they pass unnoted.
    std::vector<UnknownName>* unknown_names = nullptr;

    std::string where() const;
    [[noreturn]] void fail(std::string_view problem) const;
    void expect(const Json& j, bool ok, std::string_view expected) const;
    void defer_reference(ObjectRef& target, std::string path) { references.push_back({&target, std::move(path), where()}); }
    void note_unknown_name(std::string name, std::string_view problem) const;
    // The field path part of a list element: "[3]".
    static std::string element(std::size_t index);

    // Keeps the field path right while a nested value is read.
    class Scope {
    public:
        Scope(DecodeContext& ctx, std::string part) : ctx_(ctx) { ctx_.field_path.push_back(std::move(part)); }
        ~Scope() { ctx_.field_path.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        DecodeContext& ctx_;
    };
};

template <> struct Codec<bool> {
    static std::string_view name() { return "bool"; }
    static void decode(const Json& j, bool& out, DecodeContext& ctx) {
        ctx.expect(j, j.is_boolean(), "a bool");
        out = j.get<bool>();
    }
};

namespace detail {
// The number as a float; refused when it is beyond a float's range rather than made infinite.
float to_float(const Json& j, DecodeContext& ctx);
} // namespace detail

template <> struct Codec<int> {
    static std::string_view name() { return "int"; }
    static void decode(const Json& j, int& out, DecodeContext& ctx) {
        ctx.expect(j, j.is_number_integer(), "an int");
        // Numbers above the signed 64-bit range arrive unsigned and would wrap when read signed.
        const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<int>::max()}
                                                 : j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                       j.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) ctx.fail("the number " + j.dump() + " does not fit a 32-bit int");
        out = static_cast<int>(j.get<std::int64_t>());
    }
};

template <> struct Codec<float> {
    static std::string_view name() { return "float"; }
    static void decode(const Json& j, float& out, DecodeContext& ctx) {
        ctx.expect(j, j.is_number(), "a number");
        out = detail::to_float(j, ctx);
    }
};

template <> struct Codec<double> {
    static std::string_view name() { return "number"; }
    static void decode(const Json& j, double& out, DecodeContext& ctx) {
        ctx.expect(j, j.is_number(), "a number");
        out = j.get<double>();
    }
};

template <> struct Codec<std::string> {
    static std::string_view name() { return "text"; }
    static void decode(const Json& j, std::string& out, DecodeContext& ctx) {
        ctx.expect(j, j.is_string(), "a text");
        out = j.get<std::string>();
    }
};

namespace detail {
void decode_floats(const Json& j, float* out, std::size_t count, DecodeContext& ctx, std::string_view expected);
}

template <> struct Codec<Vec2> {
    static std::string_view name() { return "vector2"; }
    static void decode(const Json& j, Vec2& out, DecodeContext& ctx) { detail::decode_floats(j, &out.x, 2, ctx, "[x, y]"); }
};

template <> struct Codec<Vec3> {
    static std::string_view name() { return "vector3"; }
    static void decode(const Json& j, Vec3& out, DecodeContext& ctx) { detail::decode_floats(j, &out.x, 3, ctx, "[x, y, z]"); }
};

// Rotations are written as Euler angles in degrees.
template <> struct Codec<Quat> {
    static std::string_view name() { return "rotation"; }
    static void decode(const Json& j, Quat& out, DecodeContext& ctx) {
        Vec3 degrees{};
        detail::decode_floats(j, &degrees.x, 3, ctx, "[x, y, z] degrees");
        out = quat_from_euler_degrees(degrees);
    }
};

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <> struct Codec<Color> {
    static std::string_view name() { return "colour"; }
    static void decode(const Json& j, Color& out, DecodeContext& ctx);
};

// A reference is the path of names of an object from the scene root ("HUD/pause_panel"),
// or null for none; inside a template the path starts at the template's root object.
template <> struct Codec<ObjectRef> {
    static std::string_view name() { return "object reference"; }
    static void decode(const Json& j, ObjectRef& out, DecodeContext& ctx) {
        if (j.is_null()) {
            out = ObjectRef{};
            return;
        }
        ctx.expect(j, j.is_string(), "an object path or null");
        ctx.defer_reference(out, j.get<std::string>());
    }
};

template <> struct Codec<Argument> {
    static std::string_view name() { return "value"; }
    static void decode(const Json& j, Argument& out, DecodeContext& ctx);
};

template <class E> struct Codec<std::vector<E>> {
    static std::string name() { return std::string("list of ").append(Codec<E>::name()); }
    static void decode(const Json& j, std::vector<E>& out, DecodeContext& ctx) {
        ctx.expect(j, j.is_array(), "a list");
        // Resize first: pending references point into the elements, which must not move.
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            DecodeContext::Scope scope(ctx, DecodeContext::element(i));
            Codec<E>::decode(j[i], out[i], ctx);
        }
    }
};

// Enumerations are written as their names; a type lists them in `enum_names(E)`, found by
// argument-dependent lookup, returning pairs of value and name.
template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string_view name() { return "choice"; }
    static void decode(const Json& j, E& out, DecodeContext& ctx) {
        ctx.expect(j, j.is_string(), "a name");
        const auto text = j.get<std::string>();
        std::string known;
        for (const auto& [value, label] : enum_names(E{})) {
            if (label == text) {
                out = value;
                return;
            }
            if (!known.empty()) known += ", ";
            known += label;
        }
        ctx.fail("unknown choice " + excerpt_of_value(j) + "; expected one of " + known);
    }
};

// A designer-edited record (a table row, a click binding): the type lists its fields in
// `static void describe_fields(StructFields<S>&)`.
template <class S> class StructFields {
public:
    struct Entry {
        std::string name;
        std::function<void(S&, const Json&, DecodeContext&)> decode;
        bool required = false;
    };
    template <class M> StructFields& field(std::string name, M S::*member, bool required = false) {
        entries.push_back(
            {std::move(name), [member](S& s, const Json& j, DecodeContext& ctx) { Codec<M>::decode(j, s.*member, ctx); }, required});
        return *this;
    }
    std::vector<Entry> entries;
};

template <class S>
concept DescribedStruct = requires(StructFields<S>& f) {
    S::describe_fields(f);
};

template <DescribedStruct S> struct Codec<S> {
    static std::string_view name() { return S::type_name; }
    static const StructFields<S>& fields() {
        static const StructFields<S> f = [] {
            StructFields<S> built;
            S::describe_fields(built);
            return built;
        }();
        return f;
    }
    static void decode(const Json& j, S& out, DecodeContext& ctx) {
        ctx.expect(j, j.is_object(), "a record");
        for (const auto& [key, value] : j.items()) {
            const auto* entry = find(key);
            if (!entry) ctx.fail("unknown field \"" + excerpt(key) + "\" in " + std::string(S::type_name));
            DecodeContext::Scope scope(ctx, key);
            entry->decode(out, value, ctx);
        }
        for (const auto& e : fields().entries)
            if (e.required && !j.contains(e.name)) ctx.fail("missing field \"" + e.name + "\" in " + std::string(S::type_name));
    }
    static const typename StructFields<S>::Entry* find(std::string_view key) {
        for (const auto& e : fields().entries)
            if (e.name == key) return &e;
        return nullptr;
    }
};

} // namespace engine
