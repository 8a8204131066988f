#!/usr/bin/env bash
# The Windows build end to end under wine: the Win32 host's tests (win32_host_tests.exe) and
# ornixcfg.exe, talking through COM ports that are pseudo-terminals of the Linux build's
# virtual tracker.
#   tests/hosts/win32/wine_e2e.sh BUILD_WINDOWS ORNIXCFG
# BUILD_WINDOWS is the mingw-w64 build (cmake/windows-core), ORNIXCFG the Linux ornixcfg (its
# "simulate" command, and the bytes and texts ornixcfg.exe must match). The wine prefix is
# $WINEPREFIX, else BUILD_WINDOWS/wine; it is made when missing. In order:
#   1. the host: the port list, the port's refusals, a quiet wait on COM9;
#   2. the host: Ctrl+C during a wait: at the program's cue this script sends it SIGINT, which
#      wine turns into the console's Ctrl+C; then a second Ctrl+C, which ends it with 130;
#   3. the host: a device that goes away: at the cue the tracker behind COM8 is stopped;
#   4. ornixcfg.exe from the zip: its version, its resources, simulate refused;
#   5. ornixcfg.exe's file commands against the Linux build's: status, standard output and
#      every file written byte for byte, standard error text for text (a UTF-8 file name too);
#   6. ornixcfg.exe on COM9: ports, read (the same file as the Linux build's read, the settings
#      under %APPDATA%), write --verify, gprs read, a Ctrl+C during a write (status 130), and
#      a read from a tracker that does not answer.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD_WINDOWS ORNIXCFG" >&2; exit 2; }
build=$(cd "$1" && pwd)
ornixcfg=$(realpath "$2")
tests=$build/bin/win32_host_tests.exe
exe=$build/bin/ornixcfg.exe
for program in "$tests" "$exe"; do
  [ -f "$program" ] || { echo "$program is missing: build build-windows" >&2; exit 1; }
done
[ -x "$ornixcfg" ] || { echo "$ornixcfg is missing: the Linux build's ornixcfg" >&2; exit 1; }
zips=("$build"/ornixcfg-*-windows-x86_64.zip)
[ -f "${zips[0]}" ] || { echo "the ornixcfg zip is missing from $build" >&2; exit 1; }

export WINEPREFIX=${WINEPREFIX:-$build/wine} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine reads the command line in the locale's encoding: UTF-8, for the file names below.
export LC_ALL=C.UTF-8
unset ORNIX_SETTINGS_DIR
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
work=$(realpath "$(mktemp -d)")
trackers=()

# The settings folder ornixcfg.exe uses when none is chosen: %APPDATA%\ornix-config.
app_data_settings() {
  find "$WINEPREFIX/drive_c/users" -maxdepth 4 -path '*/AppData/Roaming/ornix-config' 2>/dev/null
}

cleanup() {
  for pid in "${trackers[@]}"; do kill "$pid" 2>/dev/null || true; done
  # No port of this run stays declared: its terminal may be someone else's later.
  "$wine" reg delete 'HKLM\Software\Wine\Ports' /f >/dev/null 2>&1 || true
  # Wine's own processes (wineserver, the device services) outlive the program otherwise.
  "$wineserver" -k 2>/dev/null || true
  app_data_settings | xargs -r rm -rf
  rm -rf "$work"
}
trap cleanup EXIT

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Once per prefix, waited for: an interrupted first boot leaves wine spinning.
  "$wine" wineboot --init >/dev/null 2>&1
  "$wineserver" -w
fi
# What an earlier run that was killed left behind.
app_data_settings | xargs -r rm -rf

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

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

# Waits until FILE holds TEXT (a fixed string, at a line's start when it begins with ^); fails
# when the program started last has ended first, or after 120 s.
await_text() {
  local file=$1 text=$2 pattern=(-F -e "$2")
  [ "${text:0:1}" = "^" ] && pattern=(-e "$text")
  for _ in $(seq 1200); do
    grep -q "${pattern[@]}" "$file" 2>/dev/null && return 0
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  echo "no \"$text\" from the program:" >&2
  cat "$file" >&2
  return 1
}

# Runs a command in the background, output to $work/NAME.out and NAME.err; this script acts at
# its cues (interrupt_at NAME TEXT), then takes its status (finish NAME).
start() {
  local name=$1
  shift
  "$@" >"$work/$name.out" 2>"$work/$name.err" &
  program=$!
}
interrupt_at() {
  await_text "$work/$1.$2" "$3"
  kill -INT "$program"
}
finish() {
  status=0
  wait "$program" || status=$?
}

start_tracker com9
start_tracker com8
com9_device=$(head -n1 "$work/com9.device")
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

echo "-- the host on COM9: port list, refusals, a quiet wait; ornixcfg.exe's resources"
ORNIX_TEST_PORT=COM9 "$wine" "$tests" --gtest_brief=1 \
  --gtest_filter='-Win32Interrupt.*:Win32Loss.*'

echo "-- the host: Ctrl+C ends a wait at once; a second Ctrl+C ends the program"
start interrupt "$wine" "$tests" --gtest_brief=1 --gtest_filter='Win32Interrupt.ACtrlC*'
interrupt_at interrupt out ^@waiting
finish interrupt
cat "$work/interrupt.out"
[ "$status" -eq 0 ] || fail "the Ctrl+C case (status $status)"

start second "$wine" "$tests" --gtest_brief=1 \
  --gtest_filter='Win32Interrupt.ASecondCtrlCEndsTheProgram'
interrupt_at second out ^@first
interrupt_at second out ^@second
finish second
if [ "$status" -ne 130 ] || grep -q '^@still-running' "$work/second.out"; then
  cat "$work/second.out"
  fail "a second Ctrl+C did not end the program with status 130 (status $status)"
fi

echo "-- the host: a device that goes away"
start loss env ORNIX_TEST_LOST_PORT=COM8 "$wine" "$tests" --gtest_brief=1 \
  --gtest_filter='Win32Loss.*'
await_text "$work/loss.out" ^@ready-for-loss
kill "$lost_tracker"
finish loss
cat "$work/loss.out"
[ "$status" -eq 0 ] || fail "the lost device case (status $status)"

# ---- ornixcfg.exe ----

# Runs ornixcfg.exe (exe NAME ARGS...) or the Linux ornixcfg (linux NAME ARGS...) in its own
# folder, $work/win or $work/linux, with the settings in settings/ there; output to
# $work/NAME.out and NAME.err, the exit status in $status.
mkdir -p "$work/win" "$work/linux"
exe() {
  local name=$1
  shift
  status=0
  env -C "$work/win" ORNIX_SETTINGS_DIR=settings "$wine" "$exe" "$@" >"$work/$name.out" \
    2>"$work/$name.err" || status=$?
}
linux() {
  local name=$1
  shift
  status=0
  env -C "$work/linux" ORNIX_SETTINGS_DIR=settings "$ornixcfg" "$@" >"$work/$name.out" \
    2>"$work/$name.err" || status=$?
}
# Standard error as text: line ends as on Linux (Windows programs end lines with CR LF there),
# and the folder each build ran in, which messages name in full, as FOLDER/ (wine shows
# $work/win as Z:\...\win).
linux_folder=$work/linux/
windows_folder="Z:${work//\//\\}\\win\\"
text_of() {
  local text
  text=$(tr -d '\r' <"$1")
  text=${text//"$linux_folder"/FOLDER/}
  printf '%s\n' "${text//"$windows_folder"/FOLDER/}"
}

# The runs NAME.linux and NAME.win gave the same status and the same standard output byte for
# byte, and, unless told "output only", the same standard error text.
same() {
  local name=$1 what=${2:-}
  [ "$linux_status" -eq "$status" ] ||
    fail "$name: status $status on Windows, $linux_status on Linux; $(cat "$work/$name.win.err")"
  cmp "$work/$name.linux.out" "$work/$name.win.out" || fail "$name: standard output differs"
  [ "$what" = "output only" ] ||
    diff <(text_of "$work/$name.linux.err") <(text_of "$work/$name.win.err") ||
    fail "$name: standard error differs"
}
# Runs the same command on both builds and compares them.
both() {
  local name=$1
  shift
  linux "$name.linux" "$@"
  linux_status=$status
  exe "$name.win" "$@"
  same "$name"
}

echo "-- ornixcfg.exe from the zip: version, simulate refused"
mkdir -p "$work/zip"
(cd "$work/zip" && cmake -E tar xf "${zips[0]}")
for file in ornixcfg.exe README.txt LICENSE.txt; do
  [ -f "$work/zip/$file" ] || fail "the zip lacks $file"
done
grep -q $'\r$' "$work/zip/README.txt" || fail "README.txt in the zip has no CR LF line ends"
version=$(env -C "$work/zip" "$wine" ./ornixcfg.exe --version)
[ "$version" = "$("$ornixcfg" --version | sed 's/ (.*//') (Windows console)" ] ||
  fail "version: $version"
exe simulate-help simulate --help
grep -q "pseudo-terminal, which Windows lacks" "$work/simulate-help.out" ||
  fail "simulate's help: $(cat "$work/simulate-help.out")"
exe simulate simulate
[ "$status" -eq 1 ] || fail "simulate: status $status"

echo "-- ornixcfg.exe's file commands give what the Linux build's give"
# A file name in UTF-8 that no single-byte code page holds whole.
named=$'d\xc3\xa9fauts-\xd0\xb6.ini'
cat >"$work/fields.json" <<'EOF'
{"callsign": "F4XYZ", "ssid": "9", "status_text": "wine, caf\u00e9"}
EOF
cp "$work/fields.json" "$work/win/"
cp "$work/fields.json" "$work/linux/"
both defaults defaults
both defaults-file defaults -o "$named"
both show show "$named"
both show-fields show --fields "$named"
both show-json show --json "$named"
both edit edit "$named" --set callsign=W1AW --set ssid=7 -o edited.ini
both edit-refused edit "$named" --set ssid=16 -o refused.ini
both import import fields.json -o imported.ini
both diff diff "$named" edited.ini
both missing show missing.ini
both unknown frobnicate
[ "$(wc -l <"$work/show.win.out")" -gt 20 ] || fail "show printed too little"
grep -q $'\r\n' "$work/win/$named" || fail "the settings file has no CR LF line ends"
# Every file either build wrote, byte for byte.
diff -r "$work/linux" "$work/win" || fail "the files written differ"

echo "-- ornixcfg.exe on COM9: ports, read, write --verify, gprs read"
exe ports ports
[ "$status" -eq 0 ] || fail "ports: status $status"
grep -q $'^COM9\tCOM9\t' "$work/ports.out" || fail "ports: $(cat "$work/ports.out")"

linux read.linux read --port "$com9_device" -o read.ini
[ "$status" -eq 0 ] || fail "the Linux read: $(cat "$work/read.linux.err")"
# No settings folder chosen: %APPDATA%\ornix-config.
status=0
# The port as a Windows user may type it: in lower case.
env -C "$work/win" "$wine" "$exe" --trace trace.txt read --port com9 -o read.ini \
  >"$work/read.out" 2>"$work/read.err" || status=$?
[ "$status" -eq 0 ] || fail "read: status $status; $(cat "$work/read.err")"
grep -q "Read successfully" "$work/read.err" || fail "read: $(cat "$work/read.err")"
cmp "$work/linux/read.ini" "$work/win/read.ini" || fail "read: not the Linux build's file"
grep -q $'\x1b' "$work/read.err" && fail "read: a progress line without a terminal"
grep -q '>   4800 ' "$work/win/trace.txt" && grep -q '<   9600 ' "$work/win/trace.txt" ||
  fail "read: the trace lacks a direction or a speed"
settings=$(app_data_settings)
grep -q 'par5=COM9' "$settings/VURComm.ini" 2>/dev/null ||
  fail "read: no VURComm.ini naming COM9 under %APPDATA%\\ornix-config"

exe write write --port COM9 --verify --set callsign=WINE9 read.ini
[ "$status" -eq 0 ] || fail "write --verify: status $status; $(cat "$work/write.err")"
grep -q "Write successful !" "$work/write.err" &&
  grep -q "Verified: the tracker holds what was written" "$work/write.err" ||
  fail "write --verify: $(cat "$work/write.err")"

linux gprs.linux gprs read --port "$com9_device"
linux_status=$status
exe gprs.win gprs read --port COM9
same gprs "output only"
grep -q '^callsign=' "$work/gprs.win.out" || fail "gprs read: $(cat "$work/gprs.win.out")"

echo "-- ornixcfg.exe: Ctrl+C during a write"
start ctrl-c env -C "$work/win" ORNIX_SETTINGS_DIR=settings "$wine" "$exe" write --port COM9 \
  read.ini
interrupt_at ctrl-c err "Writing ...... "
finish ctrl-c
[ "$status" -eq 130 ] || fail "Ctrl+C: status $status; $(cat "$work/ctrl-c.err")"
# Taken whole before grep -q, which stops reading at its first match.
text=$(text_of "$work/ctrl-c.err")
for line in "Write failure , Please try again !" \
  "Stopped: the tracker may now hold a partial configuration" \
  "ornixcfg: stopped by SIGINT; the tracker may now hold a partial configuration: write it again"; do
  grep -qxF "$line" <<<"$text" || fail "Ctrl+C: $text"
done
grep -q "Write successful" <<<"$text" && fail "Ctrl+C: the write went on"

echo "-- ornixcfg.exe: a tracker that does not answer"
# The tracker behind COM9 stopped: the port is there, and nothing answers its 30 calls.
kill -STOP "${trackers[0]}"
exe silent read --port COM9 -o silent.ini
kill -CONT "${trackers[0]}"
[ "$status" -eq 1 ] || fail "silent: status $status; $(cat "$work/silent.err")"
text=$(text_of "$work/silent.err")
for line in "Please restart ORNIX......Connection 30/30Times......" "Connection fails" \
  "ornixcfg: Connection fails: nothing answered on COM9. Check:"; do
  grep -qxF "$line" <<<"$text" || fail "silent: $text"
done
[ ! -e "$work/win/silent.ini" ] || fail "silent: a file was written"

echo "-- the Windows build under wine: passed"
