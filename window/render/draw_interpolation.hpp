// Drawing between simulation steps: the last two draw lists blended by how far real time has
// gone into the next step, so motion is smooth whatever the display's rate.
#pragma once

#include "window/render/draw_list.hpp"

#include <unordered_map>

namespace window {

class DrawInterpolation {
public:
    // The draw list of the step just taken; the one before becomes the start of the blend.
    void push(DrawList latest);
    bool empty() const { return !has_current_; }
    // `alpha` 0 is the previous step, 1 the latest. Instances new in the latest step, and
    // those that jumped (a teleport, a reused object), are drawn where they are now.
    DrawList at(float alpha) const;
    const DrawList& latest() const { return current_; }

private:
    struct Key {
        const void* who;
        int part;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.who) ^ (static_cast<std::size_t>(k.part) * 0x9E3779B9u);
        }
    };

    DrawList previous_;
    DrawList current_;
    std::unordered_map<Key, std::size_t, KeyHash> previous_index_;
    bool has_current_ = false;
};

// A camera pose between two poses.
CameraPose blend(const CameraPose& from, const CameraPose& to, float alpha);

} // namespace window
