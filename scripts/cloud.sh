#!/usr/bin/env bash
# The local cloud on loopback: a private mosquitto, a private MariaDB server and cloudsim,
# with every file (config, data, sockets, pid files, logs) under one run folder.
#
#   scripts/cloud.sh up|down|status [RUNDIR]     (default RUNDIR: <repo>/run/cloud)
#
# Environment: ORB_BROKER_PORT (1883), ORB_DB_PORT (3307), ORB_S3_PORT (4569, the photo
# bucket), ORB_CLOUDSIM (path of the
# simulator, default <repo>/build/cloudsim/cloudsim), ORB_CLOUDSIM_ARGS (extra options, for
# example "--machines 500 --rate 100 --failure late").
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CMD=${1:-status}
RUN=${2:-$REPO/run/cloud}
mkdir -p "$RUN"
RUN=$(cd "$RUN" && pwd)

BROKER_PORT=${ORB_BROKER_PORT:-1883}
DB_PORT=${ORB_DB_PORT:-3307}
S3_PORT=${ORB_S3_PORT:-4569}
S3_BUCKET=orbiot-fotos
S3RVER=$REPO/cloudsim/storage/node_modules/s3rver/bin/s3rver.js
CLOUDSIM=${ORB_CLOUDSIM:-$REPO/build/cloudsim/cloudsim}
DB_NAME=orbiot
DB_USER=orbiot
DB_PASSWORD=orbiot-local-db
ME=$(id -un)

DATADIR=$RUN/mariadb
SOCKET=$RUN/mariadb.sock

say() { echo "cloud: $*"; }
die() { echo "cloud: $*" >&2; exit 1; }

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# The pid in FILE, when that process is alive and is ours (its command line names RUN).
our_pid() {
  local file=$1 pid
  [ -s "$file" ] || return 1
  pid=$(tr -dc '0-9' <"$file")
  [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF -- "$RUN" || return 1
  echo "$pid"
}

wait_for() {  # wait_for SECONDS DESCRIPTION COMMAND...
  local t=$(( $1 * 10 )) what=$2
  shift 2
  while ! "$@"; do
    t=$((t - 1))
    [ $t -gt 0 ] || return 1
    sleep 0.1
  done
}

stop_pid() {  # stop_pid NAME PIDFILE
  local pid
  if pid=$(our_pid "$2"); then
    kill "$pid" 2>/dev/null || true
    local t=100
    while kill -0 "$pid" 2>/dev/null && [ $t -gt 0 ]; do sleep 0.1; t=$((t - 1)); done
    if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null || true; fi
    say "$1 stopped (pid $pid)"
  fi
  rm -f "$2"
}

broker_up() {
  if our_pid "$RUN/mosquitto.pid" >/dev/null; then say "mosquitto already running"; return; fi
  port_open "$BROKER_PORT" && die "port $BROKER_PORT is taken by another program; set ORB_BROKER_PORT"
  [ -x "$CLOUDSIM" ] || die "$CLOUDSIM not built (cmake --build build --target cloudsim)"
  local pw=$RUN/mosquitto.passwd
  rm -f "$pw"
  (umask 077; : >"$pw")
  # The three broker profiles of the client, taken from the build's deployment values.
  "$CLOUDSIM" --print-credentials | while read -r user password; do
    mosquitto_passwd -b "$pw" "$user" "$password"
  done
  cat >"$RUN/mosquitto.conf" <<CONF
listener $BROKER_PORT 127.0.0.1
allow_anonymous false
password_file $pw
persistence false
pid_file $RUN/mosquitto.pid
log_dest file $RUN/mosquitto.log
user $ME
CONF
  mosquitto -c "$RUN/mosquitto.conf" -d 2>>"$RUN/mosquitto.log"
  wait_for 10 broker port_open "$BROKER_PORT" || die "mosquitto did not start (see $RUN/mosquitto.log)"
  say "mosquitto on 127.0.0.1:$BROKER_PORT"
}

db_sql() { mariadb --no-defaults --protocol=socket --socket="$SOCKET" -uroot "$@"; }

db_up() {
  if our_pid "$RUN/mariadb.pid" >/dev/null; then say "mariadbd already running"; return; fi
  port_open "$DB_PORT" && die "port $DB_PORT is taken by another program; set ORB_DB_PORT"
  if [ ! -d "$DATADIR/mysql" ]; then
    mkdir -p "$DATADIR"
    mariadb-install-db --no-defaults --datadir="$DATADIR" --user="$ME" --skip-test-db \
      --auth-root-authentication-method=socket >"$RUN/mariadb-install.log" 2>&1 \
      || die "mariadb-install-db failed (see $RUN/mariadb-install.log)"
  fi
  rm -f "$SOCKET"
  nohup mariadbd --no-defaults --datadir="$DATADIR" --port="$DB_PORT" --bind-address=127.0.0.1 \
    --socket="$SOCKET" --pid-file="$RUN/mariadb.pid" --log-error="$RUN/mariadb.log" \
    --skip-name-resolve --user="$ME" --character-set-server=utf8mb4 \
    --collation-server=utf8mb4_general_ci >/dev/null 2>&1 &
  wait_for 60 mariadb bash -c "[ -S '$SOCKET' ] && [ -s '$RUN/mariadb.pid' ]" \
    || die "mariadbd did not start (see $RUN/mariadb.log)"
  # Schema and seed are written to be run again: every start brings an older run folder up
  # to date and repairs a first start that was interrupted.
  db_sql <<SQL
CREATE DATABASE IF NOT EXISTS $DB_NAME CHARACTER SET utf8mb4;
CREATE USER IF NOT EXISTS '$DB_USER'@'127.0.0.1' IDENTIFIED BY '$DB_PASSWORD';
CREATE USER IF NOT EXISTS '$DB_USER'@'localhost' IDENTIFIED BY '$DB_PASSWORD';
GRANT ALL PRIVILEGES ON $DB_NAME.* TO '$DB_USER'@'127.0.0.1';
GRANT ALL PRIVILEGES ON $DB_NAME.* TO '$DB_USER'@'localhost';
SQL
  db_sql "$DB_NAME" <"$REPO/cloudsim/sql/schema.sql"
  db_sql "$DB_NAME" <"$REPO/cloudsim/sql/seed.sql"
  say "mariadbd on 127.0.0.1:$DB_PORT (socket $SOCKET)"
}

cloudsim_up() {
  if our_pid "$RUN/cloudsim.pid" >/dev/null; then say "cloudsim already running"; return; fi
  # shellcheck disable=SC2086
  nohup "$CLOUDSIM" --host 127.0.0.1 --port "$BROKER_PORT" --token-log "$RUN/tokens.log" \
    --mariadb "127.0.0.1:$DB_PORT:$DB_USER:$DB_PASSWORD:$DB_NAME" ${ORB_CLOUDSIM_ARGS:-} \
    >"$RUN/cloudsim.log" 2>&1 &
  echo $! >"$RUN/cloudsim.pid"
  wait_for 60 cloudsim grep -q '^cloudsim ready' "$RUN/cloudsim.log" \
    || die "cloudsim did not get ready (see $RUN/cloudsim.log)"
  say "cloudsim ready (log $RUN/cloudsim.log, tokens $RUN/tokens.log)"
}

# The photo bucket: s3rver with its objects under RUN/s3. It checks the key id, the clock
# and that the bucket exists, not the signature (see docs/local-cloud.md).
s3_up() {
  if our_pid "$RUN/s3rver.pid" >/dev/null; then say "s3rver already running"; return; fi
  port_open "$S3_PORT" && die "port $S3_PORT is taken by another program; set ORB_S3_PORT"
  [ -f "$S3RVER" ] || die "s3rver not installed (scripts/setup.sh)"
  mkdir -p "$RUN/s3"
  nohup node "$S3RVER" --directory "$RUN/s3" --address 127.0.0.1 --port "$S3_PORT" --silent \
    --configure-bucket "$S3_BUCKET" >"$RUN/s3rver.log" 2>&1 &
  echo $! >"$RUN/s3rver.pid"
  wait_for 30 s3rver port_open "$S3_PORT" || die "s3rver did not start (see $RUN/s3rver.log)"
  say "s3rver on 127.0.0.1:$S3_PORT (bucket $S3_BUCKET, objects in $RUN/s3)"
}

status_of() {  # status_of NAME PIDFILE
  local pid
  if pid=$(our_pid "$2"); then echo "$1: running (pid $pid)"; return 0; fi
  echo "$1: stopped"; return 1
}

case "$CMD" in
  up)
    started=0
    trap '[ "$started" = 1 ] || { echo "cloud: start failed; stopping what was started" >&2; "$0" down "$RUN" >/dev/null; }' EXIT
    broker_up
    db_up
    s3_up
    cloudsim_up
    started=1
    ;;
  down)
    stop_pid cloudsim "$RUN/cloudsim.pid"
    stop_pid s3rver "$RUN/s3rver.pid"
    stop_pid mosquitto "$RUN/mosquitto.pid"
    stop_pid mariadbd "$RUN/mariadb.pid"
    ;;
  status)
    rc=0
    status_of mosquitto "$RUN/mosquitto.pid" || rc=3
    status_of mariadbd "$RUN/mariadb.pid" || rc=3
    status_of s3rver "$RUN/s3rver.pid" || rc=3
    status_of cloudsim "$RUN/cloudsim.pid" || rc=3
    exit $rc
    ;;
  *)
    echo "usage: $0 up|down|status [RUNDIR]" >&2
    exit 2
    ;;
esac
