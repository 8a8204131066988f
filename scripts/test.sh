#!/usr/bin/env bash
# The whole test suite, as CI runs it on a fresh Debian machine:
#   1. scripts/setup.sh (dependencies, ./build) and every test on that build;
#   2. the browser page (tests/web/run.sh): the core in WebAssembly and its scenario tests under
#      node, the page end to end in chromium against ./build's ornixcfg;
#   3. every test again, built with clang under AddressSanitizer and UndefinedBehaviorSanitizer
#      (build-asan); any sanitizer report fails the run;
#   4. a short run of every fuzz target (FUZZ_SECONDS each, default 30) from its seed corpus;
#   5. the delivery checks (scripts/delivery.sh): packages, lintian, manual pages, Windows core.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
fuzz_seconds=${FUZZ_SECONDS:-30}
jobs=${JOBS:-$(nproc)}

step() { printf '\n== %s (%ds)\n' "$1" "$SECONDS"; }

step "build and tests"
# clang and its sanitizer and libFuzzer runtimes, for steps 3 and 4.
scripts/setup.sh clang libclang-rt-dev
ctest --test-dir build --output-on-failure

step "browser page"
tests/web/run.sh

step "sanitizer build"
# The compilers are taken at the first configure only.
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DORNIX_SANITIZE=ON -DORNIX_FUZZ=ON >/dev/null
cmake --build build-asan -j"$jobs"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer_suppressions.txt:print_suppressions=0"
# LeakSanitizer cannot run under ptrace (some containers): there, leaks go unchecked. The probe
# fails exactly there, so its status is not this script's: only its message counts.
lsan_probe=$(build-asan/bin/ornix_tests --gtest_list_tests 2>&1 >/dev/null || true)
if grep -q "LeakSanitizer has encountered a fatal error" <<<"$lsan_probe"; then
  echo "LeakSanitizer does not work here: leak checking is off for this run" >&2
  ASAN_OPTIONS=${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}
fi

step "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --test-dir build-asan --output-on-failure

step "fuzz targets, ${fuzz_seconds}s each"
findings=$root/build-asan/fuzz-findings
mkdir -p "$findings"
targets=(build-asan/bin/fuzz_*)
[ -x "${targets[0]}" ] || { echo "no fuzz targets in build-asan/bin" >&2; exit 1; }
# Runs a fuzz target with the given arguments; a finding shows its log and ends the run.
fuzz_run() {
  local name=$1
  shift
  if ! "build-asan/bin/$name" "$@" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$findings/$name-" 2>"$findings/$name.log"; then
    tail -n 60 "$findings/$name.log"
    echo "$name: finding kept in $findings" >&2
    exit 1
  fi
}
for target in "${targets[@]}"; do
  name=$(basename "$target")
  echo "-- $name"
  max_len=()
  if [ "$name" = fuzz_file_path ]; then
    # The whole-file target must reach past the settings file size limit (1 MB). A short run
    # never grows its inputs that far, so a file of records at the limit and one a byte past
    # it run once each, every time.
    large=$(mktemp -d)
    head -c $((1 << 20)) < <(yes "$(cat "fuzz/corpus/$name/factory.ini")") >"$large/at_limit.ini"
    { cat "$large/at_limit.ini"; printf 'x'; } >"$large/past_limit.ini"
    fuzz_run "$name" "$large/at_limit.ini" "$large/past_limit.ini"
    rm -rf "$large"
    max_len=(-max_len=1100000)
  fi
  # New inputs go to a scratch corpus; the seeds in the tree stay as they are.
  scratch=$(mktemp -d)
  fuzz_run "$name" "$scratch" "fuzz/corpus/$name" "${max_len[@]}" -max_total_time="$fuzz_seconds"
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$findings/$name.log"
  rm -rf "$scratch"
done

step "delivery"
scripts/delivery.sh

step "all passed"
