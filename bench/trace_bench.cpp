// What the serial trace costs for each chunk it records: a record line of typical length
// formatted and kept in the window's trace memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "base/platform/serial_trace.h"

namespace {

void BM_TraceRecord(benchmark::State& state) {
    ornix::base::TraceMemory memory(4 << 20);
    std::uint32_t clock = 0;
    ornix::base::SerialTrace trace([&] { return clock++; },
                                   [&](std::string_view entry) { memory.add(entry); });
    const std::string chunk(static_cast<std::size_t>(state.range(0)), 'A');
    for (auto _ : state) {
        trace.record(ornix::base::TraceDirection::FromDevice, 9600, chunk);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TraceRecord)->ArgName("bytes")->Arg(1)->Arg(32)->Arg(256);

}  // namespace
