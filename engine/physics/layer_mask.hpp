// A set of layers for physics queries: one bit per layer, so layer 13 alone is mask 8192.
#pragma once

#include "engine/field_codec_fwd.hpp"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int layer_count = 32;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(std::uint32_t bits) : bits_(bits) {}

    static constexpr LayerMask everything() { return LayerMask(~std::uint32_t{0}); }
    static constexpr LayerMask nothing() { return LayerMask(0); }
    // Layers outside 0..31 belong to no mask.
    static constexpr LayerMask layer(int layer) { return LayerMask(valid(layer) ? std::uint32_t{1} << layer : 0); }
    static constexpr LayerMask layers(std::initializer_list<int> layers) {
        LayerMask mask;
        for (int l : layers)
            mask = mask | layer(l);
        return mask;
    }

    constexpr bool contains(int layer) const { return valid(layer) && (bits_ >> layer & 1u) != 0; }
    constexpr std::uint32_t value() const { return bits_; }

    constexpr LayerMask operator|(LayerMask other) const { return LayerMask(bits_ | other.bits_); }
    constexpr LayerMask operator&(LayerMask other) const { return LayerMask(bits_ & other.bits_); }
    constexpr LayerMask operator~() const { return LayerMask(~bits_); }
    constexpr bool operator==(const LayerMask&) const = default;

private:
    static constexpr bool valid(int layer) { return layer >= 0 && layer < layer_count; }
    std::uint32_t bits_ = 0;
};

// Scene files write a mask as its number (8192, or -1 for every layer) or as a list of
// layers by name or number (["Zombie"], [13]).
template <> struct Codec<LayerMask> {
    static std::string_view name() { return "layer mask"; }
    static void decode(const Json& j, LayerMask& out, DecodeContext& ctx);
};

// One layer as a scene file writes it: a name of engine/layers.hpp or a number from 0 to 31.
int decode_layer(const Json& j, DecodeContext& ctx);

} // namespace engine
