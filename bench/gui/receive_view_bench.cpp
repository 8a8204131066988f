// Receive dispatch cost per byte with the Qt view bound: the control changes the dispatch
// makes are mirrored into their widgets once back in the event loop, and the shown window
// repaints after each report. The steady state repeats one report into one window (after the
// first pass few fields change); the first report goes into a fresh window each time, where
// every field changes.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "hosts/gui/window_view.h"
#include "receive_report.h"

namespace {

// The state.range(0) page: 0 RF RADIO, 1 GPRS SETUP (every byte also echoed to its monitor).
void BM_ReceiveDispatchView(benchmark::State& state) {
    ornix::app::MainWindow w;
    ornix::hosts::WindowView view(w);
    view.show();
    QApplication::processEvents();
    ornix::bench::feed_reports(state, w, static_cast<int>(state.range(0)),
                               [] { QApplication::processEvents(); });
}
BENCHMARK(BM_ReceiveDispatchView)->ArgName("page")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FirstReportView(benchmark::State& state) {
    const int page = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            ornix::app::MainWindow w;
            ornix::app::LinkSession link;
            ornix::hosts::WindowView view(w);
            view.show();
            w.tabs.set_current_page(page);
            QApplication::processEvents();
            state.ResumeTiming();
            for (char byte : ornix::bench::kReport)
                ornix::app::receive_bytes(link, w, std::string_view(&byte, 1));
            QApplication::processEvents();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    const auto bytes = state.iterations() * static_cast<std::int64_t>(ornix::bench::kReport.size());
    state.counters["ns_per_byte"] = benchmark::Counter(
        static_cast<double>(bytes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FirstReportView)
    ->ArgName("page")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(30);

void BM_ReceiveNoiseView(benchmark::State& state) {
    ornix::app::MainWindow w;
    ornix::hosts::WindowView view(w);
    view.show();
    QApplication::processEvents();
    ornix::bench::feed_noise(state, w, static_cast<int>(state.range(0)),
                             [] { QApplication::processEvents(); });
}
BENCHMARK(BM_ReceiveNoiseView)
    ->ArgName("page")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Without a display the widgets run on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
