// The renderer's GLSL, written within what both GLSL 3.30 core and GLSL ES 3.00 allow; the
// version line comes from shader_header() when the program is built.
#pragma once

namespace window::shaders {

// The fog of the 3D pass, one formula for every shader that draws into the scene.
// Squared exponential fog needs the squared distance only: no square root per fragment.
inline constexpr const char* fog_function = R"(float fog_amount(vec3 world, vec3 eye, float density) {
    vec3 d = world - eye;
    return 1.0 - exp(-dot(d, d) * (density * density));
}
)";

// What every shader of the 3D pass ends with, so the level, the sky and the particles hold
// together: fog towards the sky's horizon, one filmic tone curve and a slight darkening towards
// the frame's corners. Put in front of a fragment shader's own source, after fog_function; the
// UI is drawn after, untouched by it. The marks on the walls multiply what is already finished
// and thin out in the same fog.
inline constexpr const char* look = R"(uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform vec3 u_eye;
uniform vec2 u_viewport;
uniform float u_exposure;
float eye_distance_squared(vec3 world) {
    vec3 d = world - u_eye;
    return dot(d, d);
}
vec3 fogged(vec3 color, vec3 world) { return mix(color, u_fog_color, fog_amount(world, u_eye, u_fog_density)); }
vec3 tone_mapped(vec3 c) {
    c *= u_exposure;
    return clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
}
float vignette() {
    vec2 p = gl_FragCoord.xy / u_viewport - 0.5;
    return 1.0 - 0.42 * dot(p, p);
}
vec3 finished(vec3 color, vec3 world) { return tone_mapped(fogged(color, world)) * vignette(); }
)";

// The lit shaders come in variants, by the defines put in front of both halves: SURFACES (the
// surface textures), WINDOWS (windows and doors on house fronts), PAVING (the ground's slabs while
// the textures are still being made), FLASH (the muzzle flash's light) and SHADOW_TAPS (the sun's
// shadow map, filtered taps a side). The software renderers pay for every instruction of every
// fragment, both sides of a branch alike, so what is linear over a face is worked out per vertex
// and handed over, and what a mesh does not use is left out of its program.
inline constexpr const char* lit_vertex = R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in float a_shade;
layout(location = 3) in float a_pattern;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_surface;
uniform mat4 u_view_projection;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
#ifdef SHADOW_TAPS
uniform mat4 u_shadow_matrix;
uniform float u_shadow_offset;
out vec3 v_shadow;
#endif
#ifdef SURFACES
uniform vec3 u_tints[36];
out vec2 v_uv;
flat out float v_layer;
flat out vec3 v_tangent;
flat out vec3 v_bitangent;
flat out vec3 v_tint_first;
flat out vec3 v_tint_second;
#endif
#ifdef WINDOWS
out vec2 v_bay;
flat out float v_windows;
#endif
#ifdef PAVING
flat out float v_paving;
#endif
void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
    // The inverse transpose of rotation times scale, without an inverse per vertex.
    vec3 squared = vec3(dot(i_model0.xyz, i_model0.xyz), dot(i_model1.xyz, i_model1.xyz), dot(i_model2.xyz, i_model2.xyz));
    vec3 face = normalize(mat3(model) * (a_normal / max(squared, vec3(1e-8))));
    v_normal = face;
    v_world = world.xyz;
    v_color = vec4(i_color.rgb * a_shade, i_color.a);
    vec3 a = abs(face);
    bool floor_like = a.y >= a.x && a.y >= a.z;
#ifdef SURFACES
    // Mapped by world position along the face's main axis, so no two boxes repeat alike. The
    // axis is the last corner's and flat over the triangle, so a rounded side never blends two.
    vec2 uv;
    if (floor_like) {
        uv = world.xz;
        v_tangent = vec3(1.0, 0.0, 0.0);
        v_bitangent = vec3(0.0, 0.0, 1.0);
    } else if (a.x >= a.z) {
        uv = world.zy;
        v_tangent = vec3(0.0, 0.0, 1.0);
        v_bitangent = vec3(0.0, 1.0, 0.0);
    } else {
        uv = world.xy;
        v_tangent = vec3(1.0, 0.0, 0.0);
        v_bitangent = vec3(0.0, 1.0, 0.0);
    }
    v_uv = uv / i_surface.y;
    v_layer = i_surface.x;
    int layer = int(max(i_surface.x, 0.0) + 0.5);
    v_tint_first = u_tints[layer * 2];
    v_tint_second = u_tints[layer * 2 + 1];
#endif
#ifdef WINDOWS
    // Windows by the floor along a house's front, measured in bays of 3 by 3.2 metres.
    v_bay = vec2((world.x * a.z + world.z * a.x) / 3.0, world.y / 3.2);
    v_windows = a_pattern > 1.5 && a.y < 0.5 ? 1.0 : 0.0;
#endif
#ifdef PAVING
    v_paving = a_pattern > 0.5 && a_pattern < 1.5 && face.y > 0.5 ? 1.0 : 0.0;
#endif
#ifdef SHADOW_TAPS
    // Looked up a little out along the normal, so a lit face never shadows itself.
    v_shadow = (u_shadow_matrix * vec4(world.xyz + face * u_shadow_offset, 1.0)).xyz * 0.5 + 0.5;
#endif
    gl_Position = u_view_projection * world;
}
)";

// Follows fog_function and look, as particle_fragment does (SceneRenderer builds it with with_look).
inline constexpr const char* lit_fragment = R"(in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform vec3 u_fill_direction;
uniform vec3 u_fill_color;
uniform vec3 u_ambient;
out vec4 frag_color;
#if defined(WINDOWS) || defined(PAVING)
float cell_noise(vec2 cell) { return fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453); }
#endif
#ifdef SHADOW_TAPS
in vec3 v_shadow;
uniform highp sampler2DShadow u_shadow_map;
uniform float u_shadow_spread;
uniform float u_shadow_reach;
float sunlit() {
#if SHADOW_TAPS == 1
    float lit = texture(u_shadow_map, v_shadow);
#else
    float lit = 0.0;
    const float middle = float(SHADOW_TAPS - 1) * 0.5;
    for (int i = 0; i < SHADOW_TAPS; ++i)
        for (int j = 0; j < SHADOW_TAPS; ++j)
            lit += texture(u_shadow_map, vec3(v_shadow.xy + (vec2(float(i), float(j)) - middle) * u_shadow_spread, v_shadow.z));
    lit /= float(SHADOW_TAPS * SHADOW_TAPS);
#endif
    // Out at the map's reach the shadows fade, rather than end at a line (by squared distance,
    // which the fog needs too).
    float reach = u_shadow_reach * u_shadow_reach;
    return mix(lit, 1.0, smoothstep(0.64 * reach, reach, eye_distance_squared(v_world)));
}
#else
float sunlit() { return 1.0; }
#endif
#ifdef SURFACES
in vec2 v_uv;
flat in float v_layer;
flat in vec3 v_tangent;
flat in vec3 v_bitangent;
flat in vec3 v_tint_first;
flat in vec3 v_tint_second;
uniform highp sampler2DArray u_surfaces;
#endif
#ifdef WINDOWS
in vec2 v_bay;
flat in float v_windows;
#endif
#ifdef PAVING
flat in float v_paving;
#endif
#ifdef FLASH
uniform vec3 u_flash_position;
uniform vec3 u_flash_color;
#endif
void main() {
    vec3 n = v_normal;
    vec3 base = v_color.rgb;
#ifdef SURFACES
    vec4 texel = texture(u_surfaces, vec3(v_uv, v_layer));
    vec2 slope = texel.ba * 2.0 - 1.0;
    base *= mix(v_tint_first, v_tint_second, texel.g) * (texel.r * 4.0);
    n = normalize(n * sqrt(max(1.0 - dot(slope, slope), 0.0)) + v_tangent * slope.x + v_bitangent * slope.y);
#endif
#ifdef PAVING
    {
        vec2 p = v_world.xz * 0.5;
        vec2 f = abs(fract(p) - 0.5);
        float joint = step(0.46, max(f.x, f.y));
        base *= mix(1.0, (0.9 + 0.1 * cell_noise(floor(p))) * (1.0 - 0.22 * joint), v_paving);
    }
#endif
#ifdef WINDOWS
    {
        // On the street's floor now and then a door.
        vec2 w = fract(v_bay);
        float pane = step(0.3, w.x) * step(w.x, 0.7) * step(0.3, w.y) * step(w.y, 0.78);
        float chance = cell_noise(floor(v_bay));
        vec3 glass = mix(vec3(0.1, 0.12, 0.16), vec3(1.1, 0.8, 0.45), step(0.93, chance));
        float door = step(0.7, fract(chance * 13.0)) * step(v_world.y, 1.4) * step(0.36, w.x) * step(w.x, 0.64) * step(w.y, 0.74) * v_windows;
        base = mix(base, glass, pane * 0.9 * v_windows * (1.0 - door));
        base = mix(base, vec3(0.16, 0.11, 0.08), door);
    }
#endif
    vec3 light = u_ambient * (0.8 + 0.2 * n.y);
    light += u_sun_color * max(dot(n, -u_sun_direction), 0.0) * sunlit();
    light += u_fill_color * max(dot(n, -u_fill_direction), 0.0);
#ifdef FLASH
    // The muzzle flash reaches about six metres; a falloff without a division, for the software renderers.
    vec3 to_flash = u_flash_position - v_world;
    float flash_squared = dot(to_flash, to_flash);
    float flash_reach = max(1.0 - flash_squared * (1.0 / 36.0), 0.0);
    light += u_flash_color * (max(dot(n, to_flash), 0.0) * inversesqrt(flash_squared + 1e-4) * flash_reach * flash_reach);
#endif
    frag_color = vec4(finished(base * light, v_world), v_color.a);
}
)";

// Passes the world position on so that the fragment stage can find the viewing direction. Depth is
// projected as usual rather than pinned to the far plane, so the scaled sky mesh must fit inside
// that plane or be clipped.
inline constexpr const char* sky_vertex = R"(layout(location = 0) in vec3 a_position;
uniform mat4 u_view_projection;
uniform mat4 u_model;
out vec3 v_world;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    gl_Position = u_view_projection * world;
}
)";

inline constexpr const char* sky_fragment = R"(in vec3 v_world;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
out vec4 frag_color;
void main() {
    vec3 direction = normalize(v_world - u_eye);
    float height = clamp(direction.y, 0.0, 1.0);
    vec3 color = mix(u_horizon, u_zenith, pow(height, 0.5));
    float sun = max(dot(direction, -u_sun_direction), 0.0);
    color += u_sun_color * (pow(sun, 400.0) * 0.8 + pow(sun, 12.0) * 0.15);
    frag_color = vec4(tone_mapped(color) * vignette(), 1.0);
}
)";

// Builds the quad in world space from the camera's right and up axes. Corners are half a unit from
// the centre, so a size of 0.3 reaches 0.15 to each side.
inline constexpr const char* particle_vertex = R"(layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_place;
layout(location = 2) in vec4 i_color;
uniform mat4 u_view_projection;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out vec4 v_color;
out vec3 v_world;
void main() {
    vec3 world = i_place.xyz + (u_right * a_corner.x + u_up * a_corner.y) * i_place.w;
    v_corner = a_corner;
    v_color = i_color;
    v_world = world;
    gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

inline constexpr const char* particle_fragment = R"(in vec2 v_corner;
in vec4 v_color;
in vec3 v_world;
out vec4 frag_color;
void main() {
    float soft = smoothstep(0.5, 0.15, length(v_corner));
    frag_color = vec4(finished(v_color.rgb, v_world), v_color.a * soft);
}
)";

// The sun's depth map: only where things are.
inline constexpr const char* shadow_vertex = R"(layout(location = 0) in vec3 a_position;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
uniform mat4 u_view_projection;
void main() { gl_Position = u_view_projection * mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0); }
)";

// Depth only: the map has no colour to write.
inline constexpr const char* shadow_fragment = R"(void main() {}
)";

// The corners are already clip coordinates. Depth is a constant 0, so the quad covers the scene
// only with the depth test off.
inline constexpr const char* overlay_vertex = R"(layout(location = 0) in vec2 a_corner;
void main() { gl_Position = vec4(a_corner, 0.0, 1.0); }
)";

inline constexpr const char* overlay_fragment = R"(uniform vec4 u_color;
out vec4 frag_color;
void main() { frag_color = u_color; }
)";

} // namespace window::shaders
