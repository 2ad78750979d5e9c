#!/usr/bin/env bash
# The processor time of recording the whole of a 1920 x 1080 screen at 30
# frames a second for 30 seconds, by each of Orvel's two recorders at the best
# quality, as the recording manager gets them (the stream recorder: frame
# source, stream output and movie writer; the x11grab recorder: the device
# pipeline) beside
# the ffmpeg program's own x11grab with the same encoder settings, all on the
# same private X server, one after the other. For each: user + system CPU
# seconds, the ratio to ffmpeg's, and the frames missing from the movie
# against 30 a second (plus, for the frame source, the frames it dropped),
# and what a viewer sees (bench/movie-pictures.py): the distinct pictures of
# the ticker's count in the movie, the longest time one picture stays on
# screen and how many stay over 0.1 s, whether a frame was repeated or held.
# Goal: at most 1.2 x ffmpeg's CPU time, at least its distinct pictures and
# holds no longer than its.
# Then the same with a microphone: a sound server of the script's own gives a
# 440 Hz tone from a sine source, as a microphone gives its sound, which the
# stream recorder and ffmpeg (-f pulse, AAC mono at 16 kHz as Orvel writes
# it, each input with a queue of 1,024 packets, the sound's given first)
# record beside the screen, interleaved in the same run; same goal. A null sink's monitor is no fair
# input for ffmpeg: reading one beside the screen, it lost about half its
# pictures also on a quiet machine, where with a source it keeps them.
#
#   bench/recording-cpu.sh [build folder] [seconds]
#
# ORVEL_BENCH_LOAD=N keeps N busy workers of stress-ng on the machine's
# processors for the whole run, the load of a busy machine; ORVEL_BENCH_SOUND=0
# leaves the runs with the microphone out. Each run's processor time by
# thread follows its figures.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
seconds=${2:-30}
driver="$build/bench/orvel-bench-recording"
ticker="$build/bench/orvel-screen-ticker"

source bench/private-desktop.sh
require_built "$driver" orvel-bench-recording
require_built "$ticker" orvel-screen-ticker
source bench/recording-figures.sh
private_desktop_enter "$0" "$build" "$seconds"
private_desktop_start 1920x1080

# The screen shows openbox's empty desktop and the tray, and the ticker's
# count at the top left, which changes 30 times a second: every frame a
# recorder reads on time holds a new picture, and the count read back from
# the movie tells which of them the viewer sees. The figures still compare
# reading and converting the screen more than the encoder's work on motion.
"$ticker" >"$work/ticker.out" &
bench_helpers+=($!)
until [ -s "$work/ticker.out" ]; do sleep 0.05; done

if [ -n "${ORVEL_BENCH_LOAD:-}" ]; then
    stress-ng --cpu "$ORVEL_BENCH_LOAD" --quiet &
    bench_helpers+=($!)
    sleep 5
fi
echo "load average at the start: $(cut -d ' ' -f 1 /proc/loadavg)"

expected=$((seconds * 30))
# stream_lines NAME: what the stream recorder's run NAME said of its frames:
# the ticks its frame source had no frame for (the driver's last line), and
# the frame source's and the movie writer's log lines, which come only when
# a tick was repeated or had no frame, or the writer left something out.
stream_lines() {
    echo "           the frame source: $(tail -n 1 "$work/$1.out")"
    grep -o "The screen recording handed over [^,]*\|The movie holds [^,]*" "$work/$1.err" | sed 's/^/           /' || true
}
report() {
    local name=$1 cpu=$2 movie=$3 reference=$4
    local frames dropped ratio
    frames=$(frames_in "$movie")
    dropped=$(echo "scale=2; 100 * ($expected - $frames) / $expected" | bc)
    ratio=$(echo "scale=2; $cpu / $reference" | bc)
    printf '%-10s cpu %6.2f s  ratio %5.2f x  frames %5d of %d (%s %% missing)\n' \
        "$name" "$cpu" "$ratio" "$frames" "$expected" "$dropped"
    echo "           $(bench/movie-pictures.py "$movie")"
}

ffmpeg_cpu=$(cpu_seconds ffmpeg ffmpeg_x11grab "$seconds" 1920x1080 0 0 "$work/ffmpeg.mp4")
stream_cpu=$(cpu_seconds stream "$driver" stream "$seconds" 1920x1080 "$work/stream.mp4")
pipeline_cpu=$(cpu_seconds x11grab "$driver" x11grab "$seconds" 1920x1080 "$work/x11grab.mp4")

report ffmpeg "$ffmpeg_cpu" "$work/ffmpeg.mp4" "$ffmpeg_cpu"
echo "           threads: $(thread_seconds ffmpeg)"
report stream "$stream_cpu" "$work/stream.mp4" "$ffmpeg_cpu"
stream_lines stream
echo "           threads: $(thread_seconds stream)"
report x11grab "$pipeline_cpu" "$work/x11grab.mp4" "$ffmpeg_cpu"
echo "load average: $(cut -d ' ' -f 1 /proc/loadavg)"
[ "${ORVEL_BENCH_SOUND:-1}" = 0 ] && exit 0

# The sound server's sine source is the microphone.
private_sound_server_start
microphone=bench-sine

# Each input with a queue of 1,024 packets, as ffmpeg asks for in its warning:
# with its default of 8 the screen's reading waits whenever the sound's
# thread is behind, and the movie held under a third of the pictures. The
# sound's input comes first, as users are told to give it: with the screen's
# first, this ffmpeg (5.1) still held a picture for two seconds at a time and
# kept a third to three quarters of its pictures, at up to twice the processor
# time, on a quiet machine too (2026-12-18: 91 and 170 of about 300, against
# 294 and 229 with the sound first).
ffmpeg_sound() {
    ffmpeg -v error -y -thread_queue_size 1024 -f pulse -i "$microphone" \
        -thread_queue_size 1024 -f x11grab -framerate 30 -video_size 1920x1080 -i "$DISPLAY+0,0" \
        -t "$1" -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p -c:a aac -ac 1 -ar 16000 "$2"
}
ffmpeg_sound_cpu=$(cpu_seconds ffmpeg-sound ffmpeg_sound "$seconds" "$work/ffmpeg-sound.mp4")
sound_cpu=$(cpu_seconds stream-sound "$driver" --microphone "$microphone" stream "$seconds" 1920x1080 \
    "$work/stream-sound.mp4")
ffmpeg_sound_again_cpu=$(cpu_seconds ffmpeg-sound-again ffmpeg_sound "$seconds" "$work/ffmpeg-sound-again.mp4")
echo "with the microphone (ffmpeg before and after):"
report ffmpeg "$ffmpeg_sound_cpu" "$work/ffmpeg-sound.mp4" "$ffmpeg_sound_cpu"
report stream "$sound_cpu" "$work/stream-sound.mp4" "$ffmpeg_sound_cpu"
stream_lines stream-sound
report ffmpeg "$ffmpeg_sound_again_cpu" "$work/ffmpeg-sound-again.mp4" "$ffmpeg_sound_cpu"
