// What the engine knows of a component class: its name, designer fields, named operations,
// execution order and which lifecycle steps it overrides. Declared once per class in its
// `describe` function; the registry creates components by name from it. The file that defines
// a `describe` naming fields includes engine/component_fields.hpp, which brings the codecs.
#pragma once

#include "engine/argument.hpp"
#include "engine/component.hpp"
#include "engine/field_codec_fwd.hpp"
#include "engine/string_hash.hpp"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

struct FieldInfo {
    std::string name;
    std::string type_name;
    std::function<void(Component&, const Json&, DecodeContext&)> decode;
};

struct OperationInfo {
    std::function<void(Component&, const Argument&)> call;
};

class ComponentClass {
public:
    std::string name;
    int execution_order = 0;
    bool has_update = false;
    bool has_physics_step = false;
    // Empty until ComponentRegistry::add sets it; create() cannot work before that.
    std::function<std::unique_ptr<Component>()> factory;
    std::vector<FieldInfo> fields;
    // The transparent hash and equality let find_operation look up a string_view without building
    // a std::string.
    std::unordered_map<std::string, OperationInfo, StringHash, std::equal_to<>> operations;

    std::unique_ptr<Component> create() const;
    const FieldInfo* find_field(std::string_view field) const;
    const OperationInfo* find_operation(std::string_view operation) const;
};

// Thrown when an operation is called with an argument of the wrong kind.
class OperationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
template <class A> A argument_as(const Argument& argument, std::string_view operation);
template <> int argument_as<int>(const Argument&, std::string_view);
template <> float argument_as<float>(const Argument&, std::string_view);
template <> bool argument_as<bool>(const Argument&, std::string_view);
template <> std::string argument_as<std::string>(const Argument&, std::string_view);
template <> Argument argument_as<Argument>(const Argument&, std::string_view);
} // namespace detail

template <class T> class ClassBuilder {
public:
    explicit ClassBuilder(ComponentClass& c) : class_(c) {}

    // Defined in engine/component_fields.hpp. The deduced return type makes a call from a file
    // that does not include it a compile error, not a missing symbol at link time.
    template <class M, class B>
    requires std::is_base_of_v<B, T>
    auto& field(std::string name, M B::*member);

    ClassBuilder& operation(std::string name, void (T::*method)()) {
        class_.operations[std::move(name)] = {[method](Component& c, const Argument&) { (static_cast<T&>(c).*method)(); }};
        return *this;
    }
    template <class A> ClassBuilder& operation(std::string name, void (T::*method)(A)) {
        using Plain = std::remove_cvref_t<A>;
        class_.operations[name] = {
            [method, name](Component& c, const Argument& a) { (static_cast<T&>(c).*method)(detail::argument_as<Plain>(a, name)); }};
        return *this;
    }
    ClassBuilder& execution_order(int order) {
        class_.execution_order = order;
        return *this;
    }

private:
    ComponentClass& class_;
};

template <class T>
concept Describable = requires(ClassBuilder<T>& b) {
    T::describe(b);
};

class ComponentRegistry {
public:
    static ComponentRegistry& global();

    // Registers T (idempotent) and returns its class. T names itself with
    // `static constexpr std::string_view type_name` and may declare `static void describe(ClassBuilder<T>&)`.
    template <class T> const ComponentClass& add();
    const ComponentClass* find(std::string_view name) const;

private:
    ComponentClass& insert(std::type_index type, std::string name);
    const ComponentClass* find(std::type_index type) const;
    // Owns the classes. by_name_ points at the same objects, which stay in place when either map
    // rehashes because they are held by unique_ptr.
    std::unordered_map<std::type_index, std::unique_ptr<ComponentClass>> by_type_;
    std::unordered_map<std::string, ComponentClass*, StringHash, std::equal_to<>> by_name_;
};

template <class T> const ComponentClass& ComponentRegistry::add() {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    if (const ComponentClass* known = find(std::type_index(typeid(T)))) return *known;
    ComponentClass& c = insert(std::type_index(typeid(T)), std::string(T::type_name));
    c.factory = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    // A class overrides a step when &T::step is no longer Component's own member.
    c.has_update = !std::is_same_v<decltype(&T::update), decltype(&Component::update)>;
    c.has_physics_step = !std::is_same_v<decltype(&T::physics_step), decltype(&Component::physics_step)>;
    if constexpr (Describable<T>) {
        ClassBuilder<T> builder(c);
        T::describe(builder);
    }
    return c;
}

} // namespace engine
