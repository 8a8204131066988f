#!/usr/bin/env bash
# The page's speed figures (README table), measured in one run:
#   - transfer size: index.html, the script and the .wasm, gzip at its default level, as a web
#     server sends them;
#   - navigation to a usable form (Read Config enabled) in headless chromium, against an empty
#     emscripten module built with the same settings (bench/web/navigation.mjs);
#   - receive dispatch per byte, the page's build under node against the same benchmark built
#     natively (bench/web/receive_dispatch.cpp).
# Needs build/web (tests/web/run.sh or scripts/web.sh) and ./build (scripts/setup.sh) configured,
# and tests/web's packages (npm ci in tests/web).
set -euo pipefail
cd "$(dirname "$0")/../.."
export NODE_PATH=/usr/share/nodejs
cmake --build build/web --target ornix_page ornix_empty_page ornix_receive_dispatch >/dev/null
cmake --build build --target ornix_receive_dispatch >/dev/null

echo "== transfer size (gzip -6)"
total=0
for file in index.html ornix-config.js ornix-config.wasm; do
  size=$(gzip -6c "build/web/site/$file" | wc -c)
  total=$((total + size))
  printf '%-20s %7d bytes\n' "$file" "$size"
done
printf '%-20s %7d bytes (%d kB)\n' "total" "$total" $((total / 1000))

echo "== navigation to a usable form (median of 15)"
node bench/web/navigation.mjs build/web/site build/web/empty-site

echo "== receive dispatch (best of 500 rounds of 4 reports)"
native=$(build/bin/ornix_receive_dispatch)
wasm=$(node --no-experimental-fetch build/web/bin/ornix_receive_dispatch.js)
paste <(echo "$wasm") <(echo "$native") | while IFS=$'\t' read -r web here; do
  page=${web%%:*}
  w=$(sed 's/.*: \([0-9.]*\) ns.*/\1/' <<<"$web")
  n=$(sed 's/.*: \([0-9.]*\) ns.*/\1/' <<<"$here")
  printf '%s: WebAssembly %s ns/byte, native %s ns/byte, ratio %.1f\n' "$page" "$w" "$n" \
    "$(bc -l <<<"$w / $n")"
done
