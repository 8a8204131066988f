// Receive dispatch cost per byte, as bench/receive_bench.cpp's BM_ReceiveDispatch measures it,
// without Google Benchmark, so that it builds for WebAssembly too: the DISP report byte by byte
// into a full window with nothing bound, on each page. Built natively (bench/) and with the
// page's settings (cmake/web, run under node); bench/web/speed.sh compares the two.
// Prints "page P: N ns/byte", the best of many rounds after a warm-up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "app/link/link_session.h"
#include "app/link/receive.h"
#include "app/window/main_window.h"
#include "receive_data.h"

namespace {

using Clock = std::chrono::steady_clock;

void feed(ornix::app::LinkSession& link, ornix::app::MainWindow& w, int reports) {
    for (int n = 0; n < reports; ++n) {
        for (char byte : ornix::bench::kReport)
            ornix::app::receive_bytes(link, w, std::string_view(&byte, 1));
    }
}

}  // namespace

int main() {
    // Short rounds, the best of many: on a machine shared with other work a long round is
    // always interrupted, and the figure wanted is the code's own.
    constexpr int kReports = 4;
    constexpr int kRounds = 500;
    for (int page : {0, 1}) {
        ornix::app::LinkSession link;
        ornix::app::MainWindow w;
        w.tabs.set_current_page(page);
        // The engine compiles hot code again once it has run a while: measured after that.
        feed(link, w, 1000);
        double best = 1e300;
        for (int round = 0; round < kRounds; ++round) {
            const auto start = Clock::now();
            feed(link, w, kReports);
            const std::chrono::duration<double, std::nano> took = Clock::now() - start;
            best = std::min(best, took.count() / (kReports * ornix::bench::kReport.size()));
        }
        std::printf("page %d: %.1f ns/byte\n", page, best);
    }
    return 0;
}
