#!/usr/bin/env bash
# The processor time of playing a recording in the trim window: Orvel records
# 20 s of its 1920 x 1080 private screen (the stream recorder, the best
# quality, the screen ticker's count changing 30 times a second, a 440 Hz tone
# as the microphone), then plays that movie from its start to its end in the
# trim window (orvel-bench-trim-playback, as a click on the play control does)
# beside its peer, ffplay, playing the same movie at the size of the pictures
# Orvel showed, both with their sound into the script's own sound server, in
# turns. For each run: user + system seconds, the ratio to ffplay's, Orvel's
# pictures shown and each one's busiest threads. Orvel's figure counts from the click
# to the end; ffplay's is its whole run, its start included.
# Goal: at most 1.2 x ffplay's processor time.
#
#   bench/trim-playback.sh [build folder] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
runs=${2:-3}
driver="$build/bench/orvel-bench-trim-playback"
recorder="$build/bench/orvel-bench-recording"
ticker="$build/bench/orvel-screen-ticker"
for program in "$driver" "$recorder" "$ticker"; do
    [ -x "$program" ] || { echo "No $program: build it first (cmake --build --preset release --target $(basename "$program"))" >&2; exit 1; }
done

source bench/private-desktop.sh
source bench/recording-figures.sh
require_peer ffplay ffmpeg
private_desktop_enter "$0" "$build" "$runs"
private_desktop_start 1920x1080

# The sound server's null sink plays what both players give it.
private_sound_server_start

"$ticker" >"$work/ticker.out" &
ticker_pid=$!
bench_helpers+=("$ticker_pid")
until [ -s "$work/ticker.out" ]; do sleep 0.05; done
movie="$work/recording.mp4"
"$recorder" --microphone bench.monitor stream 20 1920x1080 "$movie" >"$work/recording.out" 2>"$work/recording.err" \
    || { cat "$work/recording.err" >&2; exit 1; }
kill "$ticker_pid"
echo "the movie: $(ffprobe -v error -show_entries format=duration:stream=codec_name,width,height -of csv=p=0 "$movie" | tr '\n' ' ')"
echo "load average at the start: $(load_average)"

# busiest_threads NAME: the run's six busiest threads, each on its own (the
# player's threads share one name), with their processor seconds.
busiest_threads() {
    sort -rn "$work/$1.threads" | head -n 6 \
        | awk -v tck="$(getconf CLK_TCK)" '{ printf "%s%s %.2f s", sep, $2, $1 / tck; sep = ", " } END { print "" }'
}

for run in $(seq 1 "$runs"); do
    cpu_seconds "orvel-$run" "$driver" "$movie" >/dev/null
    read -r _ orvel_cpu _ wall _ pictures _ size <"$work/orvel-$run.out"
    width=${size%x*}
    height=${size#*x}
    ffplay_cpu=$(cpu_seconds "ffplay-$run" ffplay -v error -autoexit -x "$width" -y "$height" "$movie")
    ratio=$(echo "scale=2; $orvel_cpu / $ffplay_cpu" | bc)
    printf 'run %d: Orvel %6.2f s (%s s of playing, %s pictures of %s)  ffplay %6.2f s  ratio %5.2f\n' \
        "$run" "$orvel_cpu" "$wall" "$pictures" "$size" "$ffplay_cpu" "$ratio"
    echo "       Orvel's busiest threads: $(busiest_threads "orvel-$run")"
    echo "       ffplay's threads: $(thread_seconds "ffplay-$run")"
done
echo "load average at the end: $(load_average)"
