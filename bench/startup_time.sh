#!/usr/bin/env bash
# Start-up of the desktop program, as a whole process under xvfb-run: from starting
# ornix-config --quit-after-show to its "shown" line (the window drawn for the first time), and
# to its exit, with the processor time the whole process used (user + system), which other load
# on the machine does not inflate. Prints medians and the range of N runs.
# Usage: bench/startup_time.sh [BUILD_DIR] [RUNS]   (defaults: build, 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-20}
program=$build/bin/ornix-config
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }

settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
export program runs settings
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  ms() { echo $(( $(date +%s%N) / 1000000 )); }
  "$program" --quit-after-show --settings-dir "$settings" >/dev/null  # warm the file cache
  for _ in $(seq "$runs"); do
    start=$(ms)
    { read -r _; shown=$(ms); cat >/dev/null; } < <(/usr/bin/time -f "%U %S" -o "$settings/cpu" \
      "$program" --quit-after-show --settings-dir "$settings")
    wait $!
    ended=$(ms)
    read -r user system < "$settings/cpu"
    echo "$(( shown - start )) $(( ended - start )) $(awk -v u="$user" -v s="$system" "BEGIN { print int((u + s) * 1000) }")"
  done
' 2>/dev/null | awk '
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { shown[NR] = $1; ended[NR] = $2; cpu[NR] = $3 }
  END {
    m = median(shown, NR); lo = shown[1]; hi = shown[NR]
    printf "%d runs: first drawn window median %d ms (min %d, max %d); ", NR, m, lo, hi
    printf "process end median %d ms; processor time median %d ms\n", median(ended, NR), median(cpu, NR)
  }'
