#!/usr/bin/env bash
# Builds the Debian package of the client: a Release build of the client alone in
# build-package/ (no tests, benchmarks or simulator), packaged with CPack (stripped, its
# Depends computed by dpkg-shlibdeps). Prints the package's path.
#
#   scripts/package.sh          then: sudo apt install ./build-package/orbiot_*.deb
#
# Environment: ORB_CMAKE_ARGS (deployment values, e.g. -DORB_BROKER_HOST=...).
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$REPO/build-package

"$REPO/scripts/setup.sh"

# shellcheck disable=SC2086
cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DORB_BUILD_TESTS=OFF -DORB_BUILD_BENCH=OFF ${ORB_CMAKE_ARGS:-}
cmake --build "$BUILD" -j"$(nproc)" --target orbiot orbiot_desktop_files
rm -f "$BUILD"/orbiot_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
ls "$BUILD"/orbiot_*.deb
