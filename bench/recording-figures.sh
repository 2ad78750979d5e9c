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
# The processor time of each of its threads, by name, is left in
# $work/NAME.threads (see thread_seconds).
cpu_seconds() {
    local name=$1 before after shell=$BASHPID pid
    shift
    before=$(awk '{ print $16 + $17 }' "/proc/$shell/stat")
    "$@" >"$work/$name.out" 2>"$work/$name.err" &
    pid=$!
    watch_threads "$pid" "$work/$name.threads" &
    wait "$pid" || { cat "$work/$name.err" >&2; exit 1; }
    after=$(awk '{ print $16 + $17 }' "/proc/$shell/stat")
    echo "scale=2; ($after - $before) / $(getconf CLK_TCK)" | bc
}

# watch_threads PID FILE: while the process runs, keeps in FILE the user +
# system ticks of each of its threads and of its children's (a shell function
# runs its program as one) so far, one "ticks name" line each; a thread that
# ended keeps its last figure, read at most 0.2 s before its end.
watch_threads() {
    local pid=$1 file=$2 task
    declare -A ticks
    while [ -d "/proc/$pid/task" ]; do
        for task in /proc/"$pid"/task/* $(pgrep -P "$pid" | sed 's|.*|/proc/&/task/*|'); do
            local stat comm
            stat=$(cat "$task/stat" 2>/dev/null) || continue
            comm=$(cat "$task/comm" 2>/dev/null) || continue
            # The fields after the name, which ends at the last ")".
            stat=${stat##*) }
            ticks["${task##*/} $comm"]=$(echo "$stat" | awk '{ print $12 + $13 }')
        done
        for task in "${!ticks[@]}"; do echo "${ticks[$task]} ${task#* }"; done >"$file.new"
        mv "$file.new" "$file"
        sleep 0.2
    done
}

# thread_seconds NAME: the processor seconds of the run's threads, summed by
# thread name, the busiest first.
thread_seconds() {
    awk -v tck="$(getconf CLK_TCK)" '{ name = $2; for (i = 3; i <= NF; i++) name = name " " $i; sum[name] += $1 }
        END { for (name in sum) printf "%.2f %s\n", sum[name] / tck, name }' "$work/$1.threads" \
        | sort -rn | awk '{ printf "%s%s %s s", sep, $2, $1; sep = ", " } END { print "" }'
}

# The video frames in a movie.
frames_in() {
    ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$1"
}
