// Opening links in the desktop browser, and recording them instead.
#include "platform/url_opener.hpp"

#include "engine/application.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

// Checks links and starts the desktop's opener program for those that pass, or only records them.
// The desktop opener keeps the process id of each child it starts, and finished children are
// collected at the next open, on destruction or in wait_for_children. Both openers decide through
// is_web_link, so their answers differ only when a program cannot be started.
extern char** environ;

namespace platform {

namespace {

// Only `text` is folded to lower case, so `prefix` must already be lower case.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char p, char t) { return p == (t >= 'A' && t <= 'Z' ? static_cast<char>(t - 'A' + 'a') : t); });
}

void warn(const std::string& message) {
    if (auto* app = engine::Application::current_or_null()) {
        app->log().warning(message);
        return;
    }
    std::cerr << message << "\n";
}

} // namespace

bool is_web_link(std::string_view url) {
    std::string_view rest;
    if (starts_with_ignoring_case(url, "https://"))
        rest = url.substr(8);
    else if (starts_with_ignoring_case(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
    if (!clean) return false;
    // The authority runs up to the first '/', '?' or '#'; without a host there is nothing to open.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    const std::string_view host = authority.substr(authority.find('@') == std::string_view::npos ? 0 : authority.find('@') + 1);
    return !host.empty() && host.front() != ':';
}

// Collects only openers that have already ended; destruction does not wait for a running one.
DesktopUrlOpener::~DesktopUrlOpener() { reap_finished(); }

bool DesktopUrlOpener::open(std::string_view url) {
    reap_finished();
    // The view need not end in a null character, which the argument list requires.
    const std::string link(url);
    if (!is_web_link(link)) {
        warn("not opening \"" + link + "\": only http and https links are opened");
        return false;
    }
    std::string program = program_;
    char* argv[] = {program.data(), const_cast<char*>(link.c_str()), nullptr};
    pid_t child = 0;
    // Searches PATH for the program and returns the error number itself rather than setting errno.
    const int failed = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (failed != 0) {
        warn("not opening \"" + link + "\": " + program_ + " could not be started (" + std::strerror(failed) + ")");
        return false;
    }
    children_.push_back(child);
    return true;
}

void DesktopUrlOpener::reap_finished() {
    // WNOHANG makes waitpid return 0 for a child still running, which stays listed. ECHILD means
    // there is nothing left to collect.
    std::erase_if(children_, [](pid_t child) {
        int status = 0;
        const pid_t result = waitpid(child, &status, WNOHANG);
        return result == child || (result < 0 && errno == ECHILD);
    });
}

void DesktopUrlOpener::wait_for_children() {
    for (pid_t child : children_) {
        int status = 0;
        // A signal can interrupt the wait, so it is repeated.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    children_.clear();
}

bool RecordingUrlOpener::open(std::string_view url) {
    // Refused links are recorded too.
    links_.emplace_back(url);
    return is_web_link(url);
}

} // namespace platform
