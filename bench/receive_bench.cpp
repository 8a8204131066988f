// Receive dispatch cost per byte, headless: the window's controls with nothing bound to them.
#include <benchmark/benchmark.h>

#include "receive_report.h"

namespace {

// The state.range(0) page: 0 RF RADIO, 1 GPRS SETUP (every byte also echoed to its monitor).
void BM_ReceiveDispatch(benchmark::State& state) {
    ornix::app::MainWindow w;
    ornix::bench::feed_reports(state, w, static_cast<int>(state.range(0)), [] {});
}
BENCHMARK(BM_ReceiveDispatch)->ArgName("page")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ReceiveNoise(benchmark::State& state) {
    ornix::app::MainWindow w;
    ornix::bench::feed_noise(state, w, static_cast<int>(state.range(0)), [] {});
}
BENCHMARK(BM_ReceiveNoise)->ArgName("page")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
