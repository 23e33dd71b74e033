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

} // namespace engine
