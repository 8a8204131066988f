#!/usr/bin/env bash
# Processor time over wall time of a full `ornixcfg write` (Read Config, Load file, Write
# Config) against the virtual tracker that `ornixcfg simulate` runs on a pseudo-terminal. The
# dialogues spend nearly all their time in waits, which must block rather than spin: goal
# under 2 %. Measures the whole process (user + system time of the child, /usr/bin/time),
# start-up included; prints each run and the median.
# Usage: bench/cli_write_cpu.sh [BUILD_DIR] [RUNS]   (defaults: build, 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
cli=$build/bin/ornixcfg
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 1; }

work=$(mktemp -d)
simulator=
cleanup() {
  if [ -n "$simulator" ]; then kill "$simulator" 2>/dev/null || true; wait "$simulator" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
"$cli" --settings-dir "$work" simulate >"$work/device" 2>/dev/null &
simulator=$!
for _ in $(seq 100); do [ -s "$work/device" ] && break; sleep 0.05; done
device=$(head -n 1 "$work/device")
[ -n "$device" ] || { echo "the virtual tracker did not start" >&2; exit 1; }
"$cli" --settings-dir "$work" defaults -o "$work/config.ini" 2>/dev/null

for run in $(seq "$runs"); do
  if ! /usr/bin/time -f "%e %U %S" -o "$work/time" \
      "$cli" --settings-dir "$work" write --port "$device" "$work/config.ini" 2>"$work/err"; then
    echo "run $run: the write failed:" >&2
    cat "$work/err" >&2
    exit 1
  fi
  read -r wall user system <"$work/time"
  awk -v r="$run" -v w="$wall" -v u="$user" -v s="$system" \
    'BEGIN { printf "run %d: wall %.2f s, processor %.3f s, %.2f %%\n", r, w, u + s, 100 * (u + s) / w }'
done | tee "$work/runs"
awk '{ p[NR] = $(NF - 1) }
  END {
    for (i = 1; i <= NR; i++) for (j = i + 1; j <= NR; j++) if (p[j] < p[i]) { t = p[i]; p[i] = p[j]; p[j] = t }
    m = NR % 2 ? p[(NR + 1) / 2] : (p[NR / 2] + p[NR / 2 + 1]) / 2
    printf "median processor over wall time: %.2f %% (goal under 2 %%)\n", m
  }' "$work/runs"
