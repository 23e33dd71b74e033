// Package ids from data become one well-formed store address each, and nothing in an id
// reaches a shell or the opener's options.
#include "platform/store_link.hpp"
#include "platform/url_opener.hpp"

#include "support/probe.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Turns package ids and maker names into store addresses, then passes the addresses to an opener
// that starts a real child process. A small script takes the place of the system's opener and
// records its arguments in a file, which shows what crossed the process boundary and not just what
// was built. The refused addresses take the other path: nothing is started, and one warning is the
// only result.
struct PackageCase {
    std::string package_id;
    std::string query_value;
};

const std::string details = "https://play.google.com/store/apps/details?id=";

class StoreAddress : public ::testing::TestWithParam<PackageCase> {
protected:
    // A stand-in for xdg-open that writes how many arguments it got and the first one.
    void SetUp() override {
        program_ = folder_.path() / "fake-open";
        std::ofstream script(program_);
        // The script prints the argument count and then the first argument, each on its own line,
        // so a correct call leaves "1", a newline, the address and a newline.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << (folder_.path() / "args.txt").string() << "\"\n";
        // Closing writes the buffered text out, and it must come before the run: Linux refuses to
        // execute a file that is still open for writing.
        script.close();
        fs::permissions(program_, fs::perms::owner_all);
    }
    std::string recorded() const {
        std::ifstream in(folder_.path() / "args.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    test::TempFolder folder_;
    fs::path program_;
};

TEST_P(StoreAddress, OpensOneWellFormedAddressAndRunsNothing) {
    const std::string id = GetParam().package_id;
    const std::string url = platform::store_details_url(id);
    EXPECT_EQ(url, details + GetParam().query_value);
    // After the fixed prefix only unreserved characters or a percent sign with two uppercase hex
    // digits may follow. The star allows none at all, which the empty id needs.
    EXPECT_TRUE(std::regex_match(url, std::regex(R"(https://play\.google\.com/store/apps/details\?id=([A-Za-z0-9._~-]|%[0-9A-F]{2})*)")));

    platform::DesktopUrlOpener opener(program_.string());
    ASSERT_TRUE(opener.open(url));
    // The script runs in its own process, so args.txt is complete only once that process has
    // ended.
    opener.wait_for_children();
    EXPECT_EQ(recorded(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(folder_.path() / "ran")) << "a command inside the id was run";
}

// Each id carries a character that means something to an address or a shell. The percent sign is
// encoded itself: "com.a%41" becomes "com.a%2541", since otherwise it would be read back as
// "com.aA". Encoding goes byte by byte, so the two bytes of the accented letter give %C3%A9.
// Hyphens stay as they are, but they come after the prefix and cannot start an argument.
INSTANTIATE_TEST_SUITE_P(
    PackageIds, StoreAddress,
    ::testing::Values(PackageCase{"com.quellbrook.zombiemission", "com.quellbrook.zombiemission"},
                      PackageCase{"com.a&id=com.evil", "com.a%26id%3Dcom.evil"}, PackageCase{"com.a#top", "com.a%23top"},
                      PackageCase{"com.a%41", "com.a%2541"}, PackageCase{"com.a b", "com.a%20b"}, PackageCase{"com.\"a'b", "com.%22a%27b"},
                      PackageCase{"com.a$(touch ran)", "com.a%24%28touch%20ran%29"},
                      PackageCase{"com.a`touch ran`", "com.a%60touch%20ran%60"}, PackageCase{"com.a\ntouch ran", "com.a%0Atouch%20ran"},
                      PackageCase{"-rf --help", "-rf%20--help"}, PackageCase{"com.caf\xc3\xa9", "com.caf%C3%A9"}, PackageCase{"", ""}));

TEST(StoreDeveloperAddress, EncodesTheMakersNameIntoItsOneQueryField) {
    // A space becomes %20, not a plus sign.
    EXPECT_EQ(platform::store_developer_url("Quellbrook Games"), "https://play.google.com/store/apps/developer?id=Quellbrook%20Games");
    // Left as they are, the ampersand would begin a second query field and the hash would cut off
    // the rest as a fragment.
    EXPECT_EQ(platform::store_developer_url("A&B#1"), "https://play.google.com/store/apps/developer?id=A%26B%231");
}

class RefusedAddress : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedAddress, StartsNothingAndLogsWhy) {
    test::TempFolder folder;
    // Declared before the application, because the log sink refers to it and must not outlive it.
    std::vector<std::string> lines;
    auto config = test::test_config();
    config.log_sink = [&](engine::LogType type, const std::string& line) {
        if (type == engine::LogType::warning) lines.push_back(line);
    };
    engine::Application app(config);
    // No program exists at this path. The address is judged before anything is started, so the
    // single warning is about the link and not about a failed launch.
    platform::DesktopUrlOpener opener((folder.path() / "no-opener-needed").string());
    EXPECT_FALSE(opener.open(GetParam()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string("not opening \"") + GetParam() + "\": only http and https links are opened");
}

// The fourth value contains a web address but begins with a hyphen, so it is refused: the scheme
// has to stand at the very start.
INSTANTIATE_TEST_SUITE_P(NotWeb, RefusedAddress,
                         ::testing::Values("market://details?id=com.quellbrook.zombiemission", "intent://details#Intent;end",
                                           "javascript:alert(1)", "-https://example.com", "file:///etc/passwd"));

} // namespace
