// Picture files and the choice of decoder.
#include "platform/image_file.hpp"

#include "platform/jpeg_codec.hpp"
#include "platform/png_codec.hpp"

#include <fstream>
#include <system_error>

namespace platform {

// Reads picture files under a size limit and picks the decoder from their content.
// load_sprite_file builds on load_image_file, which runs read_file_bytes and then decode_image,
// and the first failure ends the chain. The path is put in front of the message once, in
// load_image_file, so load_sprite_file passes the error on unchanged.
Outcome<engine::Texture> decode_image(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    if (looks_like_png(bytes)) return decode_png(bytes, limits);
    if (looks_like_jpeg(bytes)) return decode_jpeg(bytes, limits);
    // Reached when neither signature matched; it only gives empty input a clearer message.
    if (bytes.empty()) return Outcome<engine::Texture>::failure("the picture is empty (0 bytes)");
    return Outcome<engine::Texture>::failure("not a PNG or JPEG picture");
}

Outcome<std::vector<std::uint8_t>> read_file_bytes(const std::filesystem::path& path, std::size_t max_bytes) {
    using Result = Outcome<std::vector<std::uint8_t>>;
    std::error_code error;
    // The error_code overload reports false instead of throwing, so a missing path, a directory
    // and a failed lookup all end here.
    if (!std::filesystem::is_regular_file(path, error)) return Result::failure("there is no such file");
    const auto size = std::filesystem::file_size(path, error);
    if (error) return Result::failure(error.message());
    // Tested before the buffer is allocated, so max_bytes bounds the memory as well as the read.
    if (size > max_bytes)
        return Result::failure("the file is " + std::to_string(size) + " bytes; at most " + std::to_string(max_bytes) + " are read");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result::failure("the file cannot be opened for reading");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a file that shrank after its size was taken. One that grew is cut at the earlier
    // size, and an empty file succeeds with zero bytes.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return Result::failure("the file could not be read to its end");
    return Result::success(std::move(bytes));
}

Outcome<engine::Texture> load_image_file(const std::filesystem::path& path, const ImageLimits& limits) {
    auto bytes = read_file_bytes(path, limits.max_file_bytes);
    if (!bytes) return Outcome<engine::Texture>::failure(path.string() + ": " + bytes.error());
    auto texture = decode_image(*bytes, limits);
    if (!texture) return Outcome<engine::Texture>::failure(path.string() + ": " + texture.error());
    return texture;
}

Outcome<engine::Sprite> load_sprite_file(const std::filesystem::path& path, engine::Vec2 pivot, float pixels_per_unit,
                                         const ImageLimits& limits) {
    auto texture = load_image_file(path, limits);
    if (!texture) return Outcome<engine::Sprite>::failure(texture.error());
    // make_sprite takes the texture through a shared pointer, so it is moved out of the outcome,
    // which must not be read afterwards.
    auto shared = std::make_shared<const engine::Texture>(std::move(*texture));
    return Outcome<engine::Sprite>::success(engine::make_sprite(std::move(shared), pivot, pixels_per_unit));
}

} // namespace platform
