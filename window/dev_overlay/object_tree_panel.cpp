// The object tree of the developer overlay. Field values have no way back to text, so fields
// show their names and types; the transform and the flags, which are cheap to read, show values.
#include "window/dev_overlay/object_tree_panel.hpp"

#include "engine/component_class.hpp"
#include "engine/layers.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

#include <imgui.h>

#include <string>

namespace window {

namespace {

const ImVec4 inactive_colour{0.55f, 0.55f, 0.55f, 1};

void show_transform(const engine::Transform& transform) {
    const engine::Vec3 position = transform.position(), angles = transform.euler_angles(), scale = transform.local_scale();
    ImGui::Text("position %.2f %.2f %.2f", position.x, position.y, position.z);
    ImGui::Text("rotation %.1f %.1f %.1f", angles.x, angles.y, angles.z);
    ImGui::Text("scale %.2f %.2f %.2f", scale.x, scale.y, scale.z);
}

void show_component(const engine::Component& component) {
    const engine::ComponentClass& kind = component.component_class();
    ImGui::PushID(&component);
    if (!component.enabled()) ImGui::PushStyleColor(ImGuiCol_Text, inactive_colour);
    const bool open = ImGui::TreeNodeEx("component", kind.fields.empty() ? ImGuiTreeNodeFlags_Leaf : 0, "%s%s", kind.name.c_str(),
                                        component.enabled() ? "" : " (disabled)");
    if (!component.enabled()) ImGui::PopStyleColor();
    if (open) {
        for (const engine::FieldInfo& field : kind.fields)
            ImGui::BulletText("%s: %s", field.name.c_str(), field.type_name.c_str());
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void show_object(const engine::Object& object) {
    ImGui::PushID(&object);
    const bool active = object.active_in_hierarchy();
    if (!active) ImGui::PushStyleColor(ImGuiCol_Text, inactive_colour);
    const bool open = ImGui::TreeNode("object", "%s", object.name().empty() ? "(unnamed)" : object.name().c_str());
    if (!active) ImGui::PopStyleColor();
    if (open) {
        // "layer 13 (Zombie)": the name the scene files write, where the layer has one.
        const std::string_view layer_name = engine::name_of_layer(object.layer());
        const std::string layer = layer_name.empty() ? std::string() : " (" + std::string(layer_name) + ")";
        ImGui::Text("tag \"%s\"  layer %d%s  active %s", object.tag().c_str(), object.layer(), layer.c_str(),
                    object.active_self() ? "yes" : "no");
        show_transform(object.transform());
        for (const auto& component : object.components())
            show_component(*component);
        for (const engine::Object* child : object.children())
            show_object(*child);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

} // namespace

void show_object_tree(const engine::World& world) {
    ImGui::Text("%zu root objects", world.roots().size());
    for (const engine::Object* root : world.roots())
        show_object(*root);
}

} // namespace window
