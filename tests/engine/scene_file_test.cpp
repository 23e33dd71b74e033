// Scene and template files: building objects from data, and refusing broken files whole.
#include "support/probe.hpp"

#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A scene folder in a temporary directory, with the files a test writes into it.
class SceneFolder {
public:
    SceneFolder() : dir_(std::filesystem::temp_directory_path() / ("zm-scenes-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        std::filesystem::create_directories(dir_ / "templates");
        write("build_list.json", R"(["first", "second"])");
    }
    ~SceneFolder() { std::filesystem::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
    const std::filesystem::path& dir() const { return dir_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path dir_;
};

void register_probe() { engine::ComponentRegistry::global().add<test::Probe>(); }

const char* good_scene = R"({
  "objects": [
    {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
      {"name": "panel", "active": false, "children": [
        {"name": "label", "components": [{"type": "Text", "text": "hello", "font_size": 30}]}
      ]},
      {"name": "open", "components": [{"type": "Button", "on_click": [
        {"target": "label", "component": "Probe", "operation": "say", "argument": "clicked"}
      ]}]}
    ]},
    {"name": "label", "position": [1, 2, 3], "rotation": [0, 90, 0], "components": [{"type": "Probe", "label": "root label"}]},
    {"template": "crate", "name": "crate_a", "position": [5, 0, 0]}
  ]
})";

const char* crate_template = R"({"object": {"name": "crate", "tag": "Crate", "components": [{"type": "Probe"}],
  "children": [{"name": "lid", "components": [{"type": "Button", "on_click": [{"target": "crate", "operation": "ping"}]}]}]}})";

TEST(SceneFiles, BuildTheirObjectsComponentsValuesAndReferences) {
    register_probe();
    SceneFolder folder;
    folder.write("first.json", good_scene);
    folder.write("templates/crate.json", crate_template);
    engine::Application app(test::test_config(folder.dir()));
    app.scenes().load_now("first");

    engine::World& world = app.world();
    EXPECT_EQ(world.find("panel"), nullptr) << "inactive objects are not found by name";
    engine::Object* panel = world.find_including_inactive("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->path(), "HUD/panel");
    engine::Object* label = world.find("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->transform().position(), engine::Vec3(1, 2, 3));
    EXPECT_NEAR(label->transform().forward().x, 1.0f, 1e-5f) << "rotation [0, 90, 0] turns forward to +x";

    engine::Object* crate = world.find("crate_a");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->tag(), "Crate");
    EXPECT_EQ(crate->transform().position(), engine::Vec3(5, 0, 0));
    ASSERT_NE(crate->transform().find("lid"), nullptr);
    auto* lid = crate->transform().find("lid")->object().get<engine::Button>();
    ASSERT_EQ(lid->on_click.size(), 1u);
    EXPECT_EQ(lid->on_click[0].target.get(), crate) << "a template's references stay inside its instance";

    test::probe_log().clear();
    panel->set_active(true);
    auto* open = world.find("open")->get<engine::Button>();
    EXPECT_TRUE(open->press());
    ASSERT_FALSE(test::probe_log().empty());
    EXPECT_EQ(test::probe_log().back(), "root label.say clicked");
}

TEST(SceneFiles, ALoadReplacesTheSceneAtTheEndOfTheFrame) {
    register_probe();
    SceneFolder folder;
    folder.write("first.json", R"({"objects": [{"name": "one"}]})");
    folder.write("second.json", R"({"objects": [{"name": "two"}]})");
    engine::Application app(test::test_config(folder.dir()));
    app.scenes().load_now("first");
    app.scenes().load(1);
    EXPECT_NE(app.world().find("one"), nullptr);
    app.frame(0.01);
    EXPECT_EQ(app.world().find("one"), nullptr);
    EXPECT_NE(app.world().find("two"), nullptr);
    EXPECT_EQ(app.scenes().active(), "second");
}

struct BrokenCase {
    const char* label;
    const char* scene;
    std::vector<std::string> message_holds;
};

TEST(SceneFiles, ABrokenFileIsRefusedWholeWithWhereAndWhy) {
    register_probe();
    const std::vector<BrokenCase> cases{
        {"syntax error", R"({"objects": [ {"name": "a", } ]})", {"broken.json", "not valid JSON", "line 1"}},
        {"unknown component", R"({"objects": [{"name": "HUD", "children": [{"name": "x", "components": [{"type": "Nope"}]}]}]})",
         {"broken.json", "\"HUD/x\"", "unknown component \"Nope\""}},
        {"unknown field", R"({"objects": [{"name": "t", "components": [{"type": "Text", "txt": "a"}]}]})",
         {"\"t\"", "\"Text\"", "unknown field \"txt\""}},
        {"wrong type", R"({"objects": [{"name": "t", "components": [{"type": "Text", "font_size": "big"}]}]})",
         {"\"t\"", "\"Text\"", "field \"font_size\"", "expected an int"}},
        {"nested wrong type", R"({"objects": [{"name": "b", "components": [{"type": "Button", "on_click": [{"target": "b", "operation": 3}]}]}]})",
         {"\"b\"", "\"Button\"", "field \"on_click[0].operation\"", "expected a text"}},
        {"dangling reference", R"({"objects": [{"name": "b", "components": [{"type": "Button", "on_click": [{"target": "HUD/gone", "operation": "ping"}]}]}]})",
         {"\"b\"", "field \"on_click[0].target\"", "no object at the path \"HUD/gone\""}},
        {"unknown object key", R"({"objects": [{"name": "a", "colour": 1}]})", {"\"a\"", "unknown key \"colour\""}},
        {"int out of range", R"({"objects": [{"name": "t", "components": [{"type": "Text", "font_size": 9999999999}]}]})",
         {"font_size", "does not fit"}},
        {"missing template", R"({"objects": [{"template": "ghost"}]})", {"template \"ghost\"", "cannot be read"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SceneFolder folder;
        folder.write("first.json", R"({"objects": [{"name": "survivor"}]})");
        folder.write("broken.json", c.scene);
        engine::Application app(test::test_config(folder.dir()));
        app.scenes().load_now("first");
        try {
            app.scenes().load_now("broken");
            ADD_FAILURE() << "the file was accepted";
        } catch (const engine::SceneError& e) {
            for (const auto& part : c.message_holds) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
        EXPECT_NE(app.world().find("survivor"), nullptr) << "the scene before stays whole";
        EXPECT_EQ(app.scenes().active(), "first");

        // A load requested in a frame logs the refusal and keeps the scene.
        app.scenes().load("broken");
        app.frame(0.01);
        EXPECT_NE(app.world().find("survivor"), nullptr);
        ASSERT_TRUE(app.scenes().last_error().has_value());
    }
}

} // namespace
