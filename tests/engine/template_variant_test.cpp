// Template variants: a template that extends another and changes it anywhere inside it.
#include "content_folder.hpp"
#include "support/probe.hpp"

#include "engine/scene_file.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Writes the template `name` into the content folder's templates/.
void write_template(const test::ContentFolder& folder, const std::string& name, const std::string& text) {
    folder.write("templates/" + name + ".json", text);
}

// A crate whose root presses its lid and itself, and whose lid holds a hinge.
const char* crate_base = R"({"object": {"name": "crate_base", "tag": "Crate",
  "components": [
    {"type": "Probe", "label": "crate"},
    {"type": "Button", "on_click": [{"target": "./lid", "operation": "ping"}, {"target": ".", "operation": "ping"}]}],
  "children": [
    {"name": "lid", "components": [{"type": "Text", "text": "lid", "font_size": 10}, {"type": "Probe", "label": "lid"}],
     "children": [{"name": "hinge", "components": [{"type": "Text", "text": "hinge", "font_size": 5}]}]},
    {"name": "label", "components": [{"type": "Text", "text": "label"}]}]}})";

std::vector<std::string> component_types(const engine::Object& object) {
    std::vector<std::string> types;
    for (const auto& c : object.components())
        types.push_back(c->component_class().name);
    return types;
}

std::vector<std::string> child_names(const engine::Object& object) {
    std::vector<std::string> names;
    for (const engine::Object* child : object.children())
        names.push_back(child->name());
    return names;
}

engine::Object& child(engine::Object& object, const std::string& path) {
    engine::Transform* found = object.transform().find(path);
    if (!found) throw std::runtime_error("no child " + path + " below " + object.name());
    return found->object();
}

struct Built {
    engine::Application app{test::test_config(fs::temp_directory_path())};
    std::shared_ptr<engine::Object> root;
};

std::unique_ptr<Built> build(const test::ContentFolder& folder, const std::string& name) {
    auto built = std::make_unique<Built>();
    engine::TemplateLibrary library(folder.path() / "templates");
    engine::SceneBuilder builder(built->app.world(), library);
    built->root = builder.build_template(name);
    return built;
}

TEST(TemplateVariants, ChangeFieldsComponentsAndChildrenAnywhereInsideTheBase) {
    engine::ComponentRegistry::global().add<test::Probe>();
    test::ContentFolder folder;
    write_template(folder, "crate_base", crate_base);
    // The changes are listed in another order than they apply, which is fixed.
    write_template(folder, "crate_big", R"({"extends": "crate_base", "object": {"name": "crate_big",
      "add_children": [{"name": "sticker", "before": "label", "components": [{"type": "Probe", "label": "sticker"}]}],
      "remove_children": ["lid/hinge"],
      "inside": {
        "lid": {"overrides": {"Text": {"font_size": 20}}, "remove_components": ["Probe"],
                "add_components": [{"type": "Probe", "label": "new lid", "before": "Text"}]},
        "label": {"layer": 5, "overrides": {"Text": {"enabled": false}}}},
      "overrides": {"Probe": {"label": "big crate"}},
      "position": [1, 2, 3]}})");
    // A variant of a variant: each step changes what the step below made.
    write_template(folder, "crate_huge", R"({"extends": "crate_big", "object": {"name": "crate_huge",
      "inside": {"lid": {"overrides": {"Text": {"text": "huge lid"}}}}}})");

    const auto built = build(folder, "crate_huge");
    engine::Object& crate = *built->root;
    EXPECT_EQ(crate.name(), "crate_huge");
    EXPECT_EQ(crate.tag(), "Crate") << "what the variants leave stays the base's";
    EXPECT_EQ(crate.transform().local_position(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(crate.get<test::Probe>()->label, "big crate");
    EXPECT_EQ(child_names(crate), (std::vector<std::string>{"lid", "sticker", "label"}));

    engine::Object& lid = child(crate, "lid");
    EXPECT_EQ(component_types(lid), (std::vector<std::string>{"Probe", "Text"}));
    EXPECT_EQ(lid.get<test::Probe>()->label, "new lid");
    EXPECT_EQ(lid.get<engine::Text>()->font_size, 20);
    EXPECT_EQ(lid.get<engine::Text>()->text, "huge lid");
    EXPECT_TRUE(lid.children().empty());

    engine::Object& label = child(crate, "label");
    EXPECT_EQ(label.layer(), 5);
    EXPECT_FALSE(label.get<engine::Text>()->enabled());
    EXPECT_EQ(label.get<engine::Text>()->text, "label");

    const auto& on_click = crate.get<engine::Button>()->on_click;
    ASSERT_EQ(on_click.size(), 2u);
    EXPECT_EQ(on_click[0].target.get(), &lid) << "the base's \"./lid\" names the variant's lid";
    EXPECT_EQ(on_click[1].target.get(), &crate) << "the base's \".\" names the variant's root";
}

TEST(TemplateVariants, TheBasesReferencesFollowWhatTheVariantPutsInTheirPlace) {
    engine::ComponentRegistry::global().add<test::Probe>();
    test::ContentFolder folder;
    write_template(folder, "crate_base", crate_base);
    write_template(folder, "crate_glass", R"({"extends": "crate_base", "object": {"name": "crate_glass",
      "remove_children": ["lid"], "add_children": [{"name": "lid", "components": [{"type": "Probe", "label": "glass lid"}]}]}})");
    const auto built = build(folder, "crate_glass");
    engine::Object& lid = child(*built->root, "lid");
    EXPECT_EQ(lid.get<test::Probe>()->label, "glass lid");
    EXPECT_EQ(built->root->get<engine::Button>()->on_click[0].target.get(), &lid);
}

struct BrokenVariant {
    const char* label;
    std::vector<std::pair<std::string, std::string>> templates;
    std::vector<std::string> message_holds;
};

TEST(TemplateVariants, ABrokenVariantIsRefusedWithTheFileAndThePlace) {
    engine::ComponentRegistry::global().add<test::Probe>();
    const auto variant = [](const std::string& changes) {
        return std::pair<std::string, std::string>{"v", R"({"extends": "crate_base", "object": {"name": "v", )" + changes + "}}"};
    };
    // A base that holds an instance of another template.
    const std::pair<std::string, std::string> knob{"knob", R"({"object": {"name": "knob", "components": [{"type": "Probe"}]}})"};
    const auto base = [](const std::string& keys) {
        return std::pair<std::string, std::string>{"crate_base", R"({"object": {"name": "crate_base", )" + keys + "}}"};
    };
    const auto base_with_knob = base(R"("children": [{"template": "knob"}])");
    const std::vector<BrokenVariant> cases{
        {"a path that names no object",
         {variant(R"("inside": {"lid/knob": {"layer": 1}})")},
         {"v.json", "object \"v/lid\"", "no object \"knob\" below it"}},
        {"an override of a component the object lacks",
         {variant(R"("inside": {"label": {"overrides": {"Button": {"interactable": false}}}})")},
         {"v.json", "object \"v/label\"", "component \"Button\"", "no component \"Button\" to override"}},
        {"a removal of a component the object lacks",
         {variant(R"("remove_components": ["Text"])")},
         {"v.json", "object \"v\"", "component \"Text\"", "no component \"Text\" to remove"}},
        {"an added component before one the object lacks",
         {variant(R"("add_components": [{"type": "Text", "before": "Image"}])")},
         {"v.json", "component \"Text\"", "field \"before\"", "no component \"Image\" to add it before"}},
        {"a removal of a child the object lacks",
         {variant(R"("remove_children": ["lid/knob"])")},
         {"v.json", "object \"v/lid\"", "no object \"knob\""}},
        {"an added child with a name that is taken",
         {variant(R"("add_children": [{"name": "lid"}])")},
         {"v.json", "object \"v\"", "already holds an object \"lid\""}},
        {"a misspelt change", {variant(R"("overide": {})")}, {"v.json", "unknown key \"overide\""}},
        {"a whole list where changes belong", {variant(R"("components": [])")}, {"v.json", "does not hold \"components\""}},
        {"an unknown field, named in the variant's file",
         {variant(R"("inside": {"lid": {"overrides": {"Text": {"size": 3}}}})")},
         {"v.json", "object \"v/lid\"", "component \"Text\"", "unknown field \"size\""}},
        {"a value of the wrong type, named in the variant's file",
         {variant(R"("inside": {"lid": {"overrides": {"Text": {"font_size": "big"}}}})")},
         {"v.json", "object \"v/lid\"", "field \"font_size\"", "expected an int"}},
        {"an unknown layer on the root, named in the variant's file",
         {variant(R"("layer": "Zombi")")},
         {"v.json", "object \"v\"", "field \"layer\"", "unknown layer \"Zombi\""}},
        {"an unknown layer on a template instance, named in the variant's file",
         {knob, base_with_knob, variant(R"("inside": {"knob": {"layer": "Zombi"}})")},
         {"v.json", "object \"v/knob\"", "field \"layer\"", "unknown layer \"Zombi\""}},
        {"an added override of a component a template instance lacks, named in the variant's file",
         {knob, base_with_knob, variant(R"("inside": {"knob": {"overrides": {"Text": {"text": "x"}}}})")},
         {"v.json", "object \"v/knob\"", "component \"Text\"", "no such component to override"}},
        {"a base whose components are no list",
         {base(R"("components": {"type": "Text"})"), variant(R"("remove_components": ["Text"])")},
         {"v.json", "object \"v\"", "\"components\" is a list"}},
        {"a base whose children are no list",
         {base(R"("children": 5)"), variant(R"("add_children": [{"name": "dust"}])")},
         {"v.json", "object \"v\"", "\"children\" is a list"}},
        {"a base whose instance's overrides are no object",
         {knob, base(R"("children": [{"template": "knob", "overrides": ["Probe"]}])"),
          variant(R"("inside": {"knob": {"overrides": {"Probe": {"label": "x"}}}})")},
         {"v.json", "object \"v/knob\"", "\"overrides\" maps component types to field values"}},
        {"a base whose instance overrides a component with no object",
         {knob, base(R"("children": [{"template": "knob", "overrides": {"Probe": 5}}])"),
          variant(R"("inside": {"knob": {"overrides": {"Probe": {"label": "x"}}}})")},
         {"v.json", "object \"v/knob\"", "component \"Probe\"", "overrides of a component are an object of field values"}},
        {"a base's reference to an object the variant removed, named in the base's file",
         {variant(R"("remove_children": ["lid"])")},
         {"crate_base.json", "object \"v\"", "component \"Button\"", "on_click[0].target", "no object at the path \"./lid\""}},
        {"a base that spells its own root's name",
         {{"crate_base",
           R"({"object": {"name": "crate_base", "components": [{"type": "Button", "on_click": [{"target": "crate_base", "operation": "ping"}]}]}})"},
          variant("\"tag\": \"x\"")},
         {"crate_base.json", "no object at the path \"crate_base\"", "the template's root is \"v\"", "\".\" names it"}},
        {"extending a missing template",
         {{"v", R"({"extends": "ghost", "object": {}})"}},
         {"v.json", "extends \"ghost\"", "cannot be read"}},
        {"templates that extend each other",
         {{"v", R"({"extends": "w", "object": {}})"}, {"w", R"({"extends": "v", "object": {}})"}},
         {"extend each other in a loop: \"v\" -> \"w\" -> \"v\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::ContentFolder folder;
        write_template(folder, "crate_base", crate_base);
        for (const auto& [name, text] : c.templates)
            write_template(folder, name, text);
        try {
            build(folder, "v");
            ADD_FAILURE() << "the variant was built";
        } catch (const engine::SceneError& e) {
            for (const auto& part : c.message_holds)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "refused without a scene error, so without its file: " << e.what();
        }
    }
}

TEST(TemplateVariants, APathFromATemplatesRootMeansNothingInAScene) {
    engine::Application app(test::test_config(fs::temp_directory_path()));
    engine::TemplateLibrary no_templates(fs::temp_directory_path());
    engine::SceneBuilder builder(app.world(), no_templates);
    const auto scene = engine::Json::parse(R"({"objects": [{"name": "a"}, {"name": "b", "components": [
      {"type": "Button", "on_click": [{"target": "./a", "operation": "ping"}]}]}]})");
    try {
        builder.build_scene(scene, "scene.json");
        ADD_FAILURE() << "the scene was built";
    } catch (const engine::SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("\"./a\" starts at a template's root, and this is a scene"), std::string::npos) << e.what();
    }
}

// The zombies were whole copies of each other once; as a base and variants they must stay
// the same zombies. The copies are kept here, one line each, with their self-names in the
// form that follows a variant; a zombie changed on purpose changes its copy too.
engine::Json with_root_relative_paths(const engine::Json& value, const std::string& root) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text == root) return ".";
        if (text.starts_with(root + "/")) return "./" + text.substr(root.size() + 1);
        return value;
    }
    engine::Json copy = value;
    if (value.is_structured())
        for (auto it = copy.begin(); it != copy.end(); ++it)
            *it = with_root_relative_paths(*it, root);
    return copy;
}

TEST(TemplateVariants, TheZombieFamilyExpandsToTheCopiesItReplaced) {
    engine::TemplateLibrary templates(fs::path(ZM_DATA_DIR) / "templates");
    const fs::path copies = fs::path(ZM_SOURCE_DIR) / "tests/engine/fixtures/zombie_copies";
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(copies)) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const engine::Json copy = engine::read_json_file(entry.path())["object"];
        const engine::Json& expanded = templates.get(name);
        engine::Json expected = with_root_relative_paths(copy, name);
        expected["name"] = name;
        EXPECT_EQ(expanded, expected);
        ++compared;
    }
    EXPECT_EQ(compared, 12);
}

} // namespace
