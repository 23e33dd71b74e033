// Costs of the key-value store on a real file: reads, writes, and the commit at the end of a frame.
#include "engine/store/key_value_store.hpp"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Measures reads, writes and commits of a store that already holds this many keys. Each benchmark
// makes its own BenchStore, which opens a file in a new folder, fills it and commits before timing
// begins. The loops then walk the keys in order through a growing index that key() wraps round.
constexpr int kKeyCount = 1000;

// A store file in its own temporary folder, filled with kKeyCount committed int keys.
class BenchStore {
public:
    BenchStore() {
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("zm-store-bench-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        auto opened = engine::KeyValueStore::open(folder_ / "prefs.sqlite");
        if (opened.error) {
            throw std::runtime_error(*opened.error);
        }
        store_ = std::move(opened.store);
        for (int i = 0; i < kKeyCount; ++i) {
            keys_.push_back("BenchKey" + std::to_string(i));
            store_->set_int(keys_.back(), i);
        }
        store_->commit();
    }
    ~BenchStore() {
        store_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    engine::KeyValueStore& store() { return *store_; }
    // The remainder lets callers count on without a limit: index 1000 gives BenchKey0 again.
    const std::string& key(std::size_t i) const { return keys_[i % keys_.size()]; }

private:
    fs::path folder_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::vector<std::string> keys_;
};

void BM_StoreReadInt(benchmark::State& state) {
    BenchStore bench;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.store().get_int(bench.key(i++)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreReadInt);

void BM_StoreWriteInt(benchmark::State& state) {
    BenchStore bench;
    std::size_t i = 0;
    // Starting at 1000 makes each write a real change: BenchKey0 goes from 0 to 1000, then to 2000
    // on the next round.
    std::int32_t value = kKeyCount;
    for (auto _ : state) {
        // Nothing is committed inside this loop, so the commit's cost is left to BM_StoreCommit.
        bench.store().set_int(bench.key(i++), value++);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreWriteInt);

// Each iteration is one frame that changed state.range(0) keys.
void BM_StoreCommit(benchmark::State& state) {
    BenchStore bench;
    const auto changed = static_cast<std::size_t>(state.range(0));
    std::size_t i = 0;
    std::int32_t value = kKeyCount;
    for (auto _ : state) {
        // With 100 changed keys, the first iteration writes BenchKey0 to BenchKey99, the next
        // BenchKey100 to BenchKey199, and the eleventh starts over.
        for (std::size_t k = 0; k < changed; ++k) {
            bench.store().set_int(bench.key(i++), value++);
        }
        bench.store().commit();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreCommit)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
