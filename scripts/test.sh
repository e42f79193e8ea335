#!/usr/bin/env bash
# Builds everything into build-test/ and runs the test suites. Starts nothing by hand: each
# test program starts the services it needs (broker, database, simulator) through the
# fixtures in tests/support, on free ports, and stops them when it ends.
#
#   scripts/test.sh [ctest arguments]      e.g. scripts/test.sh -R cloudsim
#
# Environment: ORB_TEST_JOBS (test programs run at once, default 1), ORB_CMAKE_ARGS.
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$REPO/build-test

"$REPO/scripts/setup.sh"

# shellcheck disable=SC2086
cmake -S "$REPO" -B "$BUILD" -G Ninja ${ORB_CMAKE_ARGS:-}
cmake --build "$BUILD" -j"$(nproc)"

cd "$BUILD"
ctest --output-on-failure -j"${ORB_TEST_JOBS:-1}" "$@"
