// A picture taken headless (the main menu's share button) shows the menu as the window draws
// it, flat: its backdrop, panels, buttons and texts, in an RGB PNG.
#include "app/child_process.hpp"
#include "platform/png_codec.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

namespace fs = std::filesystem;

TEST(HeadlessPicture, TheSharedMainMenuIsDrawnInItsColoursAsAnRgbPng) {
    const fs::path folder = fs::temp_directory_path() / ("zm-headless-picture-" + std::to_string(::getpid()));
    // The test expects exactly one picture, so one left from an earlier run must not be counted.
    fs::remove_all(folder);
    const auto result = test::run_runner({"sim", "--data-dir", folder.string(), "--remote", "showAds=false", "--do",
                                          "wait 6; press GDPRAcceptBtn; press ShareBtn; wait 1", "--seconds", "0"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<fs::path> pictures;
    // The search goes through the subfolders too, so the test does not depend on the picture's
    // name or exact place.
    for (const auto& entry : fs::recursive_directory_iterator(folder / "Quellbrook"))
        if (entry.path().extension() == ".png") pictures.push_back(entry.path());
    ASSERT_EQ(pictures.size(), 1u) << result.out;
    const std::string file = test::read_whole_file(pictures.front());
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    // Guards the reads below: byte 25 must exist.
    ASSERT_GT(bytes.size(), 26u);
    // In a PNG the 8-byte signature is followed by the header chunk's length and type (4 + 4),
    // width and height (4 + 4) and bit depth (1). That makes 25 bytes, so the colour type is at
    // index 25.
    EXPECT_EQ(bytes[25], 2) << "PNG colour type: 2 is RGB, 6 RGBA";

    const auto picture = platform::decode_png(bytes);
    ASSERT_TRUE(picture.ok()) << picture.error();
    std::map<std::uint32_t, int> colours;
    int white = 0;
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x) {
            const std::uint8_t* p = picture->pixel(x, y);
            // Red, green and blue are packed into one number, so each distinct colour has its own
            // key; 255, 128, 0 becomes 0xFF8000.
            ++colours[(p[0] << 16) | (p[1] << 8) | p[2]];
            if (p[0] > 240 && p[1] > 240 && p[2] > 240) ++white;
        }
    const int pixels = picture->width * picture->height;
    // Near-white pixels must stay below a tenth of the picture: for 1280 by 720, fewer than 92160
    // of 921600.
    EXPECT_LT(white, pixels / 10) << "the menu came out white";
    EXPECT_GE(colours.size(), 6u) << "a backdrop, panels, buttons of several colours and texts";
    fs::remove_all(folder);
}

} // namespace
