// Device services the engine hands on to the game; platform/ implements them.
#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class PlatformKind { desktop, headless, android };

std::string_view to_string(PlatformKind kind);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Opens the link in the device's browser or store app; false when refused or failed.
    virtual bool open(std::string_view url) = 0;
};

// A service that needs a turn on the main thread every frame (web transfers); the
// application polls it just before routines run, so a routine sees what finished this frame.
class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void poll() = 0;
};

} // namespace engine
