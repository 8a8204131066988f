#!/usr/bin/env bash
# Captures the desktop window, started with the virtual tracker, for the docs: both pages at
# the normal scale (docs/rf-radio.png, docs/gprs-setup.png) and the first page at twice the
# scale on a 1366x768 screen (docs/rf-radio-2x.png), scrolled down to show that the bottom of
# the form, Exit included, stays reachable. Each is taken once what the keys started has
# finished: the first page after Read Config, the GPRS page after the read that selecting it
# runs.
# Needs xvfb-run, xwininfo (x11-utils), xdotool and ImageMagick's import.
# Usage: scripts/screenshot.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/bin/ornix-config
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
mkdir -p "$root/docs"

# shot SCALE SCREEN KEYS OUT [SETTLE]: starts the program, presses KEYS (xdotool key names, may
# be empty), waits SETTLE seconds (default 1) for what they started to finish, captures the
# window into OUT.
shot() {
  export program scale=$1 keys=$3 out=$root/docs/$4 settle=${5:-1}
  xvfb-run -a -s "-screen 0 $2x24" bash -c '
    set -euo pipefail
    title="Quorvex ORNIX APRS Tracker"
    QT_SCALE_FACTOR=$scale "$program" --simulate &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    id=
    for _ in $(seq 100); do
      id=$(xdotool search --name "$title" 2>/dev/null | head -n 1) && [ -n "$id" ] && break
      sleep 0.1
    done
    sleep 1  # let it finish drawing
    if [ -n "$keys" ]; then
      # No window manager: the keys go where the pointer is.
      xdotool mousemove --window "$id" 5 5 windowfocus "$id" 2>/dev/null || true
      for key in $keys; do xdotool key "$key"; sleep 0.5; done
      sleep "$settle"
    fi
    # The title may carry the edited mark by now: the window is found by its id.
    info=$(xwininfo -id "$id")
    value() { sed -n "s/^ *$1: *//p" <<<"$info"; }
    geometry="$(value Width)x$(value Height)+$(value "Absolute upper-left X")+$(value "Absolute upper-left Y")"
    import -window root -crop "$geometry" +repage "$out"
  '
  echo "$root/docs/$4"
}

# A finished Read Config: the virtual tracker answers at the third request, about 4 s in all.
shot 1 1024x768 "alt+r" rf-radio.png 8
# Selecting the page reads the module's settings: about 5 s against the virtual tracker.
shot 1 1024x768 "alt+g" gprs-setup.png 8
# Keyboard focus on Exit scrolls the form to it.
shot 2 1366x768 "shift+Tab" rf-radio-2x.png
