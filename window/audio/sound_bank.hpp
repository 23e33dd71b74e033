// Every sound the game plays, by clip name, synthesized once and kept for the run.
#pragma once

#include "window/audio/clip.hpp"

#include <array>
#include <memory>
#include <mutex>
#include <string_view>

namespace window {

class SoundBank {
public:
    struct Recipe {
        std::string_view name;
        Clip (*make)();
    };
    static constexpr std::size_t recipe_count = 29;
    static const std::array<Recipe, recipe_count>& recipes();

    // The named clip, made now if nobody has made it yet; a name the bank does not know
    // gets the neutral blip. Safe from any thread.
    std::shared_ptr<const Clip> get(std::string_view name);
    static bool knows(std::string_view name);
    // Makes every clip not yet made, so later plays cost nothing.
    void build_all();

private:
    struct Slot {
        std::once_flag once;
        std::shared_ptr<const Clip> clip;
    };
    std::shared_ptr<const Clip> made(Slot& slot, Clip (*make)());

    std::array<Slot, recipe_count> slots_;
    Slot blip_;
};

} // namespace window
