// Reading layer masks from scene files.
#include "engine/physics/layer_mask.hpp"

#include "engine/field_codec.hpp"

namespace engine {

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
    ctx.expect(j, j.is_array(), "a layer mask: a number such as 8192 (layer 13) or a list of layers such as [13]");
    LayerMask mask;
    for (const Json& layer : j) {
        if (!layer.is_number_integer() || layer.get<std::int64_t>() < 0 || layer.get<std::int64_t>() >= LayerMask::layer_count)
            ctx.fail("the layer " + layer.dump() + " is not a layer from 0 to 31");
        mask = mask | LayerMask::layer(layer.get<int>());
    }
    out = mask;
}

} // namespace engine
