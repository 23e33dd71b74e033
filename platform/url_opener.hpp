// Opening links: the desktop browser through xdg-open, and a recorder for tests and the headless runner.
#pragma once

#include "engine/services.hpp"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// Whether a link may be handed to the browser: an http or https address with a host and
// no blanks or control characters. Everything else (file:, javascript:, intent:, ...) is refused.
bool is_web_link(std::string_view url);

// Hands web links to the desktop's opener program, started directly with the link as its
// one argument; no shell ever reads the link.
class DesktopUrlOpener : public engine::UrlOpener {
public:
    explicit DesktopUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~DesktopUrlOpener() override;
    DesktopUrlOpener(const DesktopUrlOpener&) = delete;
    DesktopUrlOpener& operator=(const DesktopUrlOpener&) = delete;

    // False, with a warning in the running application's log (or on standard error), when
    // the link is refused or the program cannot be started.
    bool open(std::string_view url) override;

    // Waits until every opener started so far has ended.
    void wait_for_children();

private:
    void reap_finished();

    std::string program_;
    std::vector<pid_t> children_;
};

// Records every link asked for and opens nothing; answers as the desktop opener would.
class RecordingUrlOpener : public engine::UrlOpener {
public:
    bool open(std::string_view url) override;
    const std::vector<std::string>& links() const { return links_; }
    void clear() { links_.clear(); }

private:
    std::vector<std::string> links_;
};

} // namespace platform
