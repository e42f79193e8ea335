#!/usr/bin/env bash
# A two-node RabbitMQ cluster with the MQTT plugin on loopback, run as the calling user with
# every file (configuration, Erlang cookie, data, logs) under one folder: the second broker
# of the local cloud (scripts/cloud.sh with ORB_BROKER=rabbitmq) and of the cluster tests.
#
#   scripts/rabbitmq-cluster.sh up|down|status|bindings DIR
#   scripts/rabbitmq-cluster.sh stop-node|start-node|kill-node N DIR     (N = 1 or 2)
#
# Environment: ORB_RABBIT_MQTT_PORTS ("1883 1884": node 1's and node 2's MQTT port),
# ORB_RABBIT_DIST_PORTS ("25681 25682": the nodes' Erlang distribution ports),
# ORB_RABBIT_EPMD_PORT (4371: a private Erlang port mapper, not the system's 4369),
# ORB_RABBIT_CREDENTIALS (a file of "user password" lines; default: those cloudsim prints).
# Every user gets all rights on the default virtual host; the package's guest user is removed.
#
# The data is made anew at each "up" and removed at "down": like the local cloud's mosquitto
# (no persistence), the cluster starts empty and the simulator publishes its retained content.
set -euo pipefail
umask 077

CMD=${1:-status}
if [[ "$CMD" == *-node ]]; then
  NODE=${2:?node number}
  DIR=${3:?folder}
else
  NODE=
  DIR=${2:?folder}
fi
mkdir -p "$DIR"
DIR=$(cd "$DIR" && pwd)

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# "up" records the ports in the folder; every later command on that folder uses those.
if [ "$CMD" != up ] && [ -s "$DIR/ports" ]; then
  # shellcheck disable=SC1091
  . "$DIR/ports"
else
  MQTT_PORTS_TEXT=${ORB_RABBIT_MQTT_PORTS:-1883 1884}
  DIST_PORTS_TEXT=${ORB_RABBIT_DIST_PORTS:-25681 25682}
  EPMD_PORT=${ORB_RABBIT_EPMD_PORT:-4371}
  HOME_DIR=$DIR
fi
read -r -a MQTT_PORTS <<<"$MQTT_PORTS_TEXT"
read -r -a DIST_PORTS <<<"$DIST_PORTS_TEXT"
SBIN=/usr/lib/rabbitmq/bin

say() { echo "rabbitmq: $*"; }
die() { echo "rabbitmq: $*" >&2; exit 1; }
port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

[ -x "$SBIN/rabbitmq-server" ] || die "rabbitmq-server is not installed (scripts/setup.sh installs it)"

# The node's environment: its name, ports and folders, the private port mapper, and HOME in
# the folder so that both nodes and the command line tools share the folder's cookie.
node_env() {  # node_env N: prints the assignments for env
  local n=$1 d=$DIR/node$1
  printf '%s\n' "HOME=$HOME_DIR" "ERL_EPMD_PORT=$EPMD_PORT" "RABBITMQ_NODENAME=orb$n@localhost" \
    "RABBITMQ_NODE_IP_ADDRESS=127.0.0.1" "RABBITMQ_DIST_PORT=${DIST_PORTS[$((n - 1))]}" \
    "RABBITMQ_MNESIA_BASE=$d/data" "RABBITMQ_LOG_BASE=$d/log" "RABBITMQ_PID_FILE=$d/pid" \
    "RABBITMQ_CONFIG_FILE=$d/rabbitmq.conf" "RABBITMQ_ADVANCED_CONFIG_FILE=$d/advanced.config" \
    "RABBITMQ_ENABLED_PLUGINS_FILE=$DIR/enabled_plugins" "RABBITMQ_PLUGINS_EXPAND_DIR=$d/plugins" \
    "RABBITMQ_CONF_ENV_FILE=$DIR/rabbitmq-env.conf" "ERL_CRASH_DUMP=$d/erl_crash.dump"
}
on_node() {  # on_node N COMMAND...: runs a RabbitMQ tool with the node's environment
  local n=$1
  shift
  local vars=()
  mapfile -t vars < <(node_env "$n")
  env "${vars[@]}" "$@"
}
ctl() {  # ctl N ARGS...: rabbitmqctl on node N
  local n=$1
  shift
  on_node "$n" "$SBIN/rabbitmqctl" -q -n "orb$n@localhost" "$@"
}

node_pid() {  # node_pid N: the node's process id, when it is alive and ours
  local f=$DIR/node$1/pid pid
  [ -s "$f" ] || return 1
  pid=$(tr -dc '0-9' <"$f")
  [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] || return 1
  # The Erlang VM names the cluster's folder (as it was given at "up") as its home.
  tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF -- "-home $HOME_DIR " || return 1
  echo "$pid"
}

configure_node() {
  local n=$1 d=$DIR/node$1
  mkdir -p "$d/data" "$d/log"
  {
    echo "listeners.tcp = none"
    echo "mqtt.listeners.tcp.default = 127.0.0.1:${MQTT_PORTS[$((n - 1))]}"
    echo "mqtt.allow_anonymous = false"
    echo "mqtt.vhost = /"
    echo "mqtt.exchange = amq.topic"
    echo "log.console = false"
    echo "log.file.level = info"
    if [ "$n" = 1 ]; then echo "load_definitions = $DIR/definitions.json"; fi
  } >"$d/rabbitmq.conf"
  echo "[]." >"$d/advanced.config"
}

# The users as the server stores them (salted SHA-256, base64): no password goes on a
# command line, where every local user could read it.
write_definitions() {
  local creds
  if [ -n "${ORB_RABBIT_CREDENTIALS:-}" ]; then
    creds=$(cat "$ORB_RABBIT_CREDENTIALS")
  else
    local sim=${ORB_CLOUDSIM:-$REPO/build/cloudsim/cloudsim}
    [ -x "$sim" ] || die "$sim not built (cmake --build build --target cloudsim)"
    creds=$("$sim" --print-credentials)
  fi
  printf '%s\n' "$creds" | python3 -c '
import base64, hashlib, json, os, sys
users, perms, seen = [], [], set()
for line in sys.stdin:
    parts = line.split()
    if len(parts) != 2 or parts[0] in seen:
        continue
    name, password = parts
    seen.add(name)
    salt = os.urandom(4)
    digest = hashlib.sha256(salt + password.encode()).digest()
    users.append({"name": name, "password_hash": base64.b64encode(salt + digest).decode(),
                  "hashing_algorithm": "rabbit_password_hashing_sha256", "tags": ""})
    perms.append({"user": name, "vhost": "/", "configure": ".*", "write": ".*", "read": ".*"})
json.dump({"users": users, "vhosts": [{"name": "/"}], "permissions": perms}, sys.stdout)
' >"$DIR/definitions.json"
}

start_node() {  # start_node N: starts it in the background
  local n=$1
  if node_pid "$n" >/dev/null; then return 0; fi
  local p=${MQTT_PORTS[$((n - 1))]}
  port_open "$p" && die "port $p is taken by another program; set ORB_RABBIT_MQTT_PORTS"
  rm -f "$DIR/node$n/pid"
  on_node "$n" nohup "$SBIN/rabbitmq-server" >>"$DIR/node$n/server.out" 2>&1 &
}

wait_node() {  # wait_node N: the node runs its applications and its MQTT port answers
  local n=$1
  on_node "$n" "$SBIN/rabbitmqctl" -q -n "orb$n@localhost" wait --timeout 120 "$DIR/node$n/pid" \
    >/dev/null 2>&1 || { tail -n 5 "$DIR/node$n/server.out" >&2 || true; die "node $n did not start (see $DIR/node$n/log)"; }
  local t=200
  while ! port_open "${MQTT_PORTS[$((n - 1))]}"; do
    t=$((t - 1))
    [ $t -gt 0 ] || die "node $n does not listen for MQTT"
    sleep 0.1
  done
}

stop_node() {
  local n=$1 pid
  pid=$(node_pid "$n") || return 0
  ctl "$n" stop >/dev/null 2>&1 || true
  local t=300
  while kill -0 "$pid" 2>/dev/null && [ $t -gt 0 ]; do sleep 0.1; t=$((t - 1)); done
  kill -9 "$pid" 2>/dev/null || true
  say "node $n stopped (pid $pid)"
}

case "$CMD" in
  up)
    if node_pid 1 >/dev/null && node_pid 2 >/dev/null; then say "already running"; exit 0; fi
    started=0
    trap '[ "$started" = 1 ] || { echo "rabbitmq: start failed; stopping what was started" >&2; "$0" down "$DIR" >/dev/null 2>&1; }' EXIT
    rm -rf "$DIR/node1" "$DIR/node2"
    printf 'MQTT_PORTS_TEXT="%s"\nDIST_PORTS_TEXT="%s"\nEPMD_PORT=%s\nHOME_DIR="%s"\n' "$MQTT_PORTS_TEXT" \
      "$DIST_PORTS_TEXT" "$EPMD_PORT" "$HOME_DIR" >"$DIR/ports"
    : >"$DIR/rabbitmq-env.conf"
    echo "[rabbitmq_mqtt]." >"$DIR/enabled_plugins"
    write_definitions
    configure_node 1
    configure_node 2
    start_node 1
    start_node 2
    wait_node 1
    wait_node 2
    # Node 2 joins node 1: the cluster shares users, exchanges and routing.
    ctl 2 stop_app >/dev/null
    ctl 2 join_cluster orb1@localhost >/dev/null
    ctl 2 start_app >/dev/null
    wait_node 2
    ctl 1 delete_user guest >/dev/null 2>&1 || true
    started=1
    say "cluster of orb1@localhost (MQTT 127.0.0.1:${MQTT_PORTS[0]}) and orb2@localhost (MQTT 127.0.0.1:${MQTT_PORTS[1]})"
    ;;
  down)
    stop_node 2
    stop_node 1
    on_node 1 epmd -port "$EPMD_PORT" -kill >/dev/null 2>&1 || true
    rm -rf "$DIR/node1" "$DIR/node2" "$DIR/definitions.json" "$DIR/ports"
    ;;
  stop-node)
    stop_node "$NODE"
    ;;
  kill-node)  # as a crash: no goodbye to the clients or the peer
    if pid=$(node_pid "$NODE"); then kill -9 "$pid"; say "node $NODE killed (pid $pid)"; fi
    ;;
  start-node)
    start_node "$NODE"
    wait_node "$NODE"
    say "node $NODE running (MQTT 127.0.0.1:${MQTT_PORTS[$((NODE - 1))]})"
    ;;
  bindings)  # the routing keys bound to each queue (an MQTT client's subscriptions), from a running node
    for n in 1 2; do
      if node_pid "$n" >/dev/null; then
        ctl "$n" list_bindings --no-table-headers destination_name routing_key
        exit 0
      fi
    done
    die "no node runs"
    ;;
  status)
    rc=0
    for n in 1 2; do
      if pid=$(node_pid "$n"); then echo "rabbitmq node $n: running (pid $pid)"; else echo "rabbitmq node $n: stopped"; rc=3; fi
    done
    exit $rc
    ;;
  *)
    echo "usage: $0 up|down|status|bindings DIR | stop-node|start-node|kill-node N DIR" >&2
    exit 2
    ;;
esac
