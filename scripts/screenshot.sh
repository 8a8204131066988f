#!/usr/bin/env bash
# Captures the desktop window, started with the virtual tracker, into docs/screenshot.png.
# Needs xvfb-run, xwininfo (x11-utils) and ImageMagick's import.
# Usage: scripts/screenshot.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/bin/ornix-config
out=$root/docs/screenshot.png
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
mkdir -p "$root/docs"

export program out
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  title="Quorvex ORNIX APRS Tracker"
  "$program" --simulate &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  for _ in $(seq 100); do
    xwininfo -name "$title" >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1  # let it finish drawing
  info=$(xwininfo -name "$title")
  value() { sed -n "s/^ *$1: *//p" <<<"$info"; }
  geometry="$(value Width)x$(value Height)+$(value "Absolute upper-left X")+$(value "Absolute upper-left Y")"
  import -window root -crop "$geometry" +repage "$out"
'
echo "$out"
