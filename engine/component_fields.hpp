// Naming a component's designer fields: `ClassBuilder::field` and the codecs that read each
// field type from scene data. Included by the .cpp file that defines a class's `describe`,
// never by a header, so the JSON library stays out of the files that only use components.
#pragma once

#include "engine/component_class.hpp"
#include "engine/field_codec.hpp"

namespace engine {

template <class T> template <class M, class B>
requires std::is_base_of_v<B, T>
auto& ClassBuilder<T>::field(std::string name, M B::*member) {
    class_.fields.push_back({std::move(name), std::string(Codec<M>::name()), [member](Component& c, const Json& j, DecodeContext& ctx) {
                                 Codec<M>::decode(j, static_cast<T&>(c).*member, ctx);
                             }});
    return *this;
}

} // namespace engine
