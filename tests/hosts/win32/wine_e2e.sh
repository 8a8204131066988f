#!/usr/bin/env bash
# The Windows console host end to end under wine: the cross-built win32_host_tests.exe talks
# through COM ports that are pseudo-terminals of the Linux build's virtual tracker.
#   tests/hosts/win32/wine_e2e.sh BUILD_WINDOWS ORNIXCFG
# BUILD_WINDOWS is the mingw-w64 build (cmake/windows-core), ORNIXCFG the Linux ornixcfg
# (its "simulate" command). The wine prefix is $WINEPREFIX, else BUILD_WINDOWS/wine; it is
# made when missing. Three runs:
#   1. the port list, the port's refusals, a quiet wait, Read/Write/read back on COM9;
#   2. a Ctrl+C during a write: at the program's cue this script sends it SIGINT, which wine
#      turns into the console's Ctrl+C event;
#   3. a device that goes away: at the cue the tracker behind COM8 is stopped.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD_WINDOWS ORNIXCFG" >&2; exit 2; }
build=$(cd "$1" && pwd)
ornixcfg=$2
tests=$build/bin/win32_host_tests.exe
[ -f "$tests" ] || { echo "$tests is missing: build the target win32_host_tests" >&2; exit 1; }
[ -x "$ornixcfg" ] || { echo "$ornixcfg is missing: the Linux build's ornixcfg" >&2; exit 1; }

export WINEPREFIX=${WINEPREFIX:-$build/wine} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
work=$(mktemp -d)
trackers=()

cleanup() {
  for pid in "${trackers[@]}"; do kill "$pid" 2>/dev/null || true; done
  # Wine's own processes (wineserver, the device services) outlive the program otherwise.
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Once per prefix, waited for: an interrupted first boot leaves wine spinning.
  "$wine" wineboot --init >/dev/null 2>&1
  "$wineserver" -w
fi

# Starts a virtual tracker behind the dosdevices link PORT (com9); its pseudo-terminal goes
# to $work/PORT.device.
start_tracker() {
  local port=$1
  "$ornixcfg" simulate --link "$WINEPREFIX/dosdevices/$port" >"$work/$port.device" \
    2>"$work/$port.log" &
  trackers+=($!)
  for _ in $(seq 100); do
    [ -s "$work/$port.device" ] && return 0
    sleep 0.1
  done
  echo "the virtual tracker for $port did not start:" >&2
  cat "$work/$port.log" >&2
  return 1
}

# Waits until FILE holds MARKER, or fails after 120 s.
await_cue() {
  local file=$1 marker=$2
  for _ in $(seq 1200); do
    grep -q "^$marker" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "no $marker from the test program:" >&2
  cat "$file" >&2
  return 1
}

start_tracker com9
start_tracker com8
lost_tracker=${trackers[1]}

# The dosdevices links reach the ports; wine lists a port only when it is declared under
# HKLM\Software\Wine\Ports, which its mount manager reads as it starts: declared, then wine
# started afresh.
for port in com9 com8; do
  "$wine" reg add 'HKLM\Software\Wine\Ports' /v "${port^^}" /d "$(head -n1 "$work/$port.device")" \
    /f >/dev/null
done
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
# Kept running for all three runs, its messages apart: when a tracker stops, the hang-up of
# its terminal makes wineserver print its object table.
"$wineserver" -p 2>"$work/wineserver.log"

echo "-- COM9: port list, refusals, waits, Read Config, Write Config"
ORNIX_TEST_PORT=COM9 "$wine" "$tests" --gtest_brief=1 \
  --gtest_filter='-Win32Interrupt.*:Win32Loss.*'

echo "-- Ctrl+C during a write"
ORNIX_TEST_PORT=COM9 "$wine" "$tests" --gtest_brief=1 --gtest_filter='Win32Interrupt.*' \
  >"$work/interrupt.out" 2>&1 &
program=$!
await_cue "$work/interrupt.out" @writing
kill -INT "$program"
status=0
wait "$program" || status=$?
cat "$work/interrupt.out"
[ "$status" -eq 0 ] || { echo "the interrupted write failed (status $status)" >&2; exit 1; }

echo "-- a device that goes away"
ORNIX_TEST_LOST_PORT=COM8 "$wine" "$tests" --gtest_brief=1 --gtest_filter='Win32Loss.*' \
  >"$work/loss.out" 2>&1 &
program=$!
await_cue "$work/loss.out" @ready-for-loss
kill "$lost_tracker"
status=0
wait "$program" || status=$?
cat "$work/loss.out"
[ "$status" -eq 0 ] || { echo "the lost device test failed (status $status)" >&2; exit 1; }

"$wine" reg delete 'HKLM\Software\Wine\Ports' /f >/dev/null 2>&1 || true
echo "-- Windows console host under wine: passed"
