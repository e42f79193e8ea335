#!/usr/bin/env bash
# Builds the client and the local cloud, starts the local cloud, runs the client, and stops
# the local cloud when the client exits.
#
#   scripts/run.sh [client arguments]
#
# Environment: ORB_BROKER (mosquitto, or rabbitmq: a two-node RabbitMQ cluster; the client's
# cloud profile lists node 2 and then node 1), ORB_BROKER_PORT (1883; the client is configured
# with the same port; with rabbitmq node 1's, and ORB_BROKER_PORT2, 1884, node 2's),
# ORB_BROKER_TLS=1 (the client's cloud profile uses the local cloud's TLS listener on
# ORB_BROKER_TLS_PORT, default 8883, trusting the CA that cloud.sh makes), ORB_DB_PORT (3307),
# ORB_S3_PORT (4569; the client is configured with it too), ORB_CLOUDSIM_ARGS (extra simulator
# options, e.g. "--machines 200"), ORB_CMAKE_ARGS (extra configure options).
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$REPO/build
export ORB_CLOUDSIM=$BUILD/cloudsim/cloudsim

"$REPO/scripts/setup.sh"

TLS_ARGS=(-DORB_CLOUD_TLS=OFF)
if [ "${ORB_BROKER_TLS:-0}" = 1 ]; then
  TLS_ARGS=(-DORB_CLOUD_TLS=ON -DORB_CLOUD_TLS_PORT="${ORB_BROKER_TLS_PORT:-8883}"
            -DORB_CLOUD_TLS_CA="$REPO/run/cloud/tls/ca.crt")
fi
# shellcheck disable=SC2086
# The cloud profile's host: one address, or the cluster's nodes in the order the client tries
# them (node 2 first: then all it receives from cloudsim, on node 1, has crossed the cluster).
HOST=127.0.0.1
if [ "${ORB_BROKER:-mosquitto}" = rabbitmq ]; then
  [ "${ORB_BROKER_TLS:-0}" != 1 ] || { echo "run: ORB_BROKER_TLS=1 needs ORB_BROKER=mosquitto" >&2; exit 2; }
  HOST="127.0.0.1:${ORB_BROKER_PORT2:-1884},127.0.0.1:${ORB_BROKER_PORT:-1883}"
fi
cmake -S "$REPO" -B "$BUILD" -G Ninja -DORB_BROKER_HOST="$HOST" -DORB_BROKER_PORT="${ORB_BROKER_PORT:-1883}" "${TLS_ARGS[@]}" \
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
