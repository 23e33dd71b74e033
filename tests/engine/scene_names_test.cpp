// Names in scene files: layers by name or number, and sprite names without a look, which a
// run carries on with and warns of once.
#include "content_folder.hpp"
#include "support/probe.hpp"

#include "engine/layers.hpp"
#include "engine/ui/image.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LayerNames, NameEachLayerTheGameUsesAndTheNumbersStayValid) {
    EXPECT_EQ(engine::layer_named("Default"), 0);
    EXPECT_EQ(engine::layer_named("Player"), 8);
    EXPECT_EQ(engine::layer_named("Zombie"), 13);
    EXPECT_EQ(engine::layer_named("zombie"), std::nullopt);
    EXPECT_EQ(engine::name_of_layer(13), "Zombie");
    EXPECT_EQ(engine::name_of_layer(5), "");

    test::ContentFolder scenes;
    scenes.write("named.json",
                 R"({"objects": [{"name": "a", "layer": "Zombie"}, {"name": "b", "layer": "Player"}, {"name": "c", "layer": 13},
                                               {"name": "d", "layer": 31}, {"name": "e"}]})");
    engine::Application app(test::test_config(scenes.path()));
    app.scenes().load_now("named");
    const std::pair<const char*, int> expected[] = {{"a", 13}, {"b", 8}, {"c", 13}, {"d", 31}, {"e", 0}};
    for (const auto& [name, layer] : expected) {
        ASSERT_NE(app.world().find(name), nullptr) << name;
        EXPECT_EQ(app.world().find(name)->layer(), layer) << name;
    }
}

TEST(LayerNames, AWrongLayerIsRefusedWithWhereAndTheNamesThereAre) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("Zombi")", "unknown layer \"Zombi\"; the named layers are Default (0), Player (8), Zombie (13)"},
        {"32", "the layer 32 is not a layer from 0 to 31"},
        {"-1", "the layer -1 is not a layer from 0 to 31"},
        {"1.5", "expected a layer"},
        {"[13]", "expected a layer"},
    };
    for (const auto& [value, message] : cases) {
        SCOPED_TRACE(value);
        test::ContentFolder scenes;
        scenes.write("broken.json", std::string(R"({"objects": [{"name": "z", "layer": )") + value + "}]}");
        engine::Application app(test::test_config(scenes.path()));
        try {
            app.scenes().load_now("broken");
            ADD_FAILURE() << "the file was accepted";
        } catch (const engine::SceneError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("broken.json: object \"z\", field \"layer\": "), std::string::npos) << what;
            EXPECT_NE(what.find(message), std::string::npos) << what;
        }
    }
}

std::vector<std::string> warnings(engine::Application& app) {
    std::vector<std::string> lines;
    for (const auto& [type, line] : app.log().recent())
        if (type == engine::LogType::warning) lines.push_back(line);
    return lines;
}

TEST(SpriteNames, AnUnknownOneLoadsAndIsWarnedOfOncePerName) {
    test::ContentFolder scenes;
    scenes.write("templates/badge.json", R"({"object": {"name": "badge", "components": [{"type": "Image", "sprite": "gold_badge"}]}})");
    scenes.write("menu.json", R"({"objects": [{"name": "HUD", "children": [
      {"name": "one", "components": [{"type": "Image", "sprite": "gold_badge"}]},
      {"name": "two", "components": [{"type": "Image", "sprite": "gold_badge"}]},
      {"name": "three", "components": [{"type": "Image", "sprite": "silver_badge"}]},
      {"name": "known", "components": [{"type": "Image", "sprite": "ok_btn"}]},
      {"name": "plain", "components": [{"type": "Image", "sprite": ""}]},
      {"template": "badge"}]}]})");
    engine::Application app(test::test_config(scenes.path()));
    app.scenes().load_now("menu");
    app.scenes().instantiate("badge");
    app.scenes().load_now("menu");

    const auto lines = warnings(app);
    ASSERT_EQ(lines.size(), 2u) << "one warning for each unknown name, over loads and instances";
    EXPECT_NE(lines[0].find("menu.json: object \"HUD/one\", component \"Image\", field \"sprite\": unknown sprite \"gold_badge\""),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("unknown sprite \"silver_badge\""), std::string::npos) << lines[1];
    ASSERT_NE(app.world().find("three"), nullptr);
    EXPECT_EQ(app.world().find("three")->get<engine::Image>()->sprite, "silver_badge") << "the name stays; it draws as a plain box";
}

} // namespace
