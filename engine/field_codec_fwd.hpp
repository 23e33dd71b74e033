// The names of the field codecs without the JSON library, for headers that declare a codec
// for their own type or a `describe_fields` function: files that include them read no field.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::json;

class DecodeContext;

// Defined in engine/field_codec.hpp, one specialization per field type.
template <class T, class = void> struct Codec;

template <class S> class StructFields;

} // namespace engine
