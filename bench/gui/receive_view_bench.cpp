// Receive dispatch cost per byte with the Qt view bound: every control change the dispatch
// makes is mirrored into its widget at once, and the shown window repaints after each report
// (a receive event is followed by a return to the event loop).
#include <QApplication>

#include <benchmark/benchmark.h>

#include "gui/window_view.h"
#include "receive_report.h"

namespace {

// The state.range(0) page: 0 RF RADIO, 1 GPRS SETUP (every byte also echoed to its monitor).
void BM_ReceiveDispatchView(benchmark::State& state) {
    ornix::app::MainWindow w;
    ornix::gui::WindowView view(w);
    view.show();
    QApplication::processEvents();
    ornix::bench::feed_reports(state, w, static_cast<int>(state.range(0)),
                               [] { QApplication::processEvents(); });
}
BENCHMARK(BM_ReceiveDispatchView)->ArgName("page")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ReceiveNoiseView(benchmark::State& state) {
    ornix::app::MainWindow w;
    ornix::gui::WindowView view(w);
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
