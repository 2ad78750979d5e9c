#!/usr/bin/env bash
# The start of a recording of the whole 1920 x 1080 screen with a microphone,
# by each of Orvel's two recorders at the best quality, as the recording
# manager gets them, one after the other on one private X server, the screen
# ticker's count changing 30 times a second and a sine source as the
# microphone. For each run, from the driver's latency marks: the record press,
# made once the driver has prepared the recorders,
# to the first frame handed to the movie, and to the first fragment of the
# movie on the disk (what a crash would leave); from the movie: when its
# first picture was read off the screen (the ticker's count in it, which
# shows from the ticker's start plus a thirtieth of a second a count, so
# within a thirtieth), its distinct pictures of the ticker's count and its
# longest hold (bench/movie-pictures.py), with what the movie writer left
# out. Goals: the first frame within 300 ms of the press, the first fragment
# on the disk within a few seconds also on a busy machine.
#
#   bench/recording-start.sh [build folder] [seconds] [runs]
#
# ORVEL_BENCH_LOAD=N keeps N busy workers of stress-ng for the whole run,
# held to the processors ORVEL_BENCH_LOAD_CPUS names (0-3 unless set), as
# `stress-ng --cpu 8 --taskset 0-3` loads a machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
seconds=${2:-20}
runs=${3:-2}
driver="$build/bench/orvel-bench-recording"
ticker="$build/bench/orvel-screen-ticker"

source bench/private-desktop.sh
require_built "$driver" orvel-bench-recording
require_built "$ticker" orvel-screen-ticker
source bench/recording-figures.sh
private_desktop_enter "$0" "$build" "$seconds" "$runs"
private_desktop_start 1920x1080
private_sound_server_start

"$ticker" >"$work/ticker.out" &
bench_helpers+=($!)
until [ -s "$work/ticker.out" ]; do sleep 0.05; done
ticker_start=$(awk '{ print $2 }' "$work/ticker.out")

if [ -n "${ORVEL_BENCH_LOAD:-}" ]; then
    stress-ng --cpu "$ORVEL_BENCH_LOAD" --taskset "${ORVEL_BENCH_LOAD_CPUS:-0-3}" --quiet &
    bench_helpers+=($!)
    sleep 5
fi
echo "load average at the start: $(load_average)"

mark_in() { grep -o "latency $2 [0-9]*" "$1" | head -n1 | awk '{ print $3 }'; }
since_press() {
    local at
    at=$(mark_in "$1" "$2")
    [ -n "$at" ] && echo "$(( at - $(mark_in "$1" recordRequested) )) ms" || echo "none"
}

for run in $(seq 1 "$runs"); do
    for recorder in stream x11grab; do
        name="$recorder-$run"
        # Pressed once the driver has prepared the recorders, as the scene
        # prepares them while its record button shows.
        coproc recording { ORVEL_DEBUG=1 exec "$driver" --press-on-input --microphone bench-sine "$recorder" \
            "$seconds" 1920x1080 "$work/$name.mp4" 2>"$work/$name.err"; }
        # shellcheck disable=SC2154 # coproc sets it
        driver_pid=$recording_PID
        read -r ready <&"${recording[0]}"
        [ "$ready" = ready ] || { echo "The driver did not come up: $(cat "$work/$name.err")" >&2; exit 1; }
        echo press >&"${recording[1]}"
        wait "$driver_pid" || { cat "$work/$name.err" >&2; exit 1; }
        pictures=$(bench/movie-pictures.py "$work/$name.mp4")
        first_count=$(awk '{ print $NF }' <<<"$pictures")
        printf '%-10s press to first frame %s, to first picture read %s, to first fragment on disk %s\n' "$name" \
            "$(since_press "$work/$name.err" firstFrameInMovie)" \
            "$(( ticker_start + first_count * 1000 / 30 - $(mark_in "$work/$name.err" recordRequested) )) ms" \
            "$(since_press "$work/$name.err" firstFragmentOnDisk)"
        echo "           $pictures"
        grep -o "The movie holds [^,]*" "$work/$name.err" | sed 's/^/           /' || true
    done
done
echo "load average at the end: $(load_average)"
