#!/usr/bin/env bash
# The Windows console host end to end under wine: the cross-built win32_host_tests.exe talks
# through COM ports that are pseudo-terminals of the Linux build's virtual tracker.
#   tests/hosts/win32/wine_e2e.sh BUILD_WINDOWS ORNIXCFG
# BUILD_WINDOWS is the mingw-w64 build (cmake/windows-core), ORNIXCFG the Linux ornixcfg
# (its "simulate" command). The wine prefix is $WINEPREFIX, else BUILD_WINDOWS/wine; it is
# made when missing. Four runs:
#   1. the program's resources, the port list, the port's refusals, a quiet wait,
#      Read/Write/read back on COM9;
#   2. Ctrl+C during a wait and during a write: at the program's cues this script sends it
#      SIGINT, which wine turns into the console's Ctrl+C;
#   3. a second Ctrl+C, which ends the program with status 130;
#   4. a device that goes away: at the cue the tracker behind COM8 is stopped.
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
  # No port of this run stays declared: its terminal may be someone else's later.
  "$wine" reg delete 'HKLM\Software\Wine\Ports' /f >/dev/null 2>&1 || true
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

# Waits until FILE holds MARKER; fails when the test program has ended first, or after 120 s.
await_cue() {
  local file=$1 marker=$2
  for _ in $(seq 1200); do
    grep -q "^$marker" "$file" 2>/dev/null && return 0
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  echo "no $marker from the test program:" >&2
  cat "$file" >&2
  return 1
}

# Runs the test program with the given filter in the background, output to $work/NAME.out;
# this script acts at its cues (interrupt_at NAME @cue), then takes its status (finish NAME).
run_cued() {
  local name=$1 filter=$2
  shift 2
  env "$@" "$wine" "$tests" --gtest_brief=1 --gtest_filter="$filter" >"$work/$name.out" 2>&1 &
  program=$!
}
interrupt_at() {
  await_cue "$work/$1.out" "$2"
  kill -INT "$program"
}
# The exit status of the program started last.
finish() {
  status=0
  wait "$program" || status=$?
  cat "$work/$1.out"
}

start_tracker com9
start_tracker com8
lost_tracker=${trackers[1]}
program=

# The dosdevices links reach the ports; wine lists a port only when it is declared under
# HKLM\Software\Wine\Ports, which its mount manager reads as it starts: declared, then wine
# started afresh.
for port in com9 com8; do
  "$wine" reg add 'HKLM\Software\Wine\Ports' /v "${port^^}" /d "$(head -n1 "$work/$port.device")" \
    /f >/dev/null
done
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
# Kept running for every run, its messages apart: when a tracker stops, the hang-up of
# its terminal makes wineserver print its object table.
"$wineserver" -p 2>"$work/wineserver.log"

echo "-- COM9: port list, refusals, waits, Read Config, Write Config"
ORNIX_TEST_PORT=COM9 "$wine" "$tests" --gtest_brief=1 \
  --gtest_filter='-Win32Interrupt.*:Win32Loss.*'

echo "-- Ctrl+C: a wait ends at once, a write ends as stopped"
run_cued interrupt 'Win32Interrupt.ACtrlC*' ORNIX_TEST_PORT=COM9
interrupt_at interrupt @waiting
interrupt_at interrupt @writing
finish interrupt
[ "$status" -eq 0 ] || { echo "the Ctrl+C cases failed (status $status)" >&2; exit 1; }

echo "-- a second Ctrl+C ends the program"
run_cued second 'Win32Interrupt.ASecondCtrlCEndsTheProgram'
interrupt_at second @first
interrupt_at second @second
finish second
if [ "$status" -ne 130 ] || grep -q '^@still-running' "$work/second.out"; then
  echo "a second Ctrl+C did not end the program with status 130 (status $status)" >&2
  exit 1
fi

echo "-- a device that goes away"
run_cued loss 'Win32Loss.*' ORNIX_TEST_LOST_PORT=COM8
await_cue "$work/loss.out" @ready-for-loss
kill "$lost_tracker"
finish loss
[ "$status" -eq 0 ] || { echo "the lost device case failed (status $status)" >&2; exit 1; }

echo "-- Windows console host under wine: passed"
