// The scene checker: one run over a content folder finds every error of every file, each
// once, with its file, object, component and field.
#include "content_folder.hpp"
#include "support/probe.hpp"

#include "engine/scene_check.hpp"

#include <gtest/gtest.h>

namespace {

std::string all_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// The errors that hold every part of `parts`.
std::size_t count_holding(const std::vector<std::string>& errors, const std::vector<const char*>& parts) {
    std::size_t count = 0;
    for (const auto& error : errors) {
        bool all = true;
        for (const char* part : parts)
            all = all && error.find(part) != std::string::npos;
        count += all ? 1 : 0;
    }
    return count;
}

TEST(SceneCheck, FindsEveryErrorOfEveryFileOnceInOneRun) {
    test::ContentFolder content;
    content.write("build_list.json", R"(["first", "missing"])");
    // Two errors in one component, and one in a child's component after it.
    content.write("templates/crate.json", R"({"object": {"name": "crate", "components": [{"type": "Text", "font_size": "big", "txt": 1}],
      "children": [{"name": "lid", "components": [{"type": "Nope"}, {"type": "Text", "font_size": 2.5}]}]}})");
    // A wrong layer name and a sprite without a look, on two objects.
    content.write("templates/lamp.json", R"({"object": {"name": "lamp", "layer": "Zombi", "children": [
      {"name": "glow", "layer": "Zombie", "components": [{"type": "Image", "sprite": "lamp_glow"}]}]}})");
    content.write("templates/good.json",
                  R"({"object": {"name": "good", "layer": 13, "components": [{"type": "Image", "sprite": "ok_btn"}]}})");
    // Both broken templates again, and errors of the scene's own: an unknown object key, a
    // reference to nothing in one component and a wrong colour in the next.
    content.write("first.json", R"({"objects": [
      {"template": "crate", "name": "crate_a"}, {"template": "lamp"}, {"template": "crate", "name": "crate_b"},
      {"name": "HUD", "colour": 1, "components": [{"type": "Button", "on_click": [{"target": "HUD/gone", "operation": "ping"}]},
                                                  {"type": "Image", "color": "red"}]}]})");

    const engine::ContentCheck check = engine::check_content(content.path());
    const auto& errors = check.errors;
    SCOPED_TRACE(all_of(errors));
    EXPECT_EQ(check.templates, 3);
    EXPECT_EQ(check.scenes, 2);
    EXPECT_EQ(check.files_with_errors, 4) << "crate, lamp, first and the missing scene";
    const std::vector<std::vector<const char*>> expected{
        {"crate.json", "object \"crate\"", "component \"Text\"", "field \"font_size\"", "expected an int"},
        {"crate.json", "object \"crate\"", "component \"Text\"", "unknown field \"txt\""},
        {"crate.json", "object \"crate/lid\"", "unknown component \"Nope\""},
        {"crate.json", "object \"crate/lid\"", "component \"Text\"", "field \"font_size\"", "expected an int"},
        {"lamp.json", "object \"lamp\"", "field \"layer\"", "unknown layer \"Zombi\"", "Default (0), Player (8), Zombie (13)"},
        {"lamp.json", "object \"lamp/glow\"", "component \"Image\"", "field \"sprite\"", "unknown sprite \"lamp_glow\""},
        {"first.json", "object \"HUD\"", "unknown key \"colour\""},
        {"first.json", "object \"HUD\"", "component \"Button\"", "field \"on_click[0].target\"", "no object at the path \"HUD/gone\""},
        {"first.json", "object \"HUD\"", "component \"Image\"", "field \"color\"", "expected a colour"},
        {"missing.json", "cannot be read"},
    };
    for (const auto& parts : expected)
        EXPECT_EQ(count_holding(errors, parts), 1u) << parts.front() << " ... " << parts.back();
    EXPECT_EQ(errors.size(), expected.size());
}

TEST(SceneCheck, AFolderWithoutErrorsOrWithoutABuildListIsTold) {
    test::ContentFolder content;
    content.write("build_list.json", R"(["first"])");
    content.write("templates/crate.json", R"({"object": {"name": "crate", "layer": "Player"}})");
    content.write("first.json", R"({"objects": [{"template": "crate"}, {"name": "floor", "layer": 0}]})");
    const engine::ContentCheck clean = engine::check_content(content.path());
    EXPECT_TRUE(clean.errors.empty()) << all_of(clean.errors);
    EXPECT_EQ(clean.scenes, 1);
    EXPECT_EQ(clean.templates, 1);

    // An entry that would reach outside the folder is the list's error, and nothing is read for it.
    content.write("build_list.json", R"(["first", "../first", "sub/first", ".hidden"])");
    const engine::ContentCheck outside = engine::check_content(content.path());
    EXPECT_EQ(outside.scenes, 1);
    EXPECT_EQ(outside.files_with_errors, 1);
    ASSERT_EQ(outside.errors.size(), 3u) << all_of(outside.errors);
    for (const char* name : {"\"../first\"", "\"sub/first\"", "\".hidden\""})
        EXPECT_EQ(count_holding(outside.errors, {"build_list.json", name, "not a plain name"}), 1u) << name;

    std::filesystem::remove(content.path() / "build_list.json");
    const engine::ContentCheck unlisted = engine::check_content(content.path());
    ASSERT_EQ(unlisted.errors.size(), 1u);
    EXPECT_NE(unlisted.errors[0].find("build_list.json"), std::string::npos) << unlisted.errors[0];
}

} // namespace
