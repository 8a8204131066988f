#!/usr/bin/env bash
# The window on a real X server (xvfb) at 1x and 2x on a 1366x768 screen: it never reaches
# beyond the screen, so nothing is cut off; what does not fit scrolls, and keyboard focus
# scrolls to the widget that has it (ornix_gui_tests), Exit included.
# Usage: fits_screen_test.sh ORNIX_CONFIG
set -euo pipefail
program=$1
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
screen_width=1366
screen_height=768
failures=0
for scale in 1 2; do
  # "shown WIDTHxHEIGHT": the window once drawn, in the scaled pixels it is laid out in.
  shown=$(QT_SCALE_FACTOR=$scale xvfb-run -a -s "-screen 0 ${screen_width}x${screen_height}x24" \
    "$program" --quit-after-show --settings-dir "$settings" 2>/dev/null)
  size=${shown#shown }
  width=$((${size%x*} * scale))
  height=$((${size#*x} * scale))
  if ((width > screen_width || height > screen_height)); then
    echo "at scale $scale the window is ${width}x${height} on a ${screen_width}x${screen_height} screen" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
