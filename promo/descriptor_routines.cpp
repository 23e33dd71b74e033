// The descriptor cache's routines, with the per-kind file names and log texts.
#include "promo/descriptor_routines.hpp"

#include "engine/application.hpp"
#include "platform/image_file.hpp"
#include "platform/web_request.hpp"
#include "promo/cache_file.hpp"
#include "promo/coroutine_with_data.hpp"
#include "promo/descriptor_parser.hpp"
#include "promo/promo_config.hpp"

#include <filesystem>
#include <system_error>

namespace promo {

namespace {

engine::Log& log() { return engine::Application::current().log(); }

std::string text(std::string_view view) { return std::string(view); }

bool file_exists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// The version the cache on disk stands for: the handler's own descriptor, or, when it holds
// none (another instance of the kind wrote the file meanwhile), what the file says.
std::optional<CrossPromoDescriptor> cached_descriptor(const PromoHandlerContext& context) {
    if (context.currentDesc) return context.currentDesc;
    return load_config(context.kind);
}

void delete_images(const PromoKind& kind, int from, int to) {
    for (int index = from; index < to; ++index) {
        const auto path = image_path(kind, index);
        std::error_code error;
        if (std::filesystem::remove(path, error) || !error) continue;
        log().error(text(kind.log_prefix) + "cannot delete " + path.string() + ": " + error.message());
    }
}

} // namespace

std::optional<CrossPromoDescriptor> parse_response(const PromoKind& kind, std::string_view json) {
    auto parsed = parse_descriptor(json, engine::Application::current().app_identifier());
    if (!parsed) {
        log().error(text(kind.parse_error) + ": " + parsed.error());
        return std::nullopt;
    }
    return std::move(*parsed);
}

std::optional<CrossPromoDescriptor> load_config(const PromoKind& kind) {
    const auto path = descriptor_path(kind);
    auto bytes = platform::read_file_bytes(path, platform::text_download_limit);
    if (!bytes) {
        log().error(text(kind.parse_error) + ": " + path.string() + ": " + bytes.error());
        return std::nullopt;
    }
    return parse_response(kind, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

engine::Routine<void> download_json_descriptor(PromoHandlerContext context) {
    if (!promo_config().reachable()) co_return;
    platform::WebRequest request = platform::web_get_text(context.configFileUrl);
    co_await request;
    if (request.failed()) {
        log().error(text(context.kind.descriptor_download_failed) + request.error());
        co_return;
    }
    if (context.logOn) log().info(text(context.kind.descriptor_downloaded));
    co_await apply_downloaded_descriptor(context, std::string(request.text()));
}

engine::Routine<void> apply_downloaded_descriptor(PromoHandlerContext context, std::string responseJson) {
    const PromoKind& kind = context.kind;
    std::optional<CrossPromoDescriptor> response = parse_response(kind, responseJson);
    if (!response) {
        log().error(text(kind.downloaded_unreadable));
        co_return;
    }
    const auto path = descriptor_path(kind);
    bool forceReplace = false;
    if (file_exists(path)) {
        const std::optional<CrossPromoDescriptor> cached = cached_descriptor(context);
        if (cached && cached->Version >= response->Version) {
            if (context.logOn) log().info(text(kind.not_new));
            // A splash instance of the kind may have stored this same version first; a handler
            // that holds nothing yet fills from that file rather than stay empty for the run.
            if (!context.currentDesc) {
                context.currentDesc = cached;
                co_await context.updateUI(false);
            }
            co_return;
        }
        if (cached) delete_images(kind, response->AppsCount, cached->AppsCount);
        forceReplace = true;
    } else {
        if (context.logOn) log().info(text(kind.first_time));
    }
    // A descriptor that cannot be stored still fills the page for this run; the next start
    // finds no cache and downloads it again.
    if (const std::string error = write_cache_file(path, responseJson); !error.empty()) log().error(text(kind.log_prefix) + error);
    context.currentDesc = std::move(response);
    co_await context.updateUI(forceReplace);
}

engine::Routine<std::optional<bool>> download_image(PromoHandlerContext context, int index) {
    if (!promo_config().reachable()) co_return std::nullopt;
    const PromoKind& kind = context.kind;
    if (!context.currentDesc || index < 0 || index >= static_cast<int>(context.currentDesc->Items.size())) {
        log().error(text(kind.log_prefix) + "no app with image index " + std::to_string(index) + " to download");
        co_return false;
    }
    // Taken now: the descriptor may be replaced while the picture downloads.
    const std::string url = context.currentDesc->Items[static_cast<std::size_t>(index)].IconUrl.value_or("");
    const auto path = image_path(kind, index);
    platform::WebRequest request = platform::web_get_bytes(url);
    co_await request;
    if (request.failed()) {
        log().error(text(kind.image_download_failed) + request.error());
        co_return false;
    }
    if (const std::string error = write_cache_file(path, request.bytes()); !error.empty()) {
        log().error(text(kind.log_prefix) + error);
        co_return false;
    }
    co_return true;
}

engine::Routine<void> download_pass(PromoHandlerContext context, bool forceReplace) {
    if (!context.currentDesc) co_return;
    const int count = context.currentDesc->AppsCount;
    for (int index = 0; index < count; ++index) {
        if (!forceReplace && file_exists(image_path(context.kind, index))) continue;
        CoroutineWithData<bool> data(context.owner, download_image(context, index));
        co_await data.coroutine;
        // No flag at all (the internet went away) counts as a failed download.
        if (data.result() != true) log().error(text(context.kind.image_not_loaded));
    }
}

} // namespace promo
