// Reused template instances (impact effects, projectiles): taking one wakes an idle
// instance of that template or makes a new one; giving it back switches it off for the
// next taker instead of destroying it.
#pragma once

#include "engine/object.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct PoolPreload {
    static constexpr std::string_view type_name = "PoolPreload";
    static void describe_fields(engine::StructFields<PoolPreload>& f);
    std::string template_name;
    int count = 0;
};

class ObjectPool : public engine::Component {
public:
    static constexpr std::string_view type_name = "ObjectPool";
    static void describe(engine::ClassBuilder<ObjectPool>& c);

    std::vector<PoolPreload> preload; // idle instances made when the pool starts

    // The pool of the running scene, or nullptr.
    static ObjectPool* find(engine::Application& app);

    void on_enable() override;
    void start() override;
    void on_disable() override;
    void on_destroy() override;

    // An active root object made from `template_name`, placed as asked.
    engine::Object& take(const std::string& template_name, const engine::Vec3& position, const engine::Quat& rotation);
    // Switches the instance off and keeps it; an object this pool did not make is destroyed.
    void give_back(engine::Object& object);
    // Gives it back later, unless it has been given back and taken again meanwhile.
    void give_back_after(engine::Object& object, double seconds);

    bool holds(const engine::Object& object) const;
    int idle_count(const std::string& template_name) const;
    int instance_count() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        engine::ObjectRef object;
        std::string template_name;
        bool idle = false;
        std::uint64_t use = 0;
    };
    Entry* entry_of(const engine::Object& object);
    const Entry* entry_of(const engine::Object& object) const;
    Entry& make(const std::string& template_name);
    void forget_destroyed();
    engine::Routine<void> give_back_later(engine::ObjectRef object, std::uint64_t use, double seconds);

    std::vector<Entry> entries_;
};

} // namespace kit
