#!/usr/bin/env bash
# Peak memory (maximum resident set size, /usr/bin/time) of the two programs:
#   the window: ornix-config --quit-after-show under xvfb-run, drawn once (goal at most 60 MB);
#   ornixcfg: a full write (Read Config, Load file, Write Config) against the virtual tracker
#   that `ornixcfg simulate` runs on a pseudo-terminal (goal at most 15 MB).
# Prints the largest of N runs of each.
# Usage: bench/peak_memory.sh [BUILD_DIR] [RUNS]   (defaults: build, 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-3}
window=$build/bin/ornix-config
cli=$build/bin/ornixcfg
for program in "$window" "$cli"; do
  [ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
done

work=$(mktemp -d)
simulator=
cleanup() {
  if [ -n "$simulator" ]; then kill "$simulator" 2>/dev/null || true; wait "$simulator" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The largest "%M" (kB) of the runs, in MB.
largest() { sort -n "$1" | tail -n 1 | awk '{ printf "%.1f", $1 / 1024 }'; }

export window work runs
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%M" -a -o "$work/window" "$window" --quit-after-show --settings-dir "$work" >/dev/null
  done' 2>/dev/null

"$cli" --settings-dir "$work" simulate >"$work/device" 2>/dev/null &
simulator=$!
for _ in $(seq 100); do [ -s "$work/device" ] && break; sleep 0.05; done
device=$(head -n 1 "$work/device")
[ -n "$device" ] || { echo "the virtual tracker did not start" >&2; exit 1; }
"$cli" --settings-dir "$work" defaults -o "$work/config.ini" 2>/dev/null
for _ in $(seq "$runs"); do
  /usr/bin/time -f "%M" -a -o "$work/cli" \
    "$cli" --settings-dir "$work" write --port "$device" "$work/config.ini" 2>/dev/null
done

echo "window (ornix-config, drawn once): $(largest "$work/window") MB (goal at most 60 MB)"
echo "ornixcfg write: $(largest "$work/cli") MB (goal at most 15 MB)"
