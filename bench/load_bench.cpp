// Loading a settings file: the cost must grow with the file, not with its square, and the
// memory it takes must stay a small multiple of the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "app/files/config_file.h"
#include "app/window/main_window.h"
#include "app/window/reactions.h"

namespace {

namespace fs = std::filesystem;

// Bytes the program holds on the heap now and at most since the last reset, counted by the
// allocation functions below.
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void count_allocation(std::size_t size) {
    const std::size_t live = g_live.fetch_add(size) + size;
    std::size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
}

// A file of `lines` record lines, every record of a real file over and over.
fs::path make_file(std::size_t lines) {
    ornix::app::MainWindow w;
    ornix::app::load_defaults(w);
    const std::string one = ornix::app::file_bytes(w);
    std::string records;
    for (std::size_t start = 0; start < one.size();) {
        const auto end = one.find("\r\n", start) + 2;
        if (one[start] >= '0' && one[start] <= '9') records += one.substr(start, end - start);
        start = end;
    }
    std::string text;
    std::size_t count = 0;
    while (count < lines) {
        for (std::size_t start = 0; start < records.size() && count < lines; ++count) {
            const auto end = records.find("\r\n", start) + 2;
            text += records.substr(start, end - start);
            start = end;
        }
    }
    const fs::path path =
        fs::temp_directory_path() / ("ornix-load-bench-" + std::to_string(::getpid()) + ".ini");
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void BM_LoadFile(benchmark::State& state) {
    const fs::path path = make_file(static_cast<std::size_t>(state.range(0)));
    const auto file_size = fs::file_size(path);
    std::size_t peak_above = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ornix::app::MainWindow w;
        ornix::app::load_defaults(w);
        const std::size_t before = g_live.load();
        g_peak.store(before);
        state.ResumeTiming();
        const auto outcome = ornix::app::load_from_path(w, path);
        benchmark::DoNotOptimize(outcome);
        peak_above = std::max(peak_above, g_peak.load() - before);
    }
    state.SetComplexityN(state.range(0));
    state.counters["file_bytes"] = static_cast<double>(file_size);
    state.counters["peak_heap_per_file_byte"] =
        static_cast<double>(peak_above) / static_cast<double>(file_size);
    fs::remove(path);
}
BENCHMARK(BM_LoadFile)
    ->ArgName("lines")
    ->RangeMultiplier(2)
    ->Range(5000, 40000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Counting allocations: sized deletes give back what was counted; the size of an unsized
// delete is kept in front of the block. GCC, inlining these into a static initialiser, takes
// the replacement delete's free() for a mismatch with new and the size header for an overrun.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
void* operator new(std::size_t size) {
    count_allocation(size);
    auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (!block) throw std::bad_alloc();
    *block = size;
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void operator delete(void* p) noexcept {
    if (!p) return;
    char* block = static_cast<char*>(p) - sizeof(std::max_align_t);
    g_live.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
