// Costs of the services behind the promotion panels: GIF and PNG decoding, PNG encoding,
// and reading a descriptor through the bounded JSON reader.
#include "platform/gif_decoder.hpp"
#include "platform/json_input.hpp"
#include "platform/png_codec.hpp"
#include "platform/sample_art.hpp"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

// Measures the decoders, the PNG encoder and the JSON reader on generated input, without an
// Application. Each benchmark prepares its input before the timed loop, so only the service call
// and its result check are measured. An input maker that fails throws through must, whereas a
// failed GIF or PNG decode marks the benchmark as skipped with an error.
template <class T> T must(platform::Outcome<T> outcome) {
    if (!outcome) throw std::runtime_error(outcome.error());
    return std::move(*outcome);
}

void BM_DecodeGif128x128x30(benchmark::State& state) {
    const auto gif = must(platform::make_sample_animation_gif(128, 128, 30, 1));
    for (auto _ : state) {
        auto animation = platform::decode_gif(gif);
        // Checking the frame count as well catches a decode that succeeds but returns fewer frames
        // than were encoded.
        if (!animation || animation->frames.size() != 30) state.SkipWithError("the GIF did not decode");
        benchmark::DoNotOptimize(animation);
    }
    // An item is one frame, so 10 iterations count as 300 items and the rate reads as frames per
    // second.
    state.SetItemsProcessed(state.iterations() * 30);
    // Bytes here are those of the compressed file, so this rate can't be compared with the PNG
    // ones, which count decoded pixels.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(gif.size()));
    state.counters["file_bytes"] = static_cast<double>(gif.size());
}
BENCHMARK(BM_DecodeGif128x128x30)->Unit(benchmark::kMillisecond);

void BM_DecodePng512(benchmark::State& state) {
    const auto png = must(platform::make_sample_picture_png(512, 512, 1));
    for (auto _ : state) {
        auto picture = platform::decode_png(png);
        if (!picture) state.SkipWithError("the PNG did not decode");
        benchmark::DoNotOptimize(picture);
    }
    // Four bytes per pixel make 512 * 512 * 4 = 1,048,576 bytes an iteration, whatever the file's
    // size, which is reported separately.
    state.SetBytesProcessed(state.iterations() * 512 * 512 * 4);
    state.counters["file_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_DecodePng512)->Unit(benchmark::kMillisecond);

void BM_EncodePng512(benchmark::State& state) {
    // The encoder starts from a texture in memory, so no decoding is included.
    const engine::Texture picture = platform::make_sample_picture(512, 512, 1);
    for (auto _ : state) {
        auto png = platform::encode_png(picture);
        benchmark::DoNotOptimize(png);
    }
    state.SetBytesProcessed(state.iterations() * 512 * 512 * 4);
}
BENCHMARK(BM_EncodePng512)->Unit(benchmark::kMillisecond);

void BM_ParseDescriptor20Apps(benchmark::State& state) {
    // The text is built once, with a comma before each of the 20 entries except the first, and the
    // loop parses the same string each time.
    std::string text = R"({"Version": 12, "AppsList-Android": [)";
    for (int i = 0; i < 20; ++i)
        text += std::string(i ? "," : "") + R"({"AppTitle": "Game )" + std::to_string(i) + R"(", "IconUrl": "http://127.0.0.1/)" +
                std::to_string(i) + R"(.gif", "Id": "com.example.game)" + std::to_string(i) + "\"}";
    text += "]}";
    for (auto _ : state) {
        auto parsed = platform::parse_untrusted_json(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseDescriptor20Apps);

} // namespace
