// Replacing promotion cache files whole.
#include "promo/cache_file.hpp"

#include <fstream>
#include <system_error>

namespace promo {

std::string write_cache_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::filesystem::path side = path;
    side += ".part";
    {
        std::ofstream out(side, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot write " + side.string();
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(side, ignored);
            return "cannot write all " + std::to_string(bytes.size()) + " bytes to " + side.string();
        }
    }
    std::error_code error;
    std::filesystem::rename(side, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(side, ignored);
        return "cannot replace " + path.string() + ": " + error.message();
    }
    return {};
}

std::string write_cache_file(const std::filesystem::path& path, std::string_view text) {
    return write_cache_file(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace promo
