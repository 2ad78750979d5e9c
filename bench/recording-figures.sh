# shellcheck shell=bash
# Sourced by the recording benchmarks after private-desktop.sh, which sets
# $work: the peer recording by the ffmpeg program and the figures both
# scripts take of a recording.
# shellcheck disable=SC2154

# ffmpeg_x11grab SECONDS WIDTHxHEIGHT X Y MOVIE: ffmpeg's own x11grab of the
# area at 30 frames a second, with the encoder settings of Orvel's best
# quality.
ffmpeg_x11grab() {
    ffmpeg -v error -y -f x11grab -framerate 30 -video_size "$2" -i "$DISPLAY+$3,$4" \
        -t "$1" -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p "$5"
}

# cpu_seconds NAME COMMAND...: runs it, its output in $work/NAME.out and
# NAME.err; prints its user + system seconds. Read from this (sub)shell's own
# counters of the children it waited for, so two can run side by side, each
# in a subshell of its own.
cpu_seconds() {
    local name=$1 before after shell=$BASHPID
    shift
    before=$(awk '{ print $16 + $17 }' "/proc/$shell/stat")
    "$@" >"$work/$name.out" 2>"$work/$name.err" || { cat "$work/$name.err" >&2; exit 1; }
    after=$(awk '{ print $16 + $17 }' "/proc/$shell/stat")
    echo "scale=2; ($after - $before) / $(getconf CLK_TCK)" | bc
}

# The video frames in a movie.
frames_in() {
    ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$1"
}
