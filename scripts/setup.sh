#!/usr/bin/env bash
# Installs what the build needs (Debian), configures and builds into ./build.
# Extra Debian packages to install may follow as arguments (scripts/test.sh adds clang).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-serialport-dev
          libcli11-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev xvfb xauth "$@")
scripts/install_packages.sh "${packages[@]}"

[ -f build/build.ninja ] || cmake -S . -B build -G Ninja
cmake --build build
