#!/usr/bin/env bash
# The browser page's tests, as CI runs them from scripts/test.sh (after ./build is built):
#   1. the WebAssembly build (cmake/web, Debian's emscripten) of the core, a few of its scenario
#      tests and the page (as served, and checked: with emscripten's assertions), into build/web;
#   2. those scenario tests under node: the read and write transcripts as in the native build;
#   3. the page end to end in Debian's chromium, driven by playwright-core (tests/web, pinned in
#      package-lock.json), compared with the native ornixcfg of ./build (ORNIXCFG=... for
#      another), and Web Serial through a stand-in that carries the bytes to a pseudo-terminal.
# Installs what it needs on a fresh Debian: node, npm, emscripten and chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
jobs=${JOBS:-$(nproc)}

step() { printf '\n== %s (%ds)\n' "$1" "$SECONDS"; }

scripts/install_packages.sh nodejs emscripten node-acorn chromium cmake ninja-build
# Some node packages carry npm themselves; Debian's comes apart.
command -v npm >/dev/null || scripts/install_packages.sh npm

step "WebAssembly build"
# Debian's emscripten finds its optimiser's parser (acorn) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
[ -f build/web/build.ninja ] || emcmake cmake -S cmake/web -B build/web -G Ninja >/dev/null
cmake --build build/web -j"$jobs"

step "scenario tests in WebAssembly under node"
node --no-experimental-fetch build/web/bin/ornix_web_tests.js --gtest_brief=1

step "the page in chromium"
(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
export ORNIXCFG=${ORNIXCFG:-$root/build/bin/ornixcfg}
# Every dialogue on the checked build, whose assertions trap where the Asyncify lists
# (cmake/web) miss a function that is on the stack while the program awaits; then the page as
# it is served, loading and reading, writing and saving.
ORNIX_WEB_SITE=$root/build/web/site-checked node --test --test-reporter=spec tests/web/web_test.mjs
ORNIX_WEB_SITE=$root/build/web/site node --test --test-reporter=spec \
  --test-name-pattern="loads as the window|with \?simulate" tests/web/web_test.mjs
