#!/usr/bin/env bash
# Delivery, as CI runs it after scripts/test.sh on a fresh Debian machine:
#   1. the two Debian packages (ornixcfg, ornix-config, which carries the browser page) from a
#      Release build with Debian's hardening flags, warnings as errors and no tests
#      (build-package); lintian on them must print no error and no warning; the metainfo and
#      the desktop file validated;
#   2. the Windows build, cross-built with mingw-w64 (build-windows): the headless core and its
#      test suite, run under wine; ornixcfg.exe (bin/) and its zip;
#   3. the Windows console host and ornixcfg.exe under wine, end to end against the Linux
#      ornixcfg's virtual tracker on COM ports mapped to its pseudo-terminals, and ornixcfg.exe's
#      file commands against the Linux ornixcfg's (tests/hosts/win32/wine_e2e.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}

step() { printf '\n== %s (%ds)\n' "$1" "$SECONDS"; }

step "tools"
scripts/install_packages.sh build-essential cmake ninja-build pkg-config qt6-base-dev \
  qt6-serialport-dev libcli11-dev nlohmann-json3-dev dpkg-dev file help2man man-db lintian appstream \
  desktop-file-utils bsdextrautils libgtest-dev g++-mingw-w64-x86-64-posix wine64 \
  librsvg2-bin icoutils

step "the browser page, for the ornix-config package"
scripts/web.sh --build-only

step "Debian packages"
# The flags Debian builds its packages with: fortify, stack protector, relro, bindnow.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DORNIX_WEB_SITE="$root/build/web/site" >/dev/null
cmake --build build-package -j"$jobs"
rm -f build-package/*.deb
(cd build-package && cpack >/dev/null)
debs=(build-package/*.deb)
[ "${#debs[@]}" -eq 2 ] || { echo "expected two packages, found: ${debs[*]}" >&2; exit 1; }
for deb in "${debs[@]}"; do
  echo "-- $(basename "$deb")"
  dpkg-deb --field "$deb" Package Depends Recommends
done

step "lintian"
# Informational tags are shown and allowed (docs/building.md names each); errors and warnings
# fail.
lintian --display-info --fail-on error,warning "${debs[@]}"

step "metainfo, desktop file, manual pages"
appstreamcli validate --no-net packaging/*.metainfo.xml
desktop-file-validate packaging/ornix-config.desktop
tests/packaging/man_pages_test.sh \
  build-package/packaging/ornixcfg.1.gz build-package/bin/ornixcfg \
  build-package/packaging/ornix-config.1.gz build-package/bin/ornix-config

step "Windows build: mingw-w64 cross build (core, ornixcfg.exe, its zip)"
cmake -S cmake/windows-core -B build-windows -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build build-windows -j"$jobs"

step "Windows core tests under wine"
# A prefix of its own, quiet, and without the browser and .NET installers wine offers.
export WINEPREFIX=$root/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
"$wine" wineboot --init >/dev/null 2>&1 || true
"$wine" build-windows/bin/ornix_tests.exe --gtest_brief=1

step "Windows console host and ornixcfg.exe under wine"
tests/hosts/win32/wine_e2e.sh build-windows build-package/bin/ornixcfg

step "delivery passed"
