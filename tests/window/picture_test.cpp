// The window build on a virtual display: scripted from the main menu into level 1 of mode 1,
// with each screenshot checked for what a player must see on it.
#include "app/child_process.hpp"
#include "platform/png_codec.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Box {
    int left, top, right, bottom;
};

// A virtual X display of our own, on whatever number is free; gone with the object.
class VirtualDisplay {
public:
    static std::optional<std::string> program() {
        const char* path = std::getenv("PATH");
        std::stringstream folders(path ? path : "/usr/bin:/bin");
        for (std::string folder; std::getline(folders, folder, ':');)
            if (!folder.empty() && ::access((fs::path(folder) / "Xvfb").c_str(), X_OK) == 0) return (fs::path(folder) / "Xvfb").string();
        return std::nullopt;
    }

    explicit VirtualDisplay(const std::string& xvfb) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("no pipe for Xvfb");
        const std::string fd = std::to_string(ready[1]);
        std::vector<std::string> words{xvfb, "-displayfd", fd, "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ready[1]);
        if (failed != 0) {
            ::close(ready[0]);
            throw std::runtime_error("cannot start " + xvfb);
        }
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        char c = 0;
        while (::read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(ready[0]);
        if (number.empty()) throw std::runtime_error("Xvfb did not start");
        name_ = ":" + number;
    }

    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }

    const std::string& name() const { return name_; }

private:
    pid_t pid_ = 0;
    std::string name_;
};

class Picture {
public:
    explicit Picture(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto decoded = platform::decode_png(bytes);
        if (!decoded) throw std::runtime_error(file.string() + ": " + decoded.error());
        texture_ = std::move(*decoded);
    }

    int width() const { return texture_.width; }
    int height() const { return texture_.height; }
    // A box given in shares of the frame.
    Box share(float left, float top, float right, float bottom) const {
        return {static_cast<int>(left * static_cast<float>(width())), static_cast<int>(top * static_cast<float>(height())),
                static_cast<int>(right * static_cast<float>(width())), static_cast<int>(bottom * static_cast<float>(height()))};
    }

    std::size_t distinct_colours() const {
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i < texture_.pixels.size(); i += 4)
            colours.insert(static_cast<std::uint32_t>(texture_.pixels[i]) << 16 | static_cast<std::uint32_t>(texture_.pixels[i + 1]) << 8 |
                           texture_.pixels[i + 2]);
        return colours.size();
    }

    // The share of the frame taken by its most common colour.
    double commonest_share() const {
        std::map<std::uint32_t, std::size_t> counts;
        std::size_t most = 0;
        for (std::size_t i = 0; i < texture_.pixels.size(); i += 4) {
            const auto key = static_cast<std::uint32_t>(texture_.pixels[i]) << 16 | static_cast<std::uint32_t>(texture_.pixels[i + 1]) << 8 |
                             texture_.pixels[i + 2];
            most = std::max(most, ++counts[key]);
        }
        return static_cast<double>(most) / static_cast<double>(width() * height());
    }

    engine::Vec3 mean(const Box& box) const {
        engine::Vec3 sum{0, 0, 0};
        int n = 0;
        for_each(box, [&](int x, int y) {
            sum += colour(x, y);
            ++n;
        });
        return n > 0 ? sum / static_cast<float>(n) : sum;
    }

    // Neighbouring pixels that differ sharply, per pixel: letters are full of them, a flat panel or the sky has none.
    double edge_density(const Box& box) const {
        int edges = 0, n = 0;
        for_each(box, [&](int x, int y) {
            if (x + 1 >= width() || y + 1 >= height()) return;
            ++n;
            const engine::Vec3 here = colour(x, y);
            if (glm::length(here - colour(x + 1, y)) > 60 || glm::length(here - colour(x, y + 1)) > 60) ++edges;
        });
        return n > 0 ? static_cast<double>(edges) / n : 0;
    }

    // The share of the box's pixels that differ clearly between two frames.
    double changed_share(const Picture& other, const Box& box) const {
        int changed = 0, n = 0;
        for_each(box, [&](int x, int y) {
            ++n;
            if (glm::length(colour(x, y) - other.colour(x, y)) > 40) ++changed;
        });
        return n > 0 ? static_cast<double>(changed) / n : 0;
    }

    engine::Vec3 colour(int x, int y) const {
        const std::uint8_t* p = texture_.pixel(x, y);
        return {p[0], p[1], p[2]};
    }

private:
    template <class F> void for_each(const Box& box, F&& f) const {
        for (int y = std::max(0, box.top); y < std::min(height(), box.bottom); ++y)
            for (int x = std::max(0, box.left); x < std::min(width(), box.right); ++x)
                f(x, y);
    }

    engine::Texture texture_;
};

std::string with_folder(std::string script, const fs::path& folder) {
    const std::string marker = "{shots}";
    for (auto at = script.find(marker); at != std::string::npos; at = script.find(marker, at))
        script.replace(at, marker.size(), folder.string());
    return script;
}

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

TEST(PictureTest, FromTheMainMenuIntoLevelOneTheScreensShowWhatAPlayerMustSee) {
    const std::optional<std::string> xvfb = VirtualDisplay::program();
    if (!xvfb) GTEST_SKIP() << "picture test skipped: Xvfb not installed";
    const fs::path folder = fs::temp_directory_path() / ("zm-picture-test-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "shots");
    std::ifstream in(fs::path(ZM_SOURCE_DIR) / "tests/window/fixtures/picture_script.txt");
    std::stringstream script;
    script << in.rdbuf();
    std::ofstream(folder / "script.txt") << with_folder(script.str(), folder / "shots");

    VirtualDisplay display(*xvfb);
    ::setenv("DISPLAY", display.name().c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    // Mesa and the X client library keep allocations for the life of the process.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The ads' interstitials come and go on their own clock; this test looks at the game's own screens.
    const auto result = test::run_runner({"window", "--width", "1280", "--height", "720", "--remote", "showAds=false", "--data-dir",
                                          (folder / "data").string(), "--script", (folder / "script.txt").string()});
    ASSERT_EQ(result.status, 0) << result.out << result.err;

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

    const engine::Vec3 top = hud.mean(sky);
    const engine::Vec3 bottom = hud.mean(hud.share(0.4f, 0.85f, 0.6f, 0.97f));
    EXPECT_GT(glm::length(top - bottom), 30) << "the sky and the ground look alike";

    // The panel's column of buttons, from resume down to menu, is drawn over the street in the middle.
    ASSERT_TRUE(boxes.count("resume") && boxes.count("menu")) << result.out;
    const Box panel{boxes.at("resume").left, boxes.at("resume").top, boxes.at("resume").right, boxes.at("menu").bottom};
    EXPECT_GT((panel.bottom - panel.top) * (panel.right - panel.left), hud.width() * hud.height() / 20) << "the pause panel is tiny";
    EXPECT_NEAR((panel.left + panel.right) / 2.0, hud.width() / 2.0, hud.width() * 0.1) << "the pause panel is not in the middle";
    EXPECT_GT(pause.changed_share(hud, panel), 0.6) << "the pause panel does not cover the view";
    if (::testing::Test::HasFailure())
        ADD_FAILURE() << "the screenshots are kept in " << (folder / "shots").string();
    else
        fs::remove_all(folder);
}

} // namespace
