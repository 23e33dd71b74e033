// `window --record FILE` and `window --replay FILE`: the hooks that keep the window's run in a
// recording, or play a recording in the window, each printing the screen report and the digest.
#pragma once

#include "app/ad_session.hpp"
#include "window/window_options.hpp"

#include <optional>
#include <ostream>
#include <string>

namespace app {

// Sets up `options` (its content folder found) to record to `file`; throws std::runtime_error
// for ad settings a recording cannot keep.
void record_window_run(window::WindowOptions& options, const AdOptions& ads, const std::string& file, std::ostream& out);

// Sets up `options` to play the recording `file`; an exit status when the recording is refused.
std::optional<int> replay_in_window(window::WindowOptions& options, const std::string& file, std::ostream& out, std::ostream& err);

} // namespace app
