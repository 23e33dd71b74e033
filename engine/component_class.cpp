// The component registry and operation arguments.
#include "engine/component_class.hpp"

namespace engine {

// Creates components from their registered class and unpacks the arguments their operations
// receive. The registry finds a class by C++ type while registering and by name later. create()
// needs the factory that ComponentRegistry::add sets, and it fills class_ only after construction,
// so a component's constructor cannot use component_class().
std::unique_ptr<Component> ComponentClass::create() const {
    auto component = factory();
    component->class_ = this;
    return component;
}

const FieldInfo* ComponentClass::find_field(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const OperationInfo* ComponentClass::find_operation(std::string_view operation) const {
    auto it = operations.find(operation);
    return it == operations.end() ? nullptr : &it->second;
}

ComponentRegistry& ComponentRegistry::global() {
    static ComponentRegistry registry;
    return registry;
}

// The name test comes before either map changes, so a duplicate name leaves the registry as it
// was. The caller must already know that the type is absent: replacing its by_type_ entry would
// destroy a class that by_name_ still points to.
ComponentClass& ComponentRegistry::insert(std::type_index type, std::string name) {
    if (by_name_.contains(name)) throw std::logic_error("two component classes are named " + name);
    auto owned = std::make_unique<ComponentClass>();
    owned->name = std::move(name);
    ComponentClass& c = *owned;
    by_name_[c.name] = &c;
    by_type_[type] = std::move(owned);
    return c;
}

const ComponentClass* ComponentRegistry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second.get();
}

const ComponentClass* ComponentRegistry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

namespace detail {

namespace {
[[noreturn]] void wrong_argument(std::string_view operation, std::string_view expected, const Argument& a) {
    throw OperationError("operation " + std::string(operation) + " takes " + std::string(expected) + ", not " + describe(a));
}
} // namespace

template <> int argument_as<int>(const Argument& a, std::string_view operation) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    wrong_argument(operation, "an int", a);
}

template <> float argument_as<float>(const Argument& a, std::string_view operation) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    wrong_argument(operation, "a number", a);
}

template <> bool argument_as<bool>(const Argument& a, std::string_view operation) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    wrong_argument(operation, "a bool", a);
}

template <> std::string argument_as<std::string>(const Argument& a, std::string_view operation) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    wrong_argument(operation, "a text", a);
}

template <> Argument argument_as<Argument>(const Argument& a, std::string_view) { return a; }

} // namespace detail
} // namespace engine
