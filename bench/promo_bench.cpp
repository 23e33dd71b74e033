// Start-up of the promotion panels with a warm cache: the picture comes from disk with no
// network request; timed from the scene start to the picture shown.
#include "app/register_all_components.hpp"
#include "engine/application.hpp"
#include "engine/ui/image.hpp"
#include "platform/sample_art.hpp"
#include "platform/web_request.hpp"
#include "promo/promo_config.hpp"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Measures how long a promotion panel takes to show its picture when the descriptor and pictures
// are already on disk. Each registration at the end supplies a Panel, from which WarmCache builds
// a temporary folder that the benchmark hands to an Application as its persistent folder. Each
// iteration builds a new Application, instantiates the panel's template and runs frames until the
// picture object is active and has a sprite. The folder is shared by the iterations of one call,
// so it has to outlive every Application built on it.
template <class T> T must(platform::Outcome<T> outcome) {
    if (!outcome) throw std::runtime_error(outcome.error());
    return std::move(*outcome);
}

// Binary mode keeps the bytes unchanged, and the stream's destructor closes the file before the
// caller goes on.
void write(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The separator goes before each entry except the first, so descriptor(0) gives an empty list and
// descriptor(2) holds "App 0" and "App 1" with one comma between them.
std::string descriptor(int apps) {
    std::string text = R"({"Version": 3, "AppsList-Android": [)";
    for (int i = 0; i < apps; ++i)
        text += std::string(i ? ", " : "") + R"({"AppTitle": "App )" + std::to_string(i) + R"(", "IconUrl": "http://127.0.0.1:9/)" +
                std::to_string(i) + R"(", "Id": "com.example.app)" + std::to_string(i) + "\"}";
    return text + "]}";
}

// The prefix, an index and the extension form a picture's file name, such as SelfCrossPromo_0.png;
// animated selects both the GIF maker and the .gif extension. The picture field is a path looked
// up from the instantiated root.
struct Panel {
    const char* template_name;
    const char* picture;
    const char* descriptor_file;
    const char* image_prefix;
    bool animated;
};

// A persistent folder holding the kind's descriptor and three 128 x 128 pictures.
class WarmCache {
public:
    // Process id and template name together keep concurrent runs and different panels in separate
    // folders.
    explicit WarmCache(const Panel& panel)
        : path_(fs::temp_directory_path() / ("zm-promo-bench-" + std::to_string(::getpid()) + "-" + panel.template_name)) {
        // A folder left by an earlier process with the same id would otherwise mix its files with
        // the new ones.
        fs::remove_all(path_);
        fs::create_directories(path_);
        // The unnamed stream is destroyed at the end of this statement, so the descriptor is
        // closed before the pictures are written. Its three entries match the three pictures made
        // below.
        std::ofstream(path_ / panel.descriptor_file) << descriptor(3);
        for (int i = 0; i < 3; ++i) {
            const auto bytes = panel.animated ? must(platform::make_sample_animation_gif(128, 128, 30, static_cast<std::uint32_t>(i)))
                                              : must(platform::make_sample_picture_png(128, 128, static_cast<std::uint32_t>(i)));
            write(path_ / (std::string(panel.image_prefix) + std::to_string(i) + (panel.animated ? ".gif" : ".png")), bytes);
        }
    }
    ~WarmCache() {
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the program.
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void BM_WarmCacheStartToPictureShown(benchmark::State& state, Panel panel) {
    register_all_components();
    WarmCache cache(panel);
    engine::ApplicationConfig config;
    // With the store in memory, the commit that ends every frame adds no disk writes to the
    // measured time.
    config.memory_store = true;
    config.persistent_dir = cache.path();
    // The sink does nothing but must be set, because an empty one means standard error.
    config.log_sink = [](engine::LogType, const std::string&) {};
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The inner block ends while the timer is paused, so neither building nor destroying
            // the Application is measured.
            engine::Application app(config);
            // The update check after the fill would be the first request; an unreachable
            // network keeps the run on disk alone.
            promo::promo_config().internet_reachable = [] { return false; };
            state.ResumeTiming();
            engine::Object& root = app.scenes().instantiate(panel.template_name);
            engine::Object& picture = root.transform().find(panel.picture)->object();
            engine::Image& image = *picture.get<engine::Image>();
            int frame = 0;
            // A picture already shown after instantiation costs zero frames. The limit ends a run
            // that never shows one: reaching 100 counts as failure, so a successful run takes at
            // most 99.
            while (!(picture.active_self() && image.runtime_sprite) && frame < 100) {
                app.frame(1.0 / 60);
                ++frame;
            }
            state.PauseTiming();
            if (frame >= 100) state.SkipWithError("the picture was not shown");
            if (platform::web_requests().active_count() != 0) state.SkipWithError("a request was made");
            frames += frame;
        }
        // The timer must run again here, because the next iteration begins by pausing it.
        state.ResumeTiming();
    }
    // The counter divides the sum by the iterations: 12 frames over 4 iterations are reported as
    // 3.
    state.counters["frames_to_shown"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_WarmCacheStartToPictureShown, page,
                  Panel{"promo_more_games", "MoreGamesWindow/PagePromoImage", "Velmora_SelfCrossPromo.json", "SelfCrossPromo_", false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WarmCacheStartToPictureShown, native,
                  Panel{"promo_native_panel", "NativePromoImage", "Velmora_NativeAds.json", "NativeAds_", false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WarmCacheStartToPictureShown, animated,
                  Panel{"promo_gif_panel", "GifPromoImage", "Velmora_GifData.json", "NativeGifAds_", true})
    ->Unit(benchmark::kMillisecond);

} // namespace
