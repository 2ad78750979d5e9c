#!/usr/bin/env bash
# Recording an area the way the capture scene records it, in two figures,
# each beside the ffmpeg program's own x11grab of the same area (1280 x 720
# at 320, 180 of a 1920 x 1080 screen showing a still fractal picture)
# started at the same moment, both on one private X server at once:
#
# 1. From the record press to the movie's first frame. The driver
#    (orvel-bench-recording) starts the stream recorder through the
#    screencast scene, as the capture scene does on the record button, when
#    the script presses (a line on its input); ffmpeg is started at that
#    moment. Orvel's figure comes from its latency marks: the press, the
#    recorder running, the first screen frame handed to the movie writer.
#    Both are also read from the movies: each runs from its first frame to
#    its stop, so the stop's time less the movie's length is when its first
#    frame was taken (within a frame). Each side's times are taken on one
#    clock: Orvel's press and stop from the driver's marks (the stop when the
#    driver's main thread asks for it, 2 s after the recorder runs or later
#    on a busy machine; the movie's frames run until then), ffmpeg's from
#    the script's own clock when it starts and ends ffmpeg. The file
#    on disk says less: the MP4 muxer keeps its first 32 KB in memory and
#    x264 holds its first frames for its lookahead, in both alike. The
#    driver has FFmpeg loaded before it says it is ready, as the scene loads
#    it while its record button shows; the figure includes opening the movie
#    and the encoder, and ffmpeg's its whole start. Goal: the first frame
#    within 300 ms of the press.
# 2. CPU with the camera overlay: the area at 30 frames a second with the
#    test pattern as the camera, drawn by the recorder into every frame at
#    the overlay's first place, against ffmpeg's x11grab of the same area for
#    the same time: user + system seconds, their ratio, the frames in each
#    movie. Each movie lasts the seconds given from its own first frame (the
#    driver counts them from the recorder running, ffmpeg's -t its output's
#    time), so the frames tell the rate each held. Goals: at most 1.3 x ffmpeg's CPU time, and at least ffmpeg's
#    frames in the movie, also on a busy machine. What Orvel's movie writer
#    left out, with its reason, and the ticks its frame source read too late
#    for and gave the last frame again come from the program's log; the priority of
#    Orvel's threads is read while it records (none should run below the
#    program's own).
#
#   bench/recording-scene.sh [build folder] [runs of 1.] [seconds of 2.]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
runs=${2:-5}
seconds=${3:-30}
driver="$build/bench/orvel-bench-recording"

source bench/private-desktop.sh
require_built "$driver" orvel-bench-recording
require_tools ffmpeg ffprobe convert display bc
source bench/recording-figures.sh
private_desktop_enter "$0" "$build" "$runs" "$seconds"
private_desktop_start 1920x1080

area_size=1280x720
area_x=320
area_y=180
area="$area_size+$area_x+$area_y"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

# Something to record that the encoder has to work at.
convert -size 1920x1080 plasma:fractal -seed 7 "$work/backdrop.png" 2>/dev/null ||
    convert -size 1920x1080 gradient:orange-purple "$work/backdrop.png"
display -window root "$work/backdrop.png" || true

# The length of a movie's video, in milliseconds.
video_length_ms() {
    ffprobe -v error -select_streams v:0 -show_entries stream=duration -of csv=p=0 "$1" |
        awk '{ printf "%d", $1 * 1000 }'
}

# The time of a milestone in a log of the driver's marks.
mark_in() { grep -o "latency $2 [0-9]*" "$1" | head -n1 | awk '{ print $3 }'; }

press_length_ms=2000
marks_to_started=() marks_to_first_frame=() orvel_outside=() ffmpeg_outside=()
for run in $(seq 1 "$runs"); do
    orvel_movie="$work/press-orvel-$run.mp4"
    ffmpeg_movie="$work/press-ffmpeg-$run.mp4"
    log="$work/press-orvel-$run.log"
    coproc recording { ORVEL_DEBUG=1 exec "$driver" --press-on-input stream $(( press_length_ms / 1000 )) "$area" "$orvel_movie" 2>"$log"; }
    # shellcheck disable=SC2154 # coproc sets it
    orvel_pid=$recording_PID
    read -r ready <&"${recording[0]}"
    [ "$ready" = ready ] || { echo "The driver did not come up: $(cat "$log")" >&2; exit 1; }
    pressed=$(now_ms)
    echo press >&"${recording[1]}"
    ffmpeg_x11grab 60 "$area_size" "$area_x" "$area_y" "$ffmpeg_movie" 2>"$work/press-ffmpeg-$run.err" &
    ffmpeg_run=$!
    sleep "$(bc <<<"scale=3; ($pressed + $press_length_ms - $(now_ms)) / 1000")"
    ffmpeg_stopped=$(now_ms)
    # ffmpeg, the child of the background function, ends its movie on TERM
    # as on q.
    kill -TERM "$(pgrep -P "$ffmpeg_run" ffmpeg)"
    wait "$ffmpeg_run" || [ -s "$ffmpeg_movie" ] || { cat "$work/press-ffmpeg-$run.err" >&2; exit 1; }
    wait "$orvel_pid" || { cat "$log" >&2; exit 1; }
    requested=$(mark_in "$log" recordRequested)
    started=$(mark_in "$log" recordingStarted)
    first_frame=$(mark_in "$log" firstFrameInMovie)
    stop_requested=$(mark_in "$log" recordStopRequested)
    if [ -z "$requested" ] || [ -z "$started" ] || [ -z "$first_frame" ] || [ -z "$stop_requested" ]; then
        echo "The marks of run $run are missing: $(cat "$log")" >&2
        exit 1
    fi
    marks_to_started+=($(( started - requested )))
    marks_to_first_frame+=($(( first_frame - requested )))
    # Each movie runs from its first frame to its stop: the driver stops its
    # recording about $press_length_ms ms after it runs, the script ffmpeg's
    # that long after the press.
    orvel_outside+=($(( stop_requested - requested - $(video_length_ms "$orvel_movie") )))
    ffmpeg_outside+=($(( ffmpeg_stopped - pressed - $(video_length_ms "$ffmpeg_movie") )))
    sleep 0.5
done

# Side by side, each process's CPU counted in a subshell of its own.
( cpu_seconds webcam-orvel "$driver" --webcam stream "$seconds" "$area" "$work/webcam-orvel.mp4" ) >"$work/orvel.cpu" &
orvel_cpu_run=$!
( cpu_seconds webcam-ffmpeg ffmpeg_x11grab "$seconds" "$area_size" "$area_x" "$area_y" "$work/webcam-ffmpeg.mp4" ) >"$work/ffmpeg.cpu" &
ffmpeg_cpu_run=$!
# Orvel's threads and their nice levels, a second into its recording.
(
    sleep 1.5
    ps -L -o nice=,comm= -p "$(pgrep -n -f -- "--webcam stream $seconds")" >"$work/orvel-threads" 2>/dev/null || true
) &
threads_read=$!
wait "$orvel_cpu_run" "$ffmpeg_cpu_run" "$threads_read"
orvel_cpu=$(cat "$work/orvel.cpu")
ffmpeg_cpu=$(cat "$work/ffmpeg.cpu")
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# The camera's picture in Orvel's movie: the middle of the overlay's circle
# shows the pattern's yellow field.
circle_middle_x=$(( ${area_size%x*} - 15 - 60 ))
circle_middle_y=$(( ${area_size#*x} - 15 - 60 ))
ffmpeg -v error -y -ss 1 -i "$work/webcam-orvel.mp4" -frames:v 1 "$work/webcam-frame.png"
camera_pixel=$(convert "$work/webcam-frame.png" -format "%[fx:int(255*p{$circle_middle_x,$circle_middle_y}.r)] %[fx:int(255*p{$circle_middle_x,$circle_middle_y}.g)] %[fx:int(255*p{$circle_middle_x,$circle_middle_y}.b)]" info:)
read -r red green blue <<<"$camera_pixel"
if (( red > 200 && green > 160 && blue < 80 )); then camera_seen=yes; else camera_seen="no (the pixel is $camera_pixel)"; fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
row() {
    local name=$1
    shift
    printf '  %-44s median %5s ms  (runs: %s)\n' "$name" "$(median "$@")" "$*"
}
expected=$((seconds * 30))

echo "area:    $area on $DISPLAY; $runs press runs of 2 s, then $seconds s with the camera overlay"
echo "1. record press to the movie's first frame (goal: under 300 ms)"
row "Orvel, marks: press -> recorder running" "${marks_to_started[@]}"
row "Orvel, marks: press -> first frame to writer" "${marks_to_first_frame[@]}"
row "Orvel, movie: press -> first frame" "${orvel_outside[@]}"
row "ffmpeg, movie: start -> first frame" "${ffmpeg_outside[@]}"
echo "  ratio Orvel / ffmpeg, movie: $(ratio "$(median "${orvel_outside[@]}")" "$(median "${ffmpeg_outside[@]}")")"
echo "2. CPU with the camera overlay at 30 frames a second (goal: at most 1.3 x ffmpeg's)"
printf '  %-8s cpu %6.2f s  frames %5d of %d\n' Orvel "$orvel_cpu" "$(frames_in "$work/webcam-orvel.mp4")" "$expected"
printf '  %-8s cpu %6.2f s  frames %5d of %d\n' ffmpeg "$ffmpeg_cpu" "$(frames_in "$work/webcam-ffmpeg.mp4")" "$expected"
echo "  ratio Orvel / ffmpeg, CPU: $(ratio "$orvel_cpu" "$ffmpeg_cpu")"
echo "  ticks Orvel's frame source had no frame for: $(tail -n 1 "$work/webcam-orvel.out" | awk '{ print $NF }')"
repeated=$(grep -o "ticks: [0-9]* of them repeat" "$work/webcam-orvel.err" | awk '{ print $2 }' || true)
echo "  ticks Orvel's frame source read too late for, given the last frame again: ${repeated:-0}"
left_out=$(grep -o "The movie holds [^,]*" "$work/webcam-orvel.err" || true)
echo "  left out by Orvel's movie writer: ${left_out:-none}"
echo "  Orvel's threads below normal priority while recording: $(awk '$1 > 0' "$work/orvel-threads" | wc -l) of $(wc -l <"$work/orvel-threads") ($(awk '{ print $2 "=" $1 }' "$work/orvel-threads" | sort | uniq -c | awk '{ printf "%s%s x%s", sep, $2, $1; sep = ", " }'))"
echo "  the camera's picture in Orvel's movie: $camera_seen"
echo "load average at the end: $load_after"
