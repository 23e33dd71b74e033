// Which links reach the browser, and how the desktop opener hands them over.
#include "platform/url_opener.hpp"

#include "support/probe.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Checks which addresses count as web links and how the two openers treat accepted and refused
// ones. The link rule is tested as a table of addresses. The desktop opener is then run against a
// small shell script that records its arguments in a file, so a test can tell both what was
// launched and whether anything was. The recording opener starts no program and is checked through
// the list of links it keeps, alone and behind an application.
struct LinkCase {
    const char* url;
    bool opened;
};

class WebLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WebLink, OnlyHttpAndHttpsWithAHostPass) { EXPECT_EQ(platform::is_web_link(GetParam().url), GetParam().opened) << GetParam().url; }

INSTANTIATE_TEST_SUITE_P(
    Links, WebLink,
    ::testing::Values(LinkCase{"https://play.google.com/store/apps/details?id=com.quellbrook.zombiemission", true},
                      LinkCase{"http://example.com", true}, LinkCase{"HTTPS://Example.com/Path", true},
                      LinkCase{"https://user@example.com:8443/x#top", true}, LinkCase{"https://example.com/?q=a;b&c=$(id)", true},
                      LinkCase{"", false}, LinkCase{"example.com", false}, LinkCase{"file:///etc/passwd", false},
                      LinkCase{"javascript:alert(1)", false}, LinkCase{"market://details?id=x", false},
                      LinkCase{"ftp://example.com/file", false}, LinkCase{"https:example.com", false}, LinkCase{"http:/example.com", false},
                      LinkCase{"https://", false}, LinkCase{"https:///path", false}, LinkCase{"https://?q=1", false},
                      LinkCase{"https://user@/x", false}, LinkCase{"https://:443/x", false}, LinkCase{"https://example.com/a b", false},
                      LinkCase{"https://example.com/\nrm", false}, LinkCase{"https://example.com/\x7f", false},
                      LinkCase{" https://example.com", false}, LinkCase{"httpsx://example.com", false}));

// A stand-in for xdg-open that writes how many arguments it got and the first one.
class FakeOpener : public ::testing::Test {
protected:
    void SetUp() override {
        // The name depends on the process id alone, so the tests of this fixture in one process
        // share it. TearDown() deletes it, which keeps an old args.txt from making launched() true
        // in the next test.
        folder_ = fs::temp_directory_path() / ("zm-url-opener-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        program_ = folder_ / "fake-open";
        std::ofstream script(program_);
        // The script prints the argument count and then the first argument, one per line, into
        // args.txt. That path is written into the script itself, so nothing but the link has to be
        // passed to it.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << (folder_ / "args.txt").string() << "\"\n";
        // The script must be flushed and closed before it is run, since Linux refuses to execute a
        // file that is still open for writing.
        script.close();
        // A newly written file has no execute permission, and without it the opener could not
        // start the script.
        fs::permissions(program_, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string recorded() const {
        std::ifstream in(folder_ / "args.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool launched() const { return fs::exists(folder_ / "args.txt"); }

    fs::path folder_;
    fs::path program_;
};

TEST_F(FakeOpener, LinkArrivesAsOneUntouchedArgument) {
    platform::DesktopUrlOpener opener(program_.string());
    // A shell would split this at ; & and | and run the parts in $( ) and backticks. Getting it
    // back unchanged, with a count of 1, shows that no shell interpreted it.
    const std::string clean = "https://example.com/?q=a;b&c=$(id)|x`id`";
    EXPECT_TRUE(opener.open(clean));
    // The script runs as a separate process, so args.txt is complete only after it has exited.
    opener.wait_for_children();
    EXPECT_EQ(recorded(), "1\n" + clean + "\n");
}

TEST_F(FakeOpener, RefusedLinkStartsNothingAndSaysWhy) {
    std::vector<std::string> lines;
    auto config = test::test_config();
    config.log_sink = [&](engine::LogType type, const std::string& line) {
        // Keeping warnings alone lets the test require exactly one line, whatever else the
        // application logs.
        if (type == engine::LogType::warning) lines.push_back(line);
    };
    engine::Application app(config);
    platform::DesktopUrlOpener opener(program_.string());
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    // Waiting first gives a wrongly started script time to write its file, so the check below
    // cannot pass by being early.
    opener.wait_for_children();
    EXPECT_FALSE(launched());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "not opening \"file:///etc/passwd\": only http and https links are opened");
}

TEST_F(FakeOpener, MissingProgramIsAFailureNotACrash) {
    platform::DesktopUrlOpener opener((folder_ / "no-such-opener").string());
    // The address itself is acceptable, so the false can come only from the program that could not
    // be started, and open() has to report that itself.
    EXPECT_FALSE(opener.open("https://example.com"));
}

TEST(RecordingUrlOpener, RecordsEveryRequestAndAnswersLikeTheDesktop) {
    platform::RecordingUrlOpener opener;
    EXPECT_TRUE(opener.open("https://example.com/privacy"));
    EXPECT_FALSE(opener.open("intent://scan"));
    // The refused link is recorded too, in call order; the return value alone tells the two apart.
    EXPECT_EQ(opener.links(), (std::vector<std::string>{"https://example.com/privacy", "intent://scan"}));
}

TEST(RecordingUrlOpener, ApplicationHandsLinksToItsOpener) {
    platform::RecordingUrlOpener opener;
    auto config = test::test_config();
    // The configuration holds the opener's address, so the opener is declared before the
    // application and outlives it.
    config.url_opener = &opener;
    engine::Application app(config);
    EXPECT_TRUE(app.open_url("https://example.com/more-games"));
    EXPECT_EQ(opener.links(), (std::vector<std::string>{"https://example.com/more-games"}));
}

} // namespace
