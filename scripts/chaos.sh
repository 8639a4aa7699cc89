#!/usr/bin/env bash
# Runs the game network's chaos test (tests/qml/Zanth/gamenetwork/GameNetworkChaosTest.cpp) for random
# seeds, where CI runs a fixed few, and prints the schedule of every seed that fails. Not part of CI.
#   scripts/chaos.sh [SEEDS] [JOBS]
#     SEEDS  how many seeds (default 100), from a random first one (ZANTH_CHAOS_FIRST_SEED sets it)
#     JOBS   test programs at once (default 4)
# A printed schedule replays as a test: save it to a file and run
#   ZANTH_CHAOS_SCHEDULE=<file> tests/run-test.sh build/debug/tests/qml_GameNetworkChaosTest
# or add its seed to kCiSeeds (or the schedule to kReplayedSchedules) in the test, so that CI runs it
# from then on. A seed replays with
# ZANTH_CHAOS_SEEDS=<seed>. BUILD_DIR (default build/debug) must hold a built tree. Logs: $BUILD_DIR/chaos/.
set -uo pipefail
cd "$(dirname "$0")/.."
count=${1:-100}
jobs=${2:-4}
BUILD_DIR=${BUILD_DIR:-build/debug}
program="$BUILD_DIR/tests/qml_GameNetworkChaosTest"
logs="$BUILD_DIR/chaos"
[ -x "$program" ] || { echo "no $program (build the tree first)" >&2; exit 2; }
first=${ZANTH_CHAOS_FIRST_SEED:-$(( $(od -An -N3 -tu4 /dev/urandom | tr -d ' ') + 1000 ))}
last=$((first + count - 1))
rm -rf "$logs"
mkdir -p "$logs"

started=$(date +%s)
for job in $(seq 0 $((jobs - 1))); do
  seeds=$(seq $((first + job)) "$jobs" "$last" | paste -sd, -)
  [ -n "$seeds" ] || continue
  ZANTH_CHAOS_SEEDS=$seeds xvfb-run -a -s "-screen 0 1280x1024x24" tests/run-test.sh "$program" \
    > "$logs/job$job.log" 2>&1 &
done
wait
took=$(( $(date +%s) - started ))

summaries=$(grep -h '^seed [0-9]*: [0-9]* steps' "$logs"/job*.log)
ran=$(printf '%s\n' "$summaries" | grep -c steps)
# Each failure is told as "CHAOS FAILED <name>: <what>" followed by "schedule:" and its steps.
awk -v dir="$logs" '
  /^CHAOS FAILED / { name = $4; sub(":", "", name); file = dir "/seed-" name ".schedule"; inside = 0; print; next }
  /^schedule:$/ && file != "" { inside = 1; print; next }
  inside && !/^(score|relative|achievement|fault|poison|down|up|restart|sync|read|expire|idle)( |$)/ { inside = 0; file = ""; next }
  inside { print; print > file }
' "$logs"/job*.log > "$logs/failures.txt"
failed=$(grep -c '^CHAOS FAILED' "$logs/failures.txt")
cat "$logs/failures.txt"
twice=$(printf '%s\n' "$summaries" | sed -n 's/.* \([0-9]*\) possibly taken twice.*/\1/p' | awk '{ s += $1 } END { print s + 0 }')
dropped=$(printf '%s\n' "$summaries" | sed -n 's/.* \([0-9]*\) dropped.*/\1/p' | awk '{ s += $1 } END { print s + 0 }')
writes=$(printf '%s\n' "$summaries" | sed -n 's/.* \([0-9]*\) writes.*/\1/p' | awk '{ s += $1 } END { print s + 0 }')
echo "seeds $first..$last: $ran of $count ran in ${took} s, $failed failed; $writes writes, $dropped dropped," \
  "$twice possibly taken twice (logs: $logs)"
[ "$failed" -eq 0 ] && [ "$ran" -eq "$count" ]
