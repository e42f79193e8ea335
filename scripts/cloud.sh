#!/usr/bin/env bash
# The local cloud on loopback: a private mosquitto, a private MariaDB server and cloudsim,
# with every file (config, data, certificates, pid files, logs) under one run folder.
#
#   scripts/cloud.sh up|down|status [RUNDIR]     (default RUNDIR: <repo>/run/cloud)
#
# Environment: ORB_BROKER (mosquitto, the default, or rabbitmq: a two-node RabbitMQ cluster,
# node 1 on ORB_BROKER_PORT with cloudsim on it, node 2 on ORB_BROKER_PORT2, default 1884, for
# the client; see docs/local-cloud.md), ORB_BROKER_PORT (1883), ORB_BROKER_TLS_PORT (8883; the
# TLS listener of mosquitto, 0 = none),
# ORB_DB_PORT (3307), ORB_S3_PORT (4569, the photo bucket), ORB_CLOUDSIM (path of the
# simulator, default <repo>/build/cloudsim/cloudsim), ORB_CLOUDSIM_ARGS (extra options, for
# example "--machines 500 --rate 100 --failure late").
#
# Runs as any user: MariaDB is reached as the account made for the user who installed its
# data folder (socket authentication), never as root.
set -euo pipefail
# Everything made here is for this user only: the password files, the token log (device ids
# and push tokens), the logs and the data. No password is ever put on a command line, where
# every local user sees it (ps): they go through such files.
umask 077

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CMD=${1:-status}
RUN=${2:-$REPO/run/cloud}
mkdir -p "$RUN"
RUN=$(cd "$RUN" && pwd)

BROKER=${ORB_BROKER:-mosquitto}
case "$BROKER" in mosquitto | rabbitmq) ;; *) echo "cloud: ORB_BROKER is mosquitto or rabbitmq, not \"$BROKER\"" >&2; exit 2 ;; esac
BROKER_PORT=${ORB_BROKER_PORT:-1883}
BROKER_PORT2=${ORB_BROKER_PORT2:-1884}
RABBIT=$REPO/scripts/rabbitmq-cluster.sh
TLS_PORT=${ORB_BROKER_TLS_PORT:-8883}
DB_PORT=${ORB_DB_PORT:-3307}
S3_PORT=${ORB_S3_PORT:-4569}
S3_BUCKET=orbiot-fotos
S3RVER=$REPO/cloudsim/storage/node_modules/s3rver/bin/s3rver.js
CLOUDSIM=${ORB_CLOUDSIM:-$REPO/build/cloudsim/cloudsim}
DB_NAME=orbiot
DB_USER=orbiot
DB_PASSWORD=orbiot-local-db
ME=$(id -un)

say() { echo "cloud: $*"; }
die() { echo "cloud: $*" >&2; exit 1; }

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# The servers get their paths through a short folder without spaces under /tmp whose "run"
# entry links to RUN: mariadb-install-db cannot take a data folder with a space in its path,
# and a socket path must fit in 107 bytes. The folder is recorded in RUN/short.
SHORT=
find_short() {
  local s
  s=$(cat "$RUN/short" 2>/dev/null || true)
  if [ -n "$s" ] && [ -L "$s/run" ] && [ "$s/run" -ef "$RUN" ]; then SHORT=$s; return 0; fi
  return 1
}
make_short() {
  find_short && return 0
  SHORT=$(mktemp -d /tmp/orbcloud-XXXXXX)
  ln -s "$RUN" "$SHORT/run"
  echo "$SHORT" >"$RUN/short"
}

# The pid in FILE, when that process is alive and is ours (its command line names the run
# folder, directly or through the short folder).
our_pid() {
  local file=$1 pid cmd
  [ -s "$file" ] || return 1
  pid=$(tr -dc '0-9' <"$file")
  [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] || return 1
  cmd=$(tr '\0' ' ' <"/proc/$pid/cmdline")
  case "$cmd" in
    *"$RUN"*) ;;
    *) [ -n "$SHORT" ] && [[ "$cmd" == *"$SHORT"* ]] || return 1 ;;
  esac
  echo "$pid"
}

wait_for() {  # wait_for SECONDS COMMAND...
  local t=$(( $1 * 10 ))
  shift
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

# A CA and a server certificate for 127.0.0.1 and localhost, made once and kept, so that a
# client configured with RUN/tls/ca.crt keeps working across starts.
make_tls() {
  local d=$RUN/tls
  [ -s "$d/server.crt" ] && [ -s "$d/server.key" ] && [ -s "$d/ca.crt" ] && return 0
  command -v openssl >/dev/null || die "openssl is missing (scripts/setup.sh installs it)"
  mkdir -p "$d"
  (
    umask 077
    cd "$d"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
      -keyout ca.key -out ca.crt -subj "/CN=ORB local cloud CA" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
      -keyout server.key -out server.csr -subj "/CN=localhost"
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
      >server.ext
    openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 825 \
      -extfile server.ext -out server.crt
    rm -f server.csr server.ext
    chmod 644 ca.crt server.crt
  ) >"$RUN/tls.log" 2>&1 || die "making the TLS certificates failed (see $RUN/tls.log)"
  say "TLS certificates made in $d (clients trust $d/ca.crt)"
}

broker_up() {
  local r=$SHORT/run
  if our_pid "$RUN/mosquitto.pid" >/dev/null; then say "mosquitto already running"; return; fi
  port_open "$BROKER_PORT" && die "port $BROKER_PORT is taken by another program; set ORB_BROKER_PORT"
  if [ "$TLS_PORT" != 0 ] && port_open "$TLS_PORT"; then
    # Plain MQTT is what the client uses unless built for TLS: do not fail for the extra.
    echo "cloud: port $TLS_PORT is taken by another program: no TLS listener (set ORB_BROKER_TLS_PORT)" >&2
    TLS_PORT=0
  fi
  [ "$TLS_PORT" = 0 ] || make_tls
  [ -x "$CLOUDSIM" ] || die "$CLOUDSIM not built (cmake --build build --target cloudsim)"
  local pw=$RUN/mosquitto.passwd
  rm -f "$pw"
  # The three broker profiles of the client, taken from the build's deployment values,
  # written in plain text (by the shell's printf: no process of their own) and hashed in place.
  "$CLOUDSIM" --print-credentials | while read -r user password; do
    printf '%s:%s\n' "$user" "$password"
  done >"$pw"
  mosquitto_passwd -U "$pw"
  # Options files for mosquitto_sub and mosquitto_pub with the cloud profile (see
  # docs/local-cloud.md: XDG_CONFIG_HOME=RUNDIR mosquitto_sub -t ...).
  local user password
  read -r user password < <("$CLOUDSIM" --print-credentials)
  printf -- '-h 127.0.0.1\n-p %s\n-u %s\n-P %s\n' "$BROKER_PORT" "$user" "$password" >"$RUN/mosquitto_sub"
  cp "$RUN/mosquitto_sub" "$RUN/mosquitto_pub"
  {
    echo "per_listener_settings false"
    echo "allow_anonymous false"
    echo "password_file $r/mosquitto.passwd"
    echo "persistence false"
    echo "pid_file $r/mosquitto.pid"
    echo "log_dest file $r/mosquitto.log"
    echo "user $ME"
    echo "listener $BROKER_PORT 127.0.0.1"
    if [ "$TLS_PORT" != 0 ]; then
      echo "listener $TLS_PORT 127.0.0.1"
      echo "cafile $r/tls/ca.crt"
      echo "certfile $r/tls/server.crt"
      echo "keyfile $r/tls/server.key"
    fi
  } >"$RUN/mosquitto.conf"
  mosquitto -c "$r/mosquitto.conf" -d 2>>"$RUN/mosquitto.log"
  wait_for 10 port_open "$BROKER_PORT" || die "mosquitto did not start (see $RUN/mosquitto.log)"
  if [ "$TLS_PORT" != 0 ]; then
    wait_for 5 port_open "$TLS_PORT" || die "mosquitto's TLS listener did not start (see $RUN/mosquitto.log)"
    say "mosquitto on 127.0.0.1:$BROKER_PORT, TLS on 127.0.0.1:$TLS_PORT (CA $RUN/tls/ca.crt)"
  else
    say "mosquitto on 127.0.0.1:$BROKER_PORT"
  fi
}

# The second broker: a two-node RabbitMQ cluster under RUN/rabbitmq (reached through the
# short folder: the Erlang VM takes no blanks in its home). cloudsim is on node 1, the client
# on node 2 with node 1 as its second address.
cluster_up() {
  local user password
  [ "${ORB_BROKER_TLS:-0}" != 1 ] || die "the RabbitMQ cluster has no TLS listener here; use ORB_BROKER=mosquitto with ORB_BROKER_TLS=1"
  [ -x "$CLOUDSIM" ] || die "$CLOUDSIM not built (cmake --build build --target cloudsim)"
  read -r user password < <("$CLOUDSIM" --print-credentials)
  printf -- '-h 127.0.0.1\n-p %s\n-u %s\n-P %s\n' "$BROKER_PORT" "$user" "$password" >"$RUN/mosquitto_sub"
  cp "$RUN/mosquitto_sub" "$RUN/mosquitto_pub"
  ORB_RABBIT_MQTT_PORTS="$BROKER_PORT $BROKER_PORT2" ORB_CLOUDSIM=$CLOUDSIM \
    bash "$RABBIT" up "$SHORT/run/rabbitmq" >"$RUN/rabbitmq.log" 2>&1 \
    || { tail -n 5 "$RUN/rabbitmq.log" >&2; die "the RabbitMQ cluster did not start (see $RUN/rabbitmq.log)"; }
  say "RabbitMQ cluster: node 1 on 127.0.0.1:$BROKER_PORT (cloudsim), node 2 on 127.0.0.1:$BROKER_PORT2 (the client)"
}

# As the account mariadb-install-db made for the user who owns the data folder: socket
# authentication admits that system user only, and root only as root.
db_sql() {  # the seed is UTF-8 whatever the user's locale
  mariadb --no-defaults --protocol=socket --socket="$SHORT/mariadb.sock" -u"$ME" \
    --default-character-set=utf8mb4 "$@"
}

db_started() {  # db_started PID: the server answers, or it has gone (then: not started)
  kill -0 "$1" 2>/dev/null || return 0
  [ -S "$SHORT/mariadb.sock" ] && [ -s "$RUN/mariadb.pid" ]
}

db_up() {
  local r=$SHORT/run pid
  if our_pid "$RUN/mariadb.pid" >/dev/null; then say "mariadbd already running"; return; fi
  port_open "$DB_PORT" && die "port $DB_PORT is taken by another program; set ORB_DB_PORT"
  if [ ! -d "$RUN/mariadb/mysql" ]; then
    mkdir -p "$RUN/mariadb"
    mariadb-install-db --no-defaults --datadir="$r/mariadb" --user="$ME" --skip-test-db \
      --auth-root-authentication-method=socket >"$RUN/mariadb-install.log" 2>&1 \
      || die "mariadb-install-db failed (see $RUN/mariadb-install.log)"
  fi
  rm -f "$SHORT/mariadb.sock" "$RUN/mariadb.pid"
  # mariadbd sets its own file mode mask (0640 for files) unless told: its log stays private.
  UMASK=0600 UMASK_DIR=0700 nohup mariadbd --no-defaults --datadir="$r/mariadb" --port="$DB_PORT" --bind-address=127.0.0.1 \
    --socket="$SHORT/mariadb.sock" --pid-file="$r/mariadb.pid" --log-error="$r/mariadb.log" \
    --skip-name-resolve --user="$ME" --character-set-server=utf8mb4 \
    --collation-server=utf8mb4_general_ci >/dev/null 2>&1 &
  pid=$!
  # Stop waiting as soon as the server is gone: its log says why.
  if ! wait_for 60 db_started "$pid" || ! kill -0 "$pid" 2>/dev/null; then
    echo "cloud: mariadbd did not start; the end of $RUN/mariadb.log:" >&2
    tail -n 5 "$RUN/mariadb.log" >&2 2>/dev/null || true
    exit 1
  fi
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
  say "mariadbd on 127.0.0.1:$DB_PORT (socket $SHORT/mariadb.sock)"
}

cloudsim_up() {
  if our_pid "$RUN/cloudsim.pid" >/dev/null; then say "cloudsim already running"; return; fi
  # The database's password reaches the simulator through a file of this user's.
  printf '%s\n' "127.0.0.1:$DB_PORT:$DB_USER:$DB_PASSWORD:$DB_NAME" >"$RUN/cloudsim.db"
  # shellcheck disable=SC2086
  nohup "$CLOUDSIM" --host 127.0.0.1 --port "$BROKER_PORT" --token-log "$SHORT/run/tokens.log" \
    --mariadb "@$SHORT/run/cloudsim.db" ${ORB_CLOUDSIM_ARGS:-} \
    >"$RUN/cloudsim.log" 2>&1 &
  echo $! >"$RUN/cloudsim.pid"
  wait_for 60 grep -qs '^cloudsim ready' "$RUN/cloudsim.log" \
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
  wait_for 30 port_open "$S3_PORT" || die "s3rver did not start (see $RUN/s3rver.log)"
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
    make_short
    # A run folder from before this script made its files private: close what it holds.
    for f in tokens.log cloudsim.log cloudsim.db mosquitto.log mosquitto.conf mosquitto.passwd \
      mosquitto_sub mosquitto_pub mariadb.log mariadb-install.log s3rver.log tls.log rabbitmq.log; do
      [ ! -f "$RUN/$f" ] || chmod go-rwx "$RUN/$f"
    done
    for d in mariadb s3 tls; do [ ! -d "$RUN/$d" ] || chmod go-rwx "$RUN/$d"; done
    if [ "$BROKER" = rabbitmq ]; then cluster_up; else broker_up; fi
    db_up
    s3_up
    cloudsim_up
    started=1
    ;;
  down)
    find_short || true
    stop_pid cloudsim "$RUN/cloudsim.pid"
    stop_pid s3rver "$RUN/s3rver.pid"
    stop_pid mosquitto "$RUN/mosquitto.pid"
    if [ -s "$RUN/rabbitmq/ports" ]; then bash "$RABBIT" down "$RUN/rabbitmq" | sed 's/^rabbitmq:/cloud: rabbitmq/'; fi
    stop_pid mariadbd "$RUN/mariadb.pid"
    if [ -n "$SHORT" ]; then rm -rf "$SHORT"; fi
    rm -f "$RUN/short"
    ;;
  status)
    find_short || true
    rc=0
    if [ -s "$RUN/rabbitmq/ports" ]; then
      bash "$RABBIT" status "$RUN/rabbitmq" || rc=3
    else
      status_of mosquitto "$RUN/mosquitto.pid" || rc=3
    fi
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
