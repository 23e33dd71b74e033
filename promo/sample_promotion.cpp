// Sample pictures and file-address descriptors for the offline promotion.
#include "promo/sample_promotion.hpp"

#include "platform/image_file.hpp"
#include "platform/sample_art.hpp"
#include "platform/store_link.hpp"
#include "platform/web_request.hpp"
#include "promo/cache_file.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>
#include <system_error>

namespace promo {

namespace {

namespace fs = std::filesystem;

// Prepares an offline copy of the bundled descriptors together with the pictures they name. Each
// descriptor is read, its bare picture names are replaced by file addresses, and the result is
// written under the same file name in the target folder. Pictures are made along the way, before
// the address of each is stored. Errors are gathered as text instead of stopping the run, so one
// bad picture or descriptor does not hold up the rest.
constexpr int picture_size = 160;
constexpr int animation_size = 96;
constexpr int animation_frames = 16;

// A stable seed per picture name, so every machine draws the same sample art.
std::uint32_t seed_of(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    // Read as unsigned char because plain char may be signed on some platforms, which would change
    // the seed for non-ASCII names. The 32-bit product wraps by definition.
    for (const unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

// Only a bare file name is ours to make; anything with a scheme or a folder is a real address.
bool is_sample_name(std::string_view name) {
    // Refusing separators, colons and dot names keeps target / name inside the target folder:
    // "fox.png" passes, while "art/fox.png" and ".." do not. The extension test is case-sensitive,
    // so "fox.PNG" is left as it stands.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    if (name.find(':') != std::string_view::npos || name == "." || name == "..") return false;
    return name.ends_with(".png") || name.ends_with(".gif");
}

std::string make_picture(const fs::path& file) {
    std::error_code ignored;
    if (fs::exists(file, ignored)) return {};
    const std::string name = file.filename().string();
    auto bytes = name.ends_with(".gif")
                     ? platform::make_sample_animation_gif(animation_size, animation_size, animation_frames, seed_of(name))
                     : platform::make_sample_picture_png(picture_size, picture_size, seed_of(name));
    if (!bytes) return "cannot make the sample picture " + name + ": " + bytes.error();
    return write_cache_file(file, std::span<const std::uint8_t>(*bytes));
}

// Turns the bare picture names of every app list into addresses of the pictures in `target`.
std::string resolve_descriptor(nlohmann::ordered_json& descriptor, const fs::path& target) {
    std::string errors;
    for (auto& [key, list] : descriptor.items()) {
        // A prefix test, so a key such as "AppsList2" counts too; other keys are copied through
        // unchanged.
        if (!key.starts_with("AppsList") || !list.is_array()) continue;
        for (auto& app : list) {
            if (!app.is_object() || !app.contains("IconUrl") || !app["IconUrl"].is_string()) continue;
            const std::string name = app["IconUrl"].get<std::string>();
            if (!is_sample_name(name)) continue;
            const fs::path picture = target / name;
            // A failed picture is reported, but its address is still written and the loop goes on
            // to the next app.
            if (std::string error = make_picture(picture); !error.empty()) errors += error + "\n";
            app["IconUrl"] = file_url(picture);
        }
    }
    return errors;
}

std::string write_descriptor(const fs::path& source, const fs::path& target) {
    auto bytes = platform::read_file_bytes(source, platform::text_download_limit);
    if (!bytes) return "cannot read the bundled descriptor " + source.string() + ": " + bytes.error();
    nlohmann::ordered_json descriptor = nlohmann::ordered_json::parse(bytes->begin(), bytes->end(), nullptr, /*allow_exceptions=*/false);
    if (descriptor.is_discarded() || !descriptor.is_object()) return "the bundled descriptor " + source.string() + " is not a JSON object";
    std::string errors = resolve_descriptor(descriptor, target);
    const std::string text = descriptor.dump(2) + "\n";
    const fs::path copy = target / source.filename();
    // Unchanged copies are left alone: every start of the menu comes here.
    if (auto existing = platform::read_file_bytes(copy, platform::text_download_limit);
        existing && std::string_view(reinterpret_cast<const char*>(existing->data()), existing->size()) == text)
        return errors;
    if (std::string error = write_cache_file(copy, text); !error.empty()) errors += error + "\n";
    return errors;
}

} // namespace

std::string write_sample_promotion(const fs::path& bundled, const fs::path& target) {
    std::error_code error;
    // A folder that already exists is not an error here.
    fs::create_directories(target, error);
    if (error) return "cannot make the sample promotion folder " + target.string() + ": " + error.message();
    std::string errors;
    for (const std::string& name : sample_descriptor_files)
        errors += write_descriptor(bundled / name, target);
    if (!errors.empty() && errors.back() == '\n') errors.pop_back();
    return errors;
}

std::string file_url(const fs::path& path) {
    std::string url = "file://";
    for (const char c : fs::absolute(path).lexically_normal().generic_string())
        url += c == '/' ? std::string("/") : platform::percent_encode(std::string_view(&c, 1));
    return url;
}

} // namespace promo
