#pragma once

// What the receive benchmarks feed: a complete DISP report, records 00 to 31, one byte per
// receive event, as the serial line delivers it at 9600 baud, into a full window.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "app/link/link_session.h"
#include "app/link/receive.h"
#include "app/window/main_window.h"
#include "receive_data.h"

namespace ornix::bench {

// The report byte by byte into w, once per iteration, on the page given (1, GPRS SETUP, also
// echoes every byte to its monitor); after_report runs after each report, inside the measured
// time. Reports ns_per_byte.
template <typename AfterReport>
void feed_reports(benchmark::State& state, app::MainWindow& w, int page, AfterReport after_report) {
    w.tabs.set_current_page(page);
    app::LinkSession link;
    for (auto _ : state) {
        for (char byte : kReport) app::receive_bytes(link, w, std::string_view(&byte, 1));
        after_report();
    }
    const auto bytes = state.iterations() * static_cast<std::int64_t>(kReport.size());
    state.SetItemsProcessed(bytes);
    state.counters["ns_per_byte"] = benchmark::Counter(
        static_cast<double>(bytes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A megabyte of seeded random bytes, as a broken or mismatched device might pour it out.
inline const std::string& noise() {
    static const std::string bytes = [] {
        std::mt19937 random(8);
        std::string out(1 << 20, '\0');
        for (char& byte : out) byte = static_cast<char>(random());
        return out;
    }();
    return bytes;
}

// The noise into w in 4 kB receive events, as a port drains a full input buffer, on the page
// given; after_chunk runs after each event, inside the measured time. Reports ns_per_byte.
template <typename AfterChunk>
void feed_noise(benchmark::State& state, app::MainWindow& w, int page, AfterChunk after_chunk) {
    constexpr std::size_t kChunk = 4096;
    w.tabs.set_current_page(page);
    const std::string_view bytes = noise();
    app::LinkSession link;
    for (auto _ : state) {
        for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
            app::receive_bytes(link, w, bytes.substr(at, kChunk));
            after_chunk();
        }
    }
    const auto total = state.iterations() * static_cast<std::int64_t>(bytes.size());
    state.SetItemsProcessed(total);
    state.counters["ns_per_byte"] = benchmark::Counter(
        static_cast<double>(total), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace ornix::bench
