#pragma once

// What the receive benchmarks feed: a complete DISP report, records 00 to 31, as the tracker
// sends it. Apart from the benchmarks' harness, so that a build without Google Benchmark (the
// WebAssembly one, bench/web) feeds the same bytes.
#include <string>

namespace ornix::bench {

inline const std::string kReport =
    "00=AXYZT1.23\r\n01=NOCALL9\r\n02=4\r\n03=1\r\n04=1\r\n05=1\r\n06=>/\r\n07=3\r\n08=0030\r\n"
    "09=ORNIX\r\n10=144.640MHz\r\n12=01\r\n13=0\r\n14=0PP\r\n"
    "15=0!3035.00N/11417.00ErPHG1010\r\n16=144.6400\r\n17=1\r\n"
    "18=0100300060010240028005\r\n19=0\r\n20=0\r\n21=6\r\n22=8\r\n23=1\r\n24=0\r\n"
    "25=WIDE1 1\r\n26=WIDE2 1\r\n27=WIDE3 1\r\n28=7111110100010001\r\n29=NOCALL-9\r\n"
    "30=13023\r\n31=asia.aprs2.net\r\n";

}  // namespace ornix::bench
