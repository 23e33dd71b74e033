// The renderer's GLSL, written within what both GLSL 3.30 core and GLSL ES 3.00 allow; the
// version line comes from shader_header() when the program is built.
#pragma once

namespace window::shaders {

// The fog of the 3D pass, for every shader that draws into the scene: put before its source.
inline constexpr const char* fog_function = R"(float fog_amount(vec3 world, vec3 eye, float density) {
    float d = length(world - eye) * density;
    return 1.0 - exp(-d * d);
}
)";

inline constexpr const char* lit_vertex = R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in float a_shade;
layout(location = 3) in float a_pattern;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;
uniform mat4 u_view_projection;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out float v_pattern;
void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
    // The inverse transpose of rotation times scale, without an inverse per vertex.
    vec3 squared = vec3(dot(i_model0.xyz, i_model0.xyz), dot(i_model1.xyz, i_model1.xyz), dot(i_model2.xyz, i_model2.xyz));
    v_normal = mat3(model) * (a_normal / max(squared, vec3(1e-8)));
    v_world = world.xyz;
    v_color = vec4(i_color.rgb * a_shade, i_color.a);
    v_pattern = a_pattern;
    gl_Position = u_view_projection * world;
}
)";

// Follows fog_function, as particle_fragment does.
inline constexpr const char* lit_fragment = R"(in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in float v_pattern;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform vec3 u_fill_direction;
uniform vec3 u_fill_color;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform vec3 u_eye;
out vec4 frag_color;
float cell_noise(vec2 cell) { return fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
    vec3 n = normalize(v_normal);
    vec3 base = v_color.rgb;
    if (v_pattern > 0.5 && v_pattern < 1.5 && n.y > 0.5) {
        vec2 p = v_world.xz * 0.5;
        vec2 f = abs(fract(p) - 0.5);
        float joint = step(0.46, max(f.x, f.y));
        base *= (0.9 + 0.1 * cell_noise(floor(p))) * (1.0 - 0.22 * joint);
    } else if (v_pattern > 1.5 && abs(n.y) < 0.5) {
        float across = v_world.x * abs(n.z) + v_world.z * abs(n.x);
        vec2 w = vec2(fract(across / 3.0), fract(v_world.y / 3.2));
        float pane = step(0.3, w.x) * step(w.x, 0.7) * step(0.3, w.y) * step(w.y, 0.78);
        vec3 glass = mix(vec3(0.1, 0.12, 0.16), vec3(0.55, 0.5, 0.35), step(0.93, cell_noise(floor(vec2(across / 3.0, v_world.y / 3.2)))));
        base = mix(base, glass, pane * 0.9);
    }
    vec3 light = u_ambient * (0.8 + 0.2 * n.y);
    light += u_sun_color * max(dot(n, -u_sun_direction), 0.0);
    light += u_fill_color * max(dot(n, -u_fill_direction), 0.0);
    frag_color = vec4(mix(base * light, u_fog_color, fog_amount(v_world, u_eye, u_fog_density)), v_color.a);
}
)";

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
uniform vec3 u_eye;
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
    frag_color = vec4(color, 1.0);
}
)";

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
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform float u_fog_density;
out vec4 frag_color;
void main() {
    float soft = smoothstep(0.5, 0.15, length(v_corner));
    frag_color = vec4(mix(v_color.rgb, u_fog_color, fog_amount(v_world, u_eye, u_fog_density)), v_color.a * soft);
}
)";

inline constexpr const char* overlay_vertex = R"(layout(location = 0) in vec2 a_corner;
void main() { gl_Position = vec4(a_corner, 0.0, 1.0); }
)";

inline constexpr const char* overlay_fragment = R"(uniform vec4 u_color;
out vec4 frag_color;
void main() { frag_color = u_color; }
)";

} // namespace window::shaders
