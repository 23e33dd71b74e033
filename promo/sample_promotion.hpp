// The promotion shown on a machine that has never reached the maker's servers: the bundled
// descriptors name their pictures by plain file names, and this makes those pictures
// from the project's own sample art and writes copies of the descriptors whose pictures
// are file addresses, so the panels work offline.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace promo {

// The bundled descriptors, by file name, in the content folder's promo/ subfolder.
inline const std::vector<std::string> sample_descriptor_files = {"self_cross_promo.json", "gif_ads.json", "native_ads.json"};

// Makes every picture a bundled descriptor names that `target` lacks (".png" a still
// picture, ".gif" an animation, the same for the same name) and writes each descriptor
// into `target` with those names turned into file addresses. Returns the errors, one a
// line; an empty text when everything is in place.
std::string write_sample_promotion(const std::filesystem::path& bundled, const std::filesystem::path& target);

// A file:// address for an absolute path, with everything but unreserved characters and
// '/' percent-encoded.
std::string file_url(const std::filesystem::path& path);

} // namespace promo
