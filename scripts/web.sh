#!/usr/bin/env bash
# Builds the browser page (cmake/web, with Debian's emscripten) into build/web and serves its
# static files (build/web/site) on http://localhost:8000 with python3's http.server. Web Serial
# needs a secure context, and localhost is one. Open http://localhost:8000/?simulate to try the
# page with the virtual tracker.
# Usage: scripts/web.sh [PORT]        (--build-only: build and stop)
set -euo pipefail
cd "$(dirname "$0")/.."
port=8000
build_only=false
for argument in "$@"; do
  case $argument in
    --build-only) build_only=true ;;
    *) port=$argument ;;
  esac
done

scripts/install_packages.sh emscripten node-acorn cmake ninja-build
# Debian's emscripten finds its optimiser's parser (acorn) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
[ -f build/web/build.ninja ] || emcmake cmake -S cmake/web -B build/web -G Ninja >/dev/null
cmake --build build/web --target ornix_page
$build_only && exit 0
echo "Serving build/web/site on http://localhost:$port (Ctrl-C stops)"
cd build/web/site
exec python3 -m http.server "$port" --bind 127.0.0.1
