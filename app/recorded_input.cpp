// Writing and reading a step's input change.
#include "app/recorded_input.hpp"

#include "app/replay_file.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>

namespace app {

namespace {

constexpr std::array<std::string_view, static_cast<std::size_t>(engine::Key::count)> key_names{
    "back", "w", "a", "s", "d", "q", "e", "r", "space", "shift", "mouse_left", "mouse_right"};

// The axes every step may set, by one letter, as most lines of a recording name them.
constexpr std::array<std::pair<char, std::string_view>, 5> short_axes{
    {{'X', "Mouse X"}, {'Y', "Mouse Y"}, {'W', "Mouse ScrollWheel"}, {'H', "Horizontal"}, {'V', "Vertical"}}};

std::string axis_token(const std::string& name) {
    for (const auto& [letter, full] : short_axes)
        if (full == name) return std::string(1, letter);
    return "~" + name + "=";
}

// A +0 axis reads as no axis at all; a device that sets one each step changes nothing.
bool same_axis(const std::map<std::string, float>& axes, const std::string& name, float value) {
    const auto found = axes.find(name);
    if (found == axes.end()) return value == 0 && !std::signbit(value);
    return found->second == value && std::signbit(found->second) == std::signbit(value);
}

// The shortest text that reads back as the same float, so a replay sees the very same axis values.
std::string exact(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

float read_float(std::string_view text, std::string_view token) {
    float value = 0;
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || ptr != text.data() + text.size())
        throw ReplayError("the input \"" + std::string(token) + "\" has no number where one belongs");
    return value;
}

engine::Object* find_by_path(engine::World& world, const std::string& path) {
    engine::Object* found = nullptr;
    std::function<void(engine::Object&)> visit = [&](engine::Object& object) {
        if (found) return;
        if (object.path() == path) {
            found = &object;
            return;
        }
        for (engine::Object* child : object.children())
            visit(*child);
    };
    for (engine::Object* root : world.roots())
        visit(*root);
    return found;
}

} // namespace

std::vector<std::string> input_change(const engine::Input::State& before, const engine::Input::State& now) {
    std::vector<std::string> change;
    for (std::size_t key = 0; key < key_names.size(); ++key) {
        if (now.held[key] == before.held[key] && now.pressed[key] == before.pressed[key] && now.released[key] == before.released[key])
            continue;
        const int bits = (now.held[key] ? 4 : 0) + (now.pressed[key] ? 2 : 0) + (now.released[key] ? 1 : 0);
        change.push_back(std::string(key_names[key]) + std::to_string(bits));
    }
    for (const auto& [name, value] : now.axes)
        if (!same_axis(before.axes, name, value)) change.push_back(axis_token(name) + exact(value));
    for (const auto& [name, value] : before.axes)
        if (!now.axes.contains(name) && !same_axis(now.axes, name, value)) change.push_back(axis_token(name) + "0");
    // Appended, not "@" + ...: GCC 12 warns falsely (-Wrestrict) on a literal added to a temporary.
    if (now.pointer != before.pointer)
        change.push_back(std::string(1, '@').append(exact(now.pointer.x)).append(1, ',').append(exact(now.pointer.y)));
    for (const engine::ObjectRef& press : now.presses)
        if (const engine::Object* target = press.get()) change.push_back(std::string(1, '>').append(target->path()));
    return change;
}

engine::Input::State changed_input(engine::Input::State state, const std::vector<std::string>& change, engine::World& world) {
    state.presses.clear();
    for (const std::string& token : change) {
        if (token.empty()) throw ReplayError("an empty input");
        const std::string_view rest = std::string_view(token).substr(1);
        const auto axis = std::find_if(short_axes.begin(), short_axes.end(), [&](const auto& a) { return a.first == token[0]; });
        if (axis != short_axes.end()) {
            state.axes[std::string(axis->second)] = read_float(rest, token);
        } else if (token[0] == '~') {
            const auto equals = rest.find('=');
            if (equals == std::string_view::npos) throw ReplayError("the axis input \"" + token + "\" is not ~NAME=VALUE");
            state.axes[std::string(rest.substr(0, equals))] = read_float(rest.substr(equals + 1), token);
        } else if (token[0] == '@') {
            const auto comma = rest.find(',');
            if (comma == std::string_view::npos) throw ReplayError("the pointer input \"" + token + "\" is not @X,Y");
            state.pointer = {read_float(rest.substr(0, comma), token), read_float(rest.substr(comma + 1), token)};
        } else if (token[0] == '>') {
            engine::Object* target = find_by_path(world, std::string(rest));
            if (!target) throw ReplayError("the recording presses " + std::string(rest) + ", which is not in the scene");
            state.presses.emplace_back(*target);
        } else {
            const char bits = token.back();
            const std::string_view name = std::string_view(token).substr(0, token.size() - 1);
            std::size_t key = 0;
            while (key < key_names.size() && key_names[key] != name)
                ++key;
            if (key == key_names.size() || bits < '0' || bits > '7') throw ReplayError("the input \"" + token + "\" names no key");
            state.held[key] = (bits - '0') & 4;
            state.pressed[key] = (bits - '0') & 2;
            state.released[key] = (bits - '0') & 1;
        }
    }
    return state;
}

} // namespace app
