// The GLSL of the marks on the level, within what both GLSL 3.30 core and GLSL ES 3.00 allow.
// A mark darkens what is drawn under it (the blend multiplies), so it takes the surface's own
// light and shadow; it thins out in the fog as the surface does.
#pragma once

namespace window::shaders {

inline constexpr const char* decal_vertex = R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_mark;
layout(location = 2) in vec4 a_look;
uniform mat4 u_view_projection;
out vec3 v_world;
out vec2 v_mark;
out vec4 v_look;
void main() {
    v_world = a_position;
    v_mark = a_mark;
    v_look = a_look;
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// Follows fog_function. v_mark is -1..1 across the whole mark; v_look is its kind, opacity,
// spread and seed.
inline constexpr const char* decal_fragment = R"(in vec3 v_world;
in vec2 v_mark;
in vec4 v_look;
uniform vec3 u_eye;
uniform float u_fog_density;
out vec4 frag_color;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
void main() {
    int kind = int(v_look.x + 0.5);
    float seed = v_look.w * 37.0;
    vec2 p = v_mark / max(v_look.z, 0.02);
    float r = length(p);
    vec2 toward = p / max(r, 1e-4);
    vec3 tint;
    float cover;
    if (kind == 0) {
        // A splash: a ragged blob, darker where it is thick, with drops flung round it.
        float edge = 0.42 + 0.3 * noise(toward * 2.2 + seed);
        float blob = smoothstep(edge, edge - 0.05, r);
        float drops = step(0.8, noise(p * 7.0 + seed)) * smoothstep(1.0, 0.6, r);
        cover = max(blob, drops);
        tint = mix(vec3(0.6, 0.06, 0.05), vec3(0.32, 0.01, 0.01), smoothstep(edge, 0.0, r));
    } else if (kind == 1) {
        // A pool with a smooth, lobed rim.
        float edge = 0.72 + 0.2 * noise(toward * 1.4 + seed);
        cover = smoothstep(edge, edge - 0.04, r);
        tint = mix(vec3(0.5, 0.03, 0.03), vec3(0.26, 0.0, 0.0), smoothstep(edge, 0.2, r));
    } else if (kind == 2) {
        // A hole with a ring of chipped, sooty surface round it.
        float hole = smoothstep(0.3, 0.22, r);
        float chips = smoothstep(0.9, 0.3, r) * (0.5 + 0.5 * noise(p * 5.0 + seed));
        cover = max(hole, chips * 0.75);
        tint = mix(vec3(0.45, 0.43, 0.4), vec3(0.03), hole);
    } else {
        // Soot, densest in the middle and frayed at the edge.
        float frayed = r + 0.35 * (noise(p * 3.0 + seed) - 0.5);
        cover = smoothstep(0.95, 0.25, frayed) * 0.92;
        tint = vec3(0.07, 0.06, 0.05);
    }
    float strength = cover * v_look.y * (1.0 - fog_amount(v_world, u_eye, u_fog_density));
    if (strength < 0.004) discard;
    frag_color = vec4(mix(vec3(1.0), tint, strength), 1.0);
}
)";

} // namespace window::shaders
