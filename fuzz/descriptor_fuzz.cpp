// libFuzzer target: any bytes through the promotion descriptor parser; a crash, a sanitizer
// report or a kept entry that breaks the descriptor's rules stops the run.
#include "promo/descriptor_parser.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
constexpr std::string_view own_id = "com.quellbrook.zombiemission";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = promo::parse_descriptor(text, own_id);
    if (!parsed) {
        if (parsed.error().empty()) std::abort();
        return 0;
    }
    if (parsed->AppsCount != static_cast<int>(parsed->Items.size())) std::abort();
    for (const AppItem& item : parsed->Items)
        if (item.Id && *item.Id == own_id) std::abort();
    return 0;
}
