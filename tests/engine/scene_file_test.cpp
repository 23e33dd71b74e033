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
    SceneFolder()
        : dir_(std::filesystem::temp_directory_path() / ("zm-scenes-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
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

// The registry is global to the process, and each test here calls this for itself so that it can
// also run alone; in a full run the same type is added several times.
void register_probe() { engine::ComponentRegistry::global().add<test::Probe>(); }

// Two objects are named "label": one inside the inactive panel, with a Text, and one at the root,
// with a Probe. The button's target "label" has to mean the root one, since targets are paths; the
// inner one would be "HUD/panel/label".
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

// The lid targets "crate", the name of the template's own root. The instance in the scene is
// renamed "crate_a", so the reference holds only if it is resolved inside the template and not by
// looking for that name in the world.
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
    // The tag comes from the template, while the name and position come from the scene's own
    // entry.
    EXPECT_EQ(crate->tag(), "Crate");
    EXPECT_EQ(crate->transform().position(), engine::Vec3(5, 0, 0));
    ASSERT_NE(crate->transform().find("lid"), nullptr);
    auto* lid = crate->transform().find("lid")->object().get<engine::Button>();
    ASSERT_EQ(lid->on_click.size(), 1u);
    EXPECT_EQ(lid->on_click[0].target.get(), crate) << "a template's references stay inside its instance";

    test::probe_log().clear();
    // Now both objects named "label" are active, and the press must still reach the one at the
    // root.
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
    // Index 1 in build_list.json is "second". The request just waits here, which is why "one" is
    // still found until the frame has run.
    app.scenes().load(1);
    EXPECT_NE(app.world().find("one"), nullptr);
    app.frame(0.01);
    EXPECT_EQ(app.world().find("one"), nullptr);
    EXPECT_NE(app.world().find("two"), nullptr);
    EXPECT_EQ(app.scenes().active(), "second");
}

// One broken scene and what its refusal has to say. Each text in message_holds must occur
// somewhere in the message, in any order; templates lists further files as name and content, for
// the cases that need them.
struct BrokenCase {
    const char* label;
    std::string scene;
    std::vector<std::string> message_holds;
    std::vector<std::pair<std::string, std::string>> templates = {};
};

// Templates t0 ... t9, each but the last holding ten instances of the next: 10^9 objects.
std::vector<std::pair<std::string, std::string>> fan_out_templates() {
    std::vector<std::pair<std::string, std::string>> templates;
    for (int i = 0; i < 10; ++i) {
        const std::string name = std::string("t").append(std::to_string(i));
        std::string children;
        // The test on i leaves t9 without children, which ends the chain. Counted from there, t9
        // makes 1 object, t8 11, t7 111, t6 1111, t5 11111 and t4 111111, so t4 is the first to
        // pass the limit of 100000 and the expected message names the chain down to it.
        for (int child = 0; i < 9 && child < 10; ++child) {
            if (child > 0) children += ", ";
            children += R"({"template": "t)";
            children += std::to_string(i + 1) + "\"}";
        }
        templates.emplace_back(name, std::string(R"({"object": {"name": ")") + name + R"(", "children": [)" + children + "]}}");
    }
    return templates;
}

TEST(SceneFiles, ABrokenFileIsRefusedWholeWithWhereAndWhy) {
    register_probe();
    const std::vector<BrokenCase> cases{
        {"syntax error", R"({"objects": [ {"name": "a", } ]})", {"broken.json", "not valid JSON", "line 1"}},
        {"unknown component",
         R"({"objects": [{"name": "HUD", "children": [{"name": "x", "components": [{"type": "Nope"}]}]}]})",
         {"broken.json", "\"HUD/x\"", "unknown component \"Nope\""}},
        {"unknown field",
         R"({"objects": [{"name": "t", "components": [{"type": "Text", "txt": "a"}]}]})",
         {"\"t\"", "\"Text\"", "unknown field \"txt\""}},
        {"wrong type",
         R"({"objects": [{"name": "t", "components": [{"type": "Text", "font_size": "big"}]}]})",
         {"\"t\"", "\"Text\"", "field \"font_size\"", "expected an int"}},
        {"nested wrong type",
         R"({"objects": [{"name": "b", "components": [{"type": "Button", "on_click": [{"target": "b", "operation": 3}]}]}]})",
         {"\"b\"", "\"Button\"", "field \"on_click[0].operation\"", "expected a text"}},
        {"dangling reference",
         R"({"objects": [{"name": "b", "components": [{"type": "Button", "on_click": [{"target": "HUD/gone", "operation": "ping"}]}]}]})",
         {"\"b\"", "field \"on_click[0].target\"", "no object at the path \"HUD/gone\""}},
        {"unknown object key", R"({"objects": [{"name": "a", "colour": 1}]})", {"\"a\"", "unknown key \"colour\""}},
        {"int out of range",
         R"({"objects": [{"name": "t", "components": [{"type": "Text", "font_size": 9999999999}]}]})",
         {"font_size", "does not fit"}},
        {"missing template", R"({"objects": [{"template": "ghost"}]})", {"template \"ghost\"", "cannot be read"}},
        {"value nested 100000 deep",
         std::string(R"({"objects": [{"name": "t", "components": [{"type": "Text", "text": )") + std::string(100000, '[') + "1" +
             std::string(100000, ']') + "}]}]}",
         {"broken.json", "deeper than 64 levels"}},
        {"number beyond any number type",
         R"({"objects": [{"name": "t", "components": [{"type": "Text", "font_size": 1e400}]}]})",
         {"broken.json", "object \"t\"", "component \"Text\"", "field \"font_size\"", "1e400", "out of range"}},
        {"negative number beyond any number type",
         R"({"objects": [{"name": "t", "position": [0, -1e400, 0]}]})",
         {"object \"t\"", "field \"position\"", "-1e400", "out of range"}},
        {"int above the signed 64-bit range",
         R"({"objects": [{"name": "t", "components": [{"type": "Text", "font_size": 18446744073709551516}]}]})",
         {"object \"t\"", "component \"Text\"", "field \"font_size\"", "18446744073709551516", "does not fit a 32-bit int"}},
        {"float beyond a float",
         R"({"objects": [{"name": "i", "components": [{"type": "Image", "fill_amount": 1e308}]}]})",
         {"object \"i\"", "component \"Image\"", "field \"fill_amount\"", "does not fit a float"}},
        {"vector beyond a float",
         R"({"objects": [{"name": "i", "scale": [1, 1, -4e38]}]})",
         {"object \"i\"", "field \"scale\"", "does not fit a float"}},
        {"instance name beyond any number",
         R"({"objects": [{"template": "crate", "name": 1e400}]})",
         {"broken.json", "field \"name\"", "1e400", "out of range"},
         {{"crate", crate_template}}},
        {"template that is an instance of itself",
         R"({"objects": [{"template": "a"}]})",
         {"broken.json", "templates instantiate themselves in a loop: \"a\" -> \"a\""},
         {{"a", R"({"object": {"template": "a"}})"}}},
        {"templates that hold each other",
         R"({"objects": [{"name": "level", "children": [{"template": "a"}]}]})",
         {"broken.json", "templates instantiate themselves in a loop: \"a\" -> \"b\" -> \"a\""},
         {{"a", R"({"object": {"name": "a", "children": [{"template": "b"}]}})"}, {"b", R"({"object": {"template": "a", "name": "b"}})"}}},
        {"template fan-out",
         R"({"objects": [{"template": "t0"}]})",
         {"broken.json", "the template chain \"t0\" -> \"t1\" -> \"t2\" -> \"t3\" -> \"t4\" makes more than 100000 objects"},
         fan_out_templates()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SceneFolder folder;
        folder.write("first.json", R"({"objects": [{"name": "survivor"}]})");
        folder.write("broken.json", c.scene);
        for (const auto& [name, text] : c.templates)
            folder.write("templates/" + name + ".json", text);
        engine::Application app(test::test_config(folder.dir()));
        app.scenes().load_now("first");
        try {
            app.scenes().load_now("broken");
            ADD_FAILURE() << "the file was accepted";
        } catch (const engine::SceneError& e) {
            for (const auto& part : c.message_holds)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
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

// An error shows where and the start of the value, never the whole of a value a file holds.
TEST(SceneFiles, AnErrorShowsOnlyTheStartOfAValue) {
    register_probe();
    std::string many;
    for (int i = 0; i < 100000; ++i) {
        if (i > 0) many += ",";
        many += std::to_string(i);
    }
    const std::vector<std::pair<const char*, std::string>> cases{
        {"long list", std::string(R"({"objects": [{"name": "t", "components": [{"type": "Text", "font_size": [)") + many + "]}]}]}"},
        {"long text", std::string(R"({"objects": [{"name": "t", "components": [{"type": "Text", "font_size": ")") +
                          std::string(100000, 'x') + "\"}]}]}"},
        {"long choice", std::string(R"({"objects": [{"name": "t", "components": [{"type": "RectTransform", "text_align": ")") +
                            std::string(100000, 'x') + "\"}]}]}"},
        {"long unknown field",
         std::string(R"({"objects": [{"name": "t", "components": [{"type": "Text", ")") + std::string(100000, 'x') + "\": 1}]}]}"},
    };
    for (const auto& [label, scene] : cases) {
        SCOPED_TRACE(label);
        SceneFolder folder;
        folder.write("broken.json", scene);
        engine::Application app(test::test_config(folder.dir()));
        try {
            app.scenes().load_now("broken");
            ADD_FAILURE() << "the file was accepted";
        } catch (const engine::SceneError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("object \"t\""), std::string::npos) << message;
            EXPECT_LT(message.size(), 400u) << message;
        }
    }
}

// Spawning at run time takes the same road as a scene file, so it refuses the same loop.
TEST(SceneFiles, AnInstanceMadeAtRunTimeRefusesATemplateLoop) {
    register_probe();
    SceneFolder folder;
    // Template a is itself an instance of b, and b holds an a as a child, so the loop runs through
    // both ways of using a template: as the object itself and as a child.
    folder.write("templates/a.json", R"({"object": {"template": "b"}})");
    folder.write("templates/b.json", R"({"object": {"name": "b", "children": [{"template": "a"}]}})");
    engine::Application app(test::test_config(folder.dir()));
    try {
        app.scenes().instantiate("a");
        ADD_FAILURE() << "the loop was built";
    } catch (const engine::SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("\"a\" -> \"b\" -> \"a\""), std::string::npos) << e.what();
    }
    // The refusal must leave no partly built instance behind; template a would have come out as an
    // object named "b".
    EXPECT_EQ(app.world().find("b"), nullptr);
}

} // namespace
