#!/usr/bin/env bash
# Start-up of the desktop program, as a whole process under xvfb-run: from starting
# ornix-config --quit-after-show to its "shown" line (the window drawn for the first time), and
# to its exit, with the processor time the whole process used (user + system), which other load
# on the machine does not inflate. The same for a bare Qt Widgets window of the size the program's
# window has (bench/bare), in the same run and interleaved, so the ratio of the two holds under
# any load.
# Given another build's ornix-config as OTHER, that one runs too, interleaved run by run with
# the others, so a change is measured against the build before it under the same load.
# Prints medians and the range of N runs, and the ratio of the start-to-exit medians.
# Usage: bench/startup_time.sh [BUILD_DIR] [RUNS] [OTHER]   (defaults: build, 20, none)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-20}
other=${3:-}
program=$build/bin/ornix-config
bare=$build/bin/ornix_bare_window
for p in "$program" "$bare" ${other:+"$other"}; do
  [ -x "$p" ] || { echo "no $p: build first" >&2; exit 1; }
done

settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
export program bare other runs settings
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  ms() { echo $(( $(date +%s%N) / 1000000 )); }
  once() {  # name, command...
    local name=$1 start shown ended user system; shift
    start=$(ms)
    # Timed by the shell: processor time to the millisecond (time(1) gives tens).
    { read -r _; shown=$(ms); cat >/dev/null; } < <(
      TIMEFORMAT="%3U %3S"
      { time "$@" 2>&3; } 3>&2 2>"$settings/cpu")
    wait $!
    ended=$(ms)
    read -r user system < "$settings/cpu"
    echo "$name $(( shown - start )) $(( ended - start )) $(awk -v u="$user" -v s="$system" "BEGIN { print int((u + s) * 1000) }")"
  }
  # Warm the file cache, and learn the size of the window: "shown WIDTHxHEIGHT".
  read -r _ size < <("$program" --quit-after-show --settings-dir "$settings")
  "$bare" "$size" >/dev/null
  echo "size $size"
  [ -z "$other" ] || "$other" --quit-after-show --settings-dir "$settings" >/dev/null
  for _ in $(seq "$runs"); do
    once program "$program" --quit-after-show --settings-dir "$settings"
    [ -z "$other" ] || once other "$other" --quit-after-show --settings-dir "$settings"
    once bare "$bare" "$size"
  done
' | awk '
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  $1 == "size" { size = $2; next }
  { n[$1]++; shown[$1, n[$1]] = $2; ended[$1, n[$1]] = $3; cpu[$1, n[$1]] = $4 }
  END {
    printf "window size %s\n", size
    split("program other bare", names, " ")
    for (k = 1; k <= 3; k++) {
      name = names[k]; c = n[name]
      if (!c) continue
      for (i = 1; i <= c; i++) { s[i] = shown[name, i]; e[i] = ended[name, i]; p[i] = cpu[name, i] }
      ms = median(s, c); me[name] = median(e, c)
      printf "%s, %d runs: first drawn window median %d ms (min %d, max %d); ", name, c, ms, s[1], s[c]
      printf "process end median %d ms; processor time median %d ms\n", me[name], median(p, c)
    }
    printf "start to exit, program over bare window: %.2f\n", me["program"] / me["bare"]
    if (n["other"]) printf "start to exit, other over bare window: %.2f\n", me["other"] / me["bare"]
  }'
