#!/usr/bin/env bash
# Builds the client and the local cloud, starts the local cloud, runs the client, and stops
# the local cloud when the client exits.
#
#   scripts/run.sh [client arguments]
#
# Environment: ORB_BROKER_PORT (1883; the client is configured with the same port),
# ORB_DB_PORT (3307), ORB_S3_PORT (4569; the client is configured with it too), ORB_CLOUDSIM_ARGS (extra simulator options, e.g. "--machines 200"),
# ORB_CMAKE_ARGS (extra configure options).
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$REPO/build
export ORB_CLOUDSIM=$BUILD/cloudsim/cloudsim

"$REPO/scripts/setup.sh"

# shellcheck disable=SC2086
cmake -S "$REPO" -B "$BUILD" -G Ninja -DORB_BROKER_PORT="${ORB_BROKER_PORT:-1883}" \
  -DORB_S3_ENDPOINT="http://127.0.0.1:${ORB_S3_PORT:-4569}" ${ORB_CMAKE_ARGS:-}
cmake --build "$BUILD" --target orbiot cloudsim -j"$(nproc)"

trap '"$REPO/scripts/cloud.sh" down' EXIT
"$REPO/scripts/cloud.sh" up

CLIENT=$BUILD/app/orbiot
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display; running the client on a virtual one (xvfb-run)" >&2
  xvfb-run -a "$CLIENT" "$@"
else
  "$CLIENT" "$@"
fi
