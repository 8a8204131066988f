// Receive dispatch cost per byte: a complete DISP report, records 00 to 31, fed one byte at a
// time into a full window, as the serial line delivers it.
#include <benchmark/benchmark.h>

#include <string>

#include "app/main_window.h"
#include "link/receive.h"

namespace {

const std::string kReport =
    "00=AXYZT1.23\r\n01=NOCALL9\r\n02=4\r\n03=1\r\n04=1\r\n05=1\r\n06=>/\r\n07=3\r\n08=0030\r\n"
    "09=ORNIX\r\n10=144.640MHz\r\n12=01\r\n13=0\r\n14=0PP\r\n"
    "15=0!3035.00N/11417.00ErPHG1010\r\n16=144.6400\r\n17=1\r\n"
    "18=0100300060010240028005\r\n19=0\r\n20=0\r\n21=6\r\n22=8\r\n23=1\r\n24=0\r\n"
    "25=WIDE1 1\r\n26=WIDE2 1\r\n27=WIDE3 1\r\n28=7111110100010001\r\n29=NOCALL-9\r\n"
    "30=13023\r\n31=asia.aprs2.net\r\n";

void BM_ReceiveDispatch(benchmark::State& state) {
    ornix::app::MainWindow w;
    for (auto _ : state) {
        for (char byte : kReport) ornix::link::receive_bytes(w, std::string_view(&byte, 1));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kReport.size()));
    state.counters["ns_per_byte"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kReport.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReceiveDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace
