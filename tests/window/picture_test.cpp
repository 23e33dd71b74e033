// The window build on a virtual display: scripted from the main menu into level 1 of mode 1,
// with each screenshot checked for what a player must see on it.
#include "app/child_process.hpp"
#include "picture.hpp"
#include "virtual_display.hpp"
#include "window/ui/minimap_painter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using test::Box;
using test::Picture;
using test::VirtualDisplay;
using test::with_folder;

// "rect NAME LEFT TOP WIDTH HEIGHT" lines of the run, by name.
std::map<std::string, Box> boxes_of(const std::string& out) {
    std::map<std::string, Box> boxes;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string verb, name;
        float left, top, w, h;
        if (words >> verb >> name >> left >> top >> w >> h && verb == "rect")
            boxes[name] = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + w), static_cast<int>(top + h)};
    }
    return boxes;
}

enum class Context { desktop, es, desktop_without_shadows };

// The player switches the shadows off in the settings panel before playing: Low, High, Off.
constexpr const char* shadows_off = R"(at 6.7 press SettingsBtn
at 6.75 press shadows_btn
at 6.8 press shadows_btn
at 6.85 press SettingsCloseBtn
)";

struct ScriptedRun {
    fs::path shots;
    int status = -1;
    std::string out, err;
};

// Each context plays the picture script once; the folders stay behind when a test failed.
struct ScriptedRuns {
    std::map<Context, ScriptedRun> runs;
    bool keep = false;
    ~ScriptedRuns() {
        if (keep) return;
        for (const auto& [context, run] : runs)
            fs::remove_all(run.shots.parent_path());
    }
};

ScriptedRuns& scripted_runs() {
    static ScriptedRuns runs;
    return runs;
}

const ScriptedRun& scripted_run(const std::string& xvfb, Context context) {
    auto& runs = scripted_runs().runs;
    if (const auto found = runs.find(context); found != runs.end()) return found->second;
    const std::string name = context == Context::es ? "es" : context == Context::desktop ? "desktop" : "no-shadows";
    const fs::path folder = fs::temp_directory_path() / ("zm-picture-test-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder / "shots");
    std::string script = test::read_whole_file(fs::path(ZM_SOURCE_DIR) / "tests/window/fixtures/picture_script.txt");
    if (context == Context::desktop_without_shadows) script += shadows_off;
    std::ofstream(folder / "script.txt") << with_folder(script, folder / "shots");

    VirtualDisplay display(xvfb);
    display.use_for_children();
    // The ads' interstitials come and go on their own clock; this test looks at the game's own screens.
    std::vector<std::string> arguments{"window",        "--width",
                                       "1280",          "--height",
                                       "720",           "--remote",
                                       "showAds=false", "--verbose",
                                       "--data-dir",    (folder / "data").string(),
                                       "--script",      (folder / "script.txt").string()};
    if (context == Context::es) arguments.push_back("--gles");
    const auto result = test::run_runner(arguments);
    ScriptedRun& run = runs[context];
    run.shots = folder / "shots";
    run.status = result.status;
    run.out = result.out;
    run.err = result.err;
    return run;
}

class PictureTest : public ::testing::TestWithParam<Context> {
protected:
    void TearDown() override {
        if (HasFailure()) scripted_runs().keep = true;
    }
};

TEST_P(PictureTest, FromTheMainMenuIntoLevelOneTheScreensShowWhatAPlayerMustSee) {
    const std::optional<std::string> xvfb = VirtualDisplay::program();
    if (!xvfb) GTEST_SKIP() << "picture test skipped: Xvfb not installed";
    const ScriptedRun& result = scripted_run(*xvfb, GetParam());
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const fs::path folder = result.shots.parent_path();

    const Picture loading(folder / "shots/loading.png");
    const Picture menu(folder / "shots/menu.png");
    const Picture instructions(folder / "shots/instructions.png");
    const Picture hud(folder / "shots/hud.png");
    const Picture pause(folder / "shots/pause.png");
    for (const Picture* shot : {&loading, &menu, &instructions, &hud, &pause}) {
        ASSERT_EQ(shot->width(), 1280);
        ASSERT_EQ(shot->height(), 720);
    }
    for (const auto& [name, shot] : {std::pair{"menu", &menu}, {"instructions", &instructions}, {"hud", &hud}, {"pause", &pause}}) {
        EXPECT_GT(shot->distinct_colours(), 500u) << name << " looks blank";
        EXPECT_LT(shot->commonest_share(), 0.6) << name << " is mostly one colour";
    }
    EXPECT_GT(loading.distinct_colours(), 20u) << "the loading panel shows its text";

    const auto boxes = boxes_of(result.out);
    ASSERT_TRUE(boxes.count("t_soldierText")) << result.out;
    ASSERT_TRUE(boxes.count("instruction_text")) << result.out;
    // Level 1 opens looking down the street: open sky above it, under the HUD's top row.
    const Box counter = boxes.at("t_soldierText");
    ASSERT_LT(counter.bottom, hud.height() / 3) << "the kill counter is not at the top";
    const int sky_top = std::max(counter.bottom, static_cast<int>(hud.height() * 0.14f)) + hud.height() / 50;
    const Box sky{hud.width() * 45 / 100, sky_top, hud.width() * 55 / 100, sky_top + hud.height() * 8 / 100};
    EXPECT_LT(hud.edge_density(sky), 0.01) << "the sky above the street is smooth";
    EXPECT_GT(hud.edge_density(counter), 0.03) << "the kill counter holds drawn text";
    EXPECT_GT(instructions.edge_density(boxes.at("instruction_text")), 0.03) << "the objective is typed on the instruction panel";

    // The shooter's feedback: the crosshair's strokes in the middle, a full green health bar, the rounds as text.
    ASSERT_TRUE(boxes.count("crosshair") && boxes.count("health_bar") && boxes.count("ammo_text")) << result.out;
    const Box aim = boxes.at("crosshair");
    EXPECT_NEAR((aim.left + aim.right) / 2.0, hud.width() / 2.0, 2) << "the crosshair is not in the middle";
    const int middle = (aim.left + aim.right) / 2;
    for (const auto& [part, box] :
         {std::pair{"centre dot", Box{middle - 1, (aim.top + aim.bottom) / 2 - 1, middle + 2, (aim.top + aim.bottom) / 2 + 2}},
          {"top stroke", Box{middle - 1, aim.top + 3, middle + 2, aim.top + 9}},
          {"bottom stroke", Box{middle - 1, aim.bottom - 9, middle + 2, aim.bottom - 3}}}) {
        const engine::Vec3 drawn = hud.mean(box);
        EXPECT_GT(std::min({drawn.x, drawn.y, drawn.z}), 225) << "the crosshair's " << part << " is not drawn white";
    }
    const engine::Vec3 health = hud.mean(boxes.at("health_bar"));
    EXPECT_GT(health.y, health.x + 40) << "the health bar is not drawn full and green";
    EXPECT_GT(hud.edge_density(boxes.at("ammo_text")), 0.03) << "the ammunition is not written on the HUD";

    // The minimap draws once OK starts it: the player's arrow at the middle of its box, and not before.
    ASSERT_TRUE(boxes.count("kgf_map")) << result.out;
    const Box map = boxes.at("kgf_map");
    const int map_x = (map.left + map.right) / 2, map_y = (map.top + map.bottom) / 2, reach = (map.bottom - map.top) / 8;
    const Box map_middle{map_x - reach, map_y - reach, map_x + reach, map_y + reach};
    const engine::Vec3 arrow =
        engine::Vec3(window::minimap_arrow_colour.r, window::minimap_arrow_colour.g, window::minimap_arrow_colour.b) * 255.0f;
    EXPECT_GT(hud.count_near(map_middle, arrow, 40), 40) << "no player arrow in the middle of the minimap";
    EXPECT_LT(instructions.count_near(map_middle, arrow, 40), 5) << "the minimap draws before its system is switched on";

    const engine::Vec3 top = hud.mean(sky);
    const engine::Vec3 bottom = hud.mean(hud.share(0.4f, 0.85f, 0.6f, 0.97f));
    EXPECT_GT(glm::length(top - bottom), 30) << "the sky and the ground look alike";

    // The panel's column of buttons, from resume down to menu, is drawn over the street in the middle.
    ASSERT_TRUE(boxes.count("resume") && boxes.count("menu")) << result.out;
    const Box panel{boxes.at("resume").left, boxes.at("resume").top, boxes.at("resume").right, boxes.at("menu").bottom};
    EXPECT_GT((panel.bottom - panel.top) * (panel.right - panel.left), hud.width() * hud.height() / 20) << "the pause panel is tiny";
    EXPECT_NEAR((panel.left + panel.right) / 2.0, hud.width() / 2.0, hud.width() * 0.1) << "the pause panel is not in the middle";
    EXPECT_GT(pause.changed_share(hud, panel), 0.6) << "the pause panel does not cover the view";
    if (HasFailure()) ADD_FAILURE() << "the screenshots are kept in " << result.shots.string();
}

// Same seed, same script, same simulated moment: the phone's context draws what the desktop's does,
// but for rounding in the shaders and the rasteriser along edges.
TEST(PictureComparisonTest, TheEsContextDrawsTheDesktopContextsFramesOfTheSameMoment) {
    const std::optional<std::string> xvfb = VirtualDisplay::program();
    if (!xvfb) GTEST_SKIP() << "picture test skipped: Xvfb not installed";
    const ScriptedRun& desktop = scripted_run(*xvfb, Context::desktop);
    const ScriptedRun& es = scripted_run(*xvfb, Context::es);
    ASSERT_EQ(desktop.status, 0) << desktop.out << desktop.err;
    ASSERT_EQ(es.status, 0) << es.out << es.err;
    // A channel off by more than 8 of 255 is a visible difference; at most 1 pixel in 100 may have one.
    // The menus match to the pixel; the street in the HUD frame differs beyond 8 in about 1 in 400.
    constexpr int tolerance = 8;
    constexpr double most_beyond = 0.01;
    EXPECT_NE(es.out.find("after launch, on OpenGL ES 3."), std::string::npos) << "the --gles run has no ES context: " << es.out;
    EXPECT_EQ(desktop.out.find("OpenGL ES"), std::string::npos) << "the desktop run has an ES context: " << desktop.out;
    for (const char* shot : {"loading.png", "menu.png", "instructions.png", "hud.png", "pause.png"}) {
        const Picture on_desktop(desktop.shots / shot);
        const Picture on_es(es.shots / shot);
        ASSERT_EQ(on_es.width(), on_desktop.width()) << shot;
        ASSERT_EQ(on_es.height(), on_desktop.height()) << shot;
        const double beyond = on_es.share_beyond(on_desktop, tolerance);
        EXPECT_LE(beyond, most_beyond) << shot << ": the ES frame differs from the desktop frame";
    }
    if (HasFailure()) {
        scripted_runs().keep = true;
        ADD_FAILURE() << "the screenshots are kept in " << desktop.shots.string() << " and " << es.shots.string();
    }
}

// The same moment with the sun's shadows and without: shadows only take light away, and they
// take it from a fair part of the street (the houses' and the zombies' shadows on the ground).
TEST(PictureShadowTest, TheSunsShadowsDarkenPartOfTheStreetAndBrightenNothing) {
    const std::optional<std::string> xvfb = VirtualDisplay::program();
    if (!xvfb) GTEST_SKIP() << "picture test skipped: Xvfb not installed";
    const ScriptedRun& shadowed = scripted_run(*xvfb, Context::desktop);
    const ScriptedRun& plain = scripted_run(*xvfb, Context::desktop_without_shadows);
    ASSERT_EQ(shadowed.status, 0) << shadowed.out << shadowed.err;
    ASSERT_EQ(plain.status, 0) << plain.out << plain.err;
    const Picture with(shadowed.shots / "hud.png");
    const Picture without(plain.shots / "hud.png");
    EXPECT_GT(with.share_darker(without, 24), 0.03) << "hardly any shadow on the street";
    EXPECT_LT(without.share_darker(with, 24), 0.002) << "the shadowed frame is brighter somewhere";
    if (HasFailure()) {
        scripted_runs().keep = true;
        ADD_FAILURE() << "the screenshots are kept in " << shadowed.shots.string() << " and " << plain.shots.string();
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, PictureTest, ::testing::Values(Context::desktop, Context::es),
                         [](const ::testing::TestParamInfo<Context>& info) { return info.param == Context::es ? "Es" : "Desktop"; });

} // namespace
