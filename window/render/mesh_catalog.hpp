// The procedural models a MeshRenderer names by its `mesh`, made in code.
#pragma once

#include "window/render/mesh_data.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace window {

enum class MeshId : std::uint8_t {
    ground,
    sky,
    wall,
    building,
    crate,
    barrel,
    drum,
    bomb,
    exit_marker,
    hostage,
    pistol,
    rifle,
    smg,
    shotgun,
    sniper,
    crossbow,
    machete,
    bolt,
    body_box,
    body_sphere, // stand-ins for a body part of no known kind
    zombie_hips,
    zombie_torso,
    zombie_head,
    zombie_arm,
    zombie_sleeve,
    zombie_leg,
    zombie_trousers,
    zombie_head_far,
    zombie_part_far, // zombies far off: a coarse head, and one rounded solid for every other part
    count
};

inline constexpr std::size_t mesh_count = static_cast<std::size_t>(MeshId::count);

struct MeshInfo {
    std::string_view name;
    // A unit model (inside the box -0.5..0.5) stretched over its object's collider, which is how
    // the level data sizes level geometry; otherwise the model is in metres at the object's origin.
    bool fits_collider;
};

const MeshInfo& mesh_info(MeshId id);
std::optional<MeshId> find_mesh(std::string_view name);
MeshData build_mesh(MeshId id);

} // namespace window
