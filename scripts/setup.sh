#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the local cloud and the tests need.
# Idempotent and quiet when everything is there: the package index is refreshed only when
# something is missing. The system's own broker and database services are not started:
# the local cloud runs private instances (scripts/cloud.sh, the test fixtures).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools linguist-qt6
  qt6-qpa-plugins qt6-svg-dev libgl-dev openssl
  libmosquitto-dev mosquitto mosquitto-clients rabbitmq-server python3
  mariadb-server mariadb-client libmariadb-dev
  zlib1g-dev libssl-dev libqrencode-dev libzxing-dev libbenchmark-dev
  xvfb xauth fonts-roboto
  clang libclang-rt-14-dev
  nodejs python3-botocore
  dpkg-dev desktop-file-utils appstream man-db
)
# npm comes with Debian's own package, or inside a nodejs that brings its own.
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
  echo "setup: installing ${missing[*]}"
  # Keep maintainer scripts from starting the system mosquitto/mariadb: a policy that denies
  # every service start, in place only for this install unless one was there already.
  POLICY=/usr/sbin/policy-rc.d
  own_policy=0
  if [ ! -e "$POLICY" ]; then
    printf '#!/bin/sh\nexit 101\n' | "${SUDO[@]}" tee "$POLICY" >/dev/null
    "${SUDO[@]}" chmod 755 "$POLICY"
    own_policy=1
  fi
  trap '[ "$own_policy" = 1 ] && "${SUDO[@]}" rm -f "$POLICY"' EXIT
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

# The local photo bucket (s3rver), pinned by its lockfile; installed again when the lockfile
# changed since the last install.
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
STORAGE=$REPO/cloudsim/storage
if [ ! -f "$STORAGE/node_modules/.package-lock.json" ] ||
   [ "$STORAGE/package-lock.json" -nt "$STORAGE/node_modules/.package-lock.json" ]; then
  echo "setup: installing s3rver (cloudsim/storage)"
  (cd "$STORAGE" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

# A system broker left listening on the default port would take the local cloud's port.
as_root() { if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi; }
port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
if port_open 1883; then
  for pid in $(pidof mosquitto 2>/dev/null || true); do
    # Only the system service (started with the packaged configuration) is stopped.
    if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q '/etc/mosquitto/'; then
      echo "setup: stopping the system mosquitto service (the local cloud runs its own broker)"
      if command -v systemctl >/dev/null 2>&1 && systemctl is-active --quiet mosquitto 2>/dev/null; then
        as_root systemctl stop mosquitto || true
      elif command -v service >/dev/null 2>&1; then
        as_root service mosquitto stop || true
      fi
      break
    fi
  done
  if port_open 1883 && ! grep -qs -- '/mosquitto.conf' /proc/*/cmdline 2>/dev/null; then
    echo "setup: note: another program listens on 127.0.0.1:1883; start the local cloud with" \
         "ORB_BROKER_PORT=<free port> (scripts/run.sh configures the client with it)" >&2
  fi
fi
exit 0
