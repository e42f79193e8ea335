#!/usr/bin/env bash
# Builds the fuzz build (clang, libFuzzer, ASan + UBSan) into build-fuzz/ and runs every fuzz
# target in turn for the given time, from its seeds (fuzz/corpus/<target>/) and dictionary
# (fuzz/<target>.dict). Prints per target: runs, coverage edges, features, corpus size and
# crashes, with the edges the seeds alone reach (libFuzzer's INITED line) beside the edges
# at the end. New inputs go to build-fuzz/runs/<target>/corpus (fresh each run, the seeds are
# never written); crashing, leaking and too slow inputs are kept in build-fuzz/crashes/<target>/
# (never wiped) and make the run exit 1.
#
#   scripts/fuzz.sh [seconds] [target...]     default: 60 s each, every target
#
# Memory: every input runs under -rss_limit_mb=${ORB_FUZZ_RSS_MB:-1024} and
# -malloc_limit_mb=${ORB_FUZZ_MALLOC_MB:-512}; an input that makes a reader allocate past them
# (a small table asking for gigabytes) is a crash like any other.
#
# Environment: ORB_FUZZ_SEEDS=0 starts from an empty corpus without dictionary (to see what
# the seeds add); ORB_FUZZ_ARGS adds libFuzzer options (e.g. "-only_ascii=1"); ASAN_OPTIONS
# (default detect_leaks=0: the leak scan after inputs that allocate costs the dispatch target
# most of its speed; detect_leaks=1 looks for memory lost per input).
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$REPO/build-fuzz
SECONDS_EACH=${1:-60}
shift || true
if ! [[ "$SECONDS_EACH" =~ ^[0-9]+$ ]] || [ "$SECONDS_EACH" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh [seconds] [target...]" >&2
  exit 2
fi

"$REPO/scripts/setup.sh"

if [ "$#" -gt 0 ]; then
  TARGETS=("$@")
else
  TARGETS=()
  for d in "$REPO"/fuzz/corpus/*/; do TARGETS+=("$(basename "$d")"); done
fi

LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  CXX=clang++ CC=clang cmake -S "$REPO" -B "$BUILD" -G Ninja "${LAUNCHER[@]}" -DORB_FUZZ=ON \
    -DORB_SANITIZE=ON -DORB_BUILD_TESTS=OFF -DORB_BUILD_BENCH=OFF >/dev/null
fi
nice cmake --build "$BUILD" -j"$(nproc)" --target fuzz_targets

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
# With leak checks on: fontconfig keeps its caches for the whole process (dashboard targets).
printf 'leak:libfontconfig\n' >"$BUILD/lsan.supp"
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$BUILD/lsan.supp}

field() { # the number after "<name>: " on a libFuzzer status line
  sed -n "s/.* $1: \([0-9]*\).*/\1/p" <<<"$2"
}

printf '%-26s %10s %17s %9s %8s %s\n' target runs 'edges seeds->end' features corpus crashes
status=0
for t in "${TARGETS[@]}"; do
  exe=$BUILD/fuzz/$t
  if [ ! -x "$exe" ]; then
    printf '%-26s not built (see the configure output of %s)\n' "$t" "$BUILD"
    status=1
    continue
  fi
  run=$BUILD/runs/$t
  found=$BUILD/crashes/$t
  rm -rf "$run"
  mkdir -p "$run/corpus" "$found"
  touch "$run/started"
  args=(-max_total_time="$SECONDS_EACH" -print_final_stats=1 -timeout=10 -artifact_prefix="$found/"
    -rss_limit_mb="${ORB_FUZZ_RSS_MB:-1024}" -malloc_limit_mb="${ORB_FUZZ_MALLOC_MB:-512}")
  dirs=("$run/corpus")
  if [ "${ORB_FUZZ_SEEDS:-1}" != 0 ]; then
    [ -f "$REPO/fuzz/$t.dict" ] && args+=(-dict="$REPO/fuzz/$t.dict")
    dirs+=("$REPO/fuzz/corpus/$t")
  fi
  # shellcheck disable=SC2086
  (cd "$run" && nice "$exe" "${args[@]}" ${ORB_FUZZ_ARGS:-} "${dirs[@]}" >"$run/log" 2>&1) || true
  inited=$(grep -E '^#[0-9]+[[:space:]]+INITED' "$run/log" | head -1 || true)
  last=$(grep -E '^#[0-9]+' "$run/log" | grep ' cov: ' | tail -1 || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\)/\1/p' "$run/log")
  corpus=$(sed -n 's/.* corp: \([0-9]*\/[0-9]*[a-zA-Z]*\).*/\1/p' <<<"$last")
  crashes=$(find "$found" -maxdepth 1 -type f -newer "$run/started" | sort)
  printf '%-26s %10s %17s %9s %8s %s\n' "$t" "${runs:-?}" "$(field cov "$inited")->$(field cov "$last")" \
    "$(field ft "$last")" \
    "${corpus:-?}" "$(if [ -n "$crashes" ]; then echo "$crashes" | wc -l; else echo 0; fi)"
  if [ -n "$crashes" ]; then
    status=1
    echo "$crashes" | sed 's/^/    /'
    grep -m1 -E 'ERROR: |runtime error|Assertion|deadly signal' "$run/log" | sed 's/^/    /' || true
    cp "$run/log" "$(head -1 <<<"$crashes").log"
    echo "    log: $(head -1 <<<"$crashes").log"
  fi
done
exit $status
