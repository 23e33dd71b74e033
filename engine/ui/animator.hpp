// An animator: its enabled flag runs its animation, and named parameters steer it.
#pragma once

#include "engine/object.hpp"

#include <map>

namespace engine {

class Animator : public Component {
public:
    static constexpr std::string_view type_name = "Animator";
    static void describe(ClassBuilder<Animator>& c);

    std::string controller; // which animation set this animator plays (the renderer's business)
    std::string state;      // the state playing now

    void set_bool(const std::string& name, bool value) { bools_[name] = value; }
    bool get_bool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    void set_float(const std::string& name, float value) { floats_[name] = value; }
    float get_float(const std::string& name) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? 0.0f : it->second;
    }
    void play(std::string state_name) { state = std::move(state_name); }

private:
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
};

} // namespace engine
