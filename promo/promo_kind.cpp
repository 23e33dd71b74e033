// Cache file names of the promotion kinds.
#include "promo/promo_kind.hpp"

#include "engine/application.hpp"

namespace promo {

// Builds cache names and paths from a PromoKind's strings; all kinds share one folder, so only the
// names keep them apart, as in NativeAds_3.png for image 3 of native_kind.
std::string image_file_name(const PromoKind& kind, int index) {
    return std::string(kind.image_prefix) + std::to_string(index) + std::string(kind.image_extension);
}

std::filesystem::path descriptor_path(const PromoKind& kind) {
    return engine::Application::current().persistent_data_path() / kind.descriptor_file;
}

std::filesystem::path image_path(const PromoKind& kind, int index) {
    return engine::Application::current().persistent_data_path() / image_file_name(kind, index);
}

} // namespace promo
