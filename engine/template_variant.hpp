// Template variants: a template that extends another and changes it by paths inside it.
//
//   { "extends": "zombie_base",
//     "object": { "name": "zm_walker",                       the variant's root name (default: its file name)
//                 "layer": 13, ...                           the root's own keys, replaced
//                 "overrides": { "AI": { "viewDistance": 9 } },
//                 "remove_components": [ "NavMeshAgent" ],
//                 "add_components": [ { "type": "pathFollower", "before": "Animator", ... } ],
//                 "inside": { "model/Head": { CHANGES } },   the same changes for an object below
//                 "remove_children": [ "death_effect" ],
//                 "add_children": [ { "name": "dust", "before": "model", ... } ] } }
//
// The changes apply in that order whatever their order in the file. The result is the plain
// description of an object, as if it had been written out whole; its references resolve in
// the variant, so a base names its own root "." and the objects inside it "./model/Head".
#pragma once

#include "engine/field_codec.hpp"

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// A name from a scene file for a message, cut short like any excerpt, in double quotes.
std::string in_quotes(std::string_view text);

// The file each marked part of a template description was written in, by the part's address.
using SourceFiles = std::unordered_map<const Json*, std::string>;

// A copy of `desc` that carries, inside it, the files its parts were written in.
Json marked_copy(const Json& desc, const SourceFiles& files);

// Applies a variant's "object" to `desc`, a marked copy of its base; the parts it writes
// are marked as written in `file`, which its errors name.
void apply_variant(Json& desc, const Json& variant, const std::string& template_name, const std::string& file);

// Moves the marks out of `desc` into `files`. `desc` must stay where it is, unchanged,
// for as long as `files` is used.
void take_marks(Json& desc, SourceFiles& files);

} // namespace engine
