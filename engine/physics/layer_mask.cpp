// Reading layers and layer masks from scene files.
#include "engine/physics/layer_mask.hpp"

#include "engine/field_codec.hpp"
#include "engine/layers.hpp"

namespace engine {

int decode_layer(const Json& j, DecodeContext& ctx) {
    if (j.is_string()) {
        const auto layer = layer_named(j.get<std::string>());
        if (!layer) ctx.fail("unknown layer " + excerpt_of_value(j) + "; the named layers are " + known_layer_names());
        return *layer;
    }
    ctx.expect(j, j.is_number_integer(), "a layer: a name such as \"Zombie\" or a number from 0 to 31");
    // Numbers above the signed 64-bit range read as negative here, so they are refused too.
    if (j.get<std::int64_t>() < 0 || j.get<std::int64_t>() >= LayerMask::layer_count)
        ctx.fail("the layer " + j.dump() + " is not a layer from 0 to 31");
    return j.get<int>();
}

void Codec<LayerMask>::decode(const Json& j, LayerMask& out, DecodeContext& ctx) {
    if (j.is_number_integer()) {
        const auto value = j.get<std::int64_t>();
        if (value == -1) {
            out = LayerMask::everything();
            return;
        }
        if (value < 0 || value > 0xFFFFFFFFll) ctx.fail("the layer mask " + j.dump() + " is not a 32-bit mask (0 to 4294967295, or -1)");
        out = LayerMask(static_cast<std::uint32_t>(value));
        return;
    }
    ctx.expect(j, j.is_array(), "a layer mask: a number such as 8192 (layer 13) or a list of layers such as [\"Zombie\"] or [13]");
    LayerMask mask;
    for (const Json& layer : j)
        mask = mask | LayerMask::layer(decode_layer(layer, ctx));
    out = mask;
}

} // namespace engine
