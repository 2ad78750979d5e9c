#!/usr/bin/env bash
# Where the main thread's time goes while 20 captures are shared at once:
# runs orvel-bench-sharing (its share clicks, then five runs of 20 parallel
# uploads to a loopback server) under `perf record`, whose events the driver
# enables only while each run's uploads go. Prints the driver's figures (the
# main thread's processor time over the wall time of each run; goal: under
# 10 % in every run), then perf's samples of the main thread alone by library
# and function. On a desktop of its own (Xvfb), since the driver needs the
# clipboard.
#
#   bench/sharing-main-thread.sh [build folder] [megabytes per upload] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
megabytes=${2:-4}
runs=${3:-5}
driver="$build/bench/orvel-bench-sharing"
[ -x "$driver" ] || { echo "No driver at $driver: cmake --build --preset release --target orvel-bench-sharing" >&2; exit 1; }
command -v perf >/dev/null || { echo "FAILED: perf is not installed: apt-get install linux-perf" >&2; exit 1; }

source bench/private-desktop.sh
private_desktop_enter "$0" "$build" "$megabytes" "$runs"
private_desktop_start 1920x1080

mkfifo "$work/perf-control" "$work/perf-ack"
ORVEL_BENCH_PERF_CONTROL="$work/perf-control:$work/perf-ack" \
    perf record --quiet --delay=-1 --control "fifo:$work/perf-control,$work/perf-ack" -F 4999 -o "$work/perf.data" \
    -- "$driver" 11 "$megabytes" "$runs" | tee "$work/driver.out"
main_thread=$(awk '/^process / { sub(";", "", $2); print $2; exit }' "$work/driver.out")
[ -n "$main_thread" ] || { echo "The driver did not say its process" >&2; exit 1; }

# Each awk reads to the end: leaving early would end perf with a broken pipe.
all_samples=$(perf report -i "$work/perf.data" --stdio --sort pid 2>/dev/null | awk '/^# Samples:/ && !found { print $3; found = 1 }')
echo
echo "perf, while the parallel uploads ran: the main thread ($main_thread) by library and function," \
    "as a share of its own samples ($all_samples samples in all threads)"
perf report -i "$work/perf.data" --stdio --tid="$main_thread" --no-children --percentage relative --sort dso,symbol --percent-limit 1.5 2>/dev/null |
    grep -v '^#' | grep -v '^$' | sed 's/[[:space:]]*-[[:space:]]*-[[:space:]]*$//' | awk 'NR <= 40'
