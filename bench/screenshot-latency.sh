#!/usr/bin/env bash
# Measures the road of one screenshot as the user feels it: from the
# select-area hot key to the capture overlay on screen, and from the click on
# the shutter to the image on the clipboard. The road is driven with xdotool:
# hot key, a drag of the selection's corner, a click on the shutter of the
# bottom toolbar. Then the same road through `flameshot gui` (Debian's
# flameshot) on the same X server, for comparison: the goal is a ratio to it,
# so the benchmark fails when flameshot is not installed.
#
#   bench/screenshot-latency.sh [--library] [path/to/orvel] [runs]
#
# Both programs run first on every processor this script may use, then held
# to two of them (taskset), as on a small machine: the first two, or those
# ORVEL_BENCH_TWO_PROCESSORS names ("6,7"); the desktop itself (X server,
# window manager, xdotool) keeps every processor the script may use, so
# `taskset -c 4-7 bench/screenshot-latency.sh` holds them all to those four.
# ORVEL_BENCH_SETS names the sets to run ("all", "two" or "all two", the
# default). The machine's load average is printed with each set.
#
# Orvel's times are read twice: from the latency marks of its debug log
# (ORVEL_DEBUG=1: hot key seen, each step on the way to the overlay's first
# paint, selection confirmed, image on the clipboard), and from outside as for
# flameshot. Each press that took longer than the goal is listed with its
# steps, to tell what held it up (the slowest ten). Marks and outside times
# share the wall clock, so the time from sending the key to Orvel seeing it,
# and from the first paint's start to the darkened screen, are printed too.
# Outside, bench/overlay-watch.c (built here) watches the X server
# itself: the first window as large as the screen mapped after the key, and
# the first change of a pixel the overlay darkens; it asks no program for its
# windows, which would cost each poll more than the overlay takes to show. The
# clipboard is polled with xclip. Every key and click is sent with --delay 0:
# xdotool otherwise sleeps after a click (100 ms) and between key events
# (12 ms) before it returns, and that sleep would count as the program's time.
#
# With --library the home's library holds 1,000 text-heavy screenshots
# (1920x1080, a few dozen distinct pictures, each copy made unique so the text
# index reads every one) and flameshot is not measured; the tesseract command
# is the peer instead. In each set, after the runs without reading, Orvel's
# processor time (the whole process, from /proc, so that threads that ended
# and work handed between queues count, with the text engine's worker
# processes, which read in their own processes: those running and those Orvel
# has ended and reaped) is taken over a stretch without
# reading or presses, then the popover is opened once from the tray, which
# starts the index, and over a stretch of the same length while the index
# reads, without presses, from one file stored to another: the difference is
# the reading's; the workers' resident memory while they read is printed
# beside it (it is not Orvel's). The runs without reading come after a new start. The files read are counted in the index's own file, items of
# the library's pictures only, and the tesseract command reads the same files
# on the same processors, one thread as the index's engine. Then the runs are
# made again while the index reads; its count of items must grow during them,
# or the benchmark fails. Runs default to 100, or 20 with --library;
# ORVEL_BENCH_INDEX_SECONDS sets the stretches (60 s unless set).
# Runs on a private Xvfb with openbox; ORVEL_BENCH_DISPLAY=:0 uses that X
# server instead (the screen's size must then be known to xdpyinfo).
set -euo pipefail
cd "$(dirname "$0")/.."
with_library=false
if [ "${1:-}" = --library ]; then
    with_library=true
    shift
fi
program=$(realpath "${1:-build/release/bin/orvel}")
if $with_library; then runs=${2:-20}; else runs=${2:-100}; fi

source bench/private-desktop.sh
require_built "$program"
require_tools xdotool xclip xwininfo xdpyinfo openbox display convert cc
if $with_library; then
    require_peer tesseract tesseract-ocr
    require_tools python3
else
    require_peer flameshot flameshot
fi
if $with_library; then
    private_desktop_enter "$0" --library "$program" "$runs"
else
    private_desktop_enter "$0" "$program" "$runs"
fi
private_desktop_start 1920x1080

read -r width height < <(xdpyinfo | awk '/dimensions:/ { split($2, size, "x"); print size[1], size[2] }')
overlay_size="${width}x${height}"
# Orvel's bottom toolbar, by the title it gives the window.
toolbar_name="^Orvel Capture Toolbar$"

# The watcher of the screen, fed "arm" before each key; the pixel it samples
# lies near the bottom-left corner, far from the selection, where both
# overlays darken the screen.
# shellcheck disable=SC2046 # the flags are words of their own
cc -O2 -o "$work/overlay-watch" bench/overlay-watch.c $(pkg-config --cflags --libs xcb)
coproc watcher { exec "$work/overlay-watch" 20 "$(( height - 20 ))"; }
bench_helpers+=("$watcher_PID")
# Arms the watcher; returns once it holds the pixel as it was before the key.
arm_watcher() {
    local reply
    echo arm >&"${watcher[1]}"
    read -r reply <&"${watcher[0]}"
    [ "$reply" = armed ]
}
# Prints "MAPPED PAINTED" (ms since the epoch) once the watcher saw both.
watched_overlay() {
    local what=$1 reply
    read -r -a reply <&"${watcher[0]}"
    if [ "${reply[0]}" != mapped ]; then
        echo "Gave up waiting for $what: ${reply[*]}" >&2
        return 1
    fi
    echo "${reply[1]} ${reply[3]}"
}

# The frame ("x y width height") of each visible window that xdotool search
# finds with the options given (--class CLASS, --name PATTERN).
window_frames() {
    xdotool search --onlyvisible "$@" getwindowgeometry --shell %@ 2>/dev/null |
        awk -F= '/^X=/ { x = $2 } /^Y=/ { y = $2 } /^WIDTH=/ { w = $2 } /^HEIGHT=/ { print x, y, w, $2 }'
}
# The frame of a visible window of the class and size, or nothing.
window_of_size() {
    window_frames --class "$1" | awk -v size="$2" '$3 "x" $4 == size { print; exit }'
}
toolbar_frame() {
    window_frames --name "$toolbar_name" | head -n1
}
clipboard_has_image() {
    xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx 'image/png'
}
# Gives the clipboard to xclip, holding an empty text.
clear_clipboard() {
    printf '' | xclip -selection clipboard -i
}
overlay_shown() { [ -n "$(window_of_size "$1" "$overlay_size")" ]; }
toolbar_shown() { [ -n "$(toolbar_frame)" ]; }
# Whether the bottom toolbar stands under the selection whose corner was
# dragged to ${to[@]}: 4 points under it.
toolbar_followed() {
    local frame top
    frame=$(toolbar_frame)
    [ -n "$frame" ] || return 1
    top=$(awk '{ print $2 }' <<<"$frame")
    (( top >= to[1] + 2 && top <= to[1] + 6 ))
}
overlay_gone() { ! overlay_shown "$1"; }
# drag FROM_X FROM_Y TO_X TO_Y: a press, a few steps of a hand, a release.
drag() {
    xdotool mousemove "$1" "$2"
    sleep 0.05
    xdotool mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $(( $1 + ($3 - $1) * step / 8 )) $(( $2 + ($4 - $2) * step / 8 ))
        sleep 0.02
    done
    xdotool mouseup 1
}
# The value at the given percentile (nearest rank) of the numbers.
percentile() {
    local rank=$1
    shift
    printf '%s\n' "$@" | sort -n | awk -v rank="$rank" '{ v[NR] = $1 } END { i = int(NR * rank / 100 + 0.999); print v[i < 1 ? 1 : i] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# Something to capture: a colourful picture on the root window.
convert -size "${width}x${height}" plasma:fractal -seed 7 "$work/backdrop.png" 2>/dev/null ||
    convert -size "${width}x${height}" gradient:orange-purple "$work/backdrop.png"
display -window root "$work/backdrop.png" || true

# text_picture SOURCE INDEX PICTURE: sixty lines of the source text from a
# place of its own for the index, drawn at the screen's size (ImageMagick
# reads % in the text as an escape).
text_picture() {
    local source=$1 index=$2 picture=$3 total start
    total=$(wc -l <"$source")
    start=$(( (index * 997) % (total - 60) + 1 ))
    convert -size "${width}x${height}" xc:white -font DejaVu-Sans-Mono -pointsize 14 -fill black \
        -annotate +24+28 "$(sed -n "${start},+59p" "$source" | sed 's/%/%%/g')" "$picture"
}

# The library's text pictures, one path a line: the index's items of other
# files (the captures of the runs) are not counted as its reading.
library_pictures="$work/library-pictures"

# fill_library FOLDER COUNT: COUNT screenshots of text at the screen's size,
# named and dated as Orvel names its own, one a minute back from now.
fill_library() {
    local folder=$1 count=$2 distinct=40 source="$work/library-text" makers=() index
    mkdir -p "$folder" "$work/distinct"
    # Lines of real text to draw: this program's own sources.
    find app -name '*.cpp' -print0 | sort -z | xargs -0 cat | grep -v '^\s*$' | cut -c1-150 >"$source"
    for index in $(seq 1 "$distinct"); do
        text_picture "$source" "$index" "$work/distinct/$index.png" &
        makers+=($!)
        if (( ${#makers[@]} == 4 )); then
            wait "${makers[@]}"
            makers=()
        fi
    done
    [ ${#makers[@]} -eq 0 ] || wait "${makers[@]}"
    local now taken name
    now=$(date +%s)
    for index in $(seq 1 "$count"); do
        taken=$(( now - index * 60 ))
        name="Screen Shot $(LC_ALL=C date -d "@$taken" '+%Y-%m-%d at %-I.%M.%S %p').png"
        cp "$work/distinct/$(( (index - 1) % distinct + 1 )).png" "$folder/$name"
        # Bytes after the picture's end: readers ignore them, and the text
        # index, which knows a file by its contents, sees a picture of its own.
        printf 'copy %d' "$index" >>"$folder/$name"
        touch -d "@$taken" "$folder/$name"
        echo "$folder/$name" >>"$library_pictures"
    done
}

# Opens the popover once by a click on Orvel's icon in the tray, and closes it.
open_popover() {
    local x y
    read -r x y < <(xwininfo -root -tree | awk '
        /\("panel" "trayer"\)/ { match($0, /^ */); depth = RLENGTH; inside = 1; next }
        inside { match($0, /^ */); if (RLENGTH <= depth && NF) inside = 0;
                 else if (tolower($0) ~ /orvel/ && match($0, /[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+/)) {
                     split(substr($0, RSTART, RLENGTH), part, /[x+ ]+/); print part[5] + part[1] / 2, part[6] + part[2] / 2; exit } }')
    [ -n "${y:-}" ] || { echo "No Orvel icon in the tray" >&2; return 1; }
    xdotool mousemove "$x" "$y" click 1
    sleep 2
    xdotool key Escape
    sleep 1
}

if $with_library; then
    fill_library "$XDG_PICTURES_DIR/Orvel" 1000
fi

# A fresh start opens the selection (500 x 200) around the pointer; every
# later one at the selection of the previous capture. The runs drag the
# bottom-right corner between two points, so each starts where the one before
# it left the selection.
center_x=$(( width / 2 ))
center_y=$(( height / 2 ))
corner_a=("$(( center_x + 250 ))" "$(( center_y + 100 ))")
corner_b=("$(( center_x + 290 ))" "$(( center_y + 140 ))")

log="$work/orvel.log"

# start_orvel CPUS: Orvel, held to the processors given, with its debug log.
start_orvel() {
    ORVEL_DEBUG=1 taskset -c "$1" "$program" --autostart >"$log" 2>&1 &
    orvel=$!
    bench_helpers+=("$orvel")
    wait_until "Orvel to start" grep -q 'The app has been launched' "$log" >/dev/null
}
stop_orvel() {
    kill -TERM "$orvel"
    wait "$orvel" || true
}

# The first mark of a milestone in the log lines after the given line number.
mark_after() {
    tail -n +"$(( $1 + 1 ))" "$log" | grep -o "latency $2 [0-9]*" | head -n1 | awk '{ print $3 }'
}

# The steps from the key to the overlay, in their order; each is measured
# from the key.
overlay_steps=(screenGrabStarted screenGrabDone frozenPictureReady overlayWindowShown annotationLayerShown
               bottomToolbarShown companionWindowsShown windowLevelsApplied overlayFirstPaint)
declare -A step_times
# The presses slower than the goal, each with its steps (ms from the key),
# one a line led by its time; the slowest few are printed.
slow_press_ms=150
slow_presses_shown=10
declare -A slow_presses
# Presses of Orvel's key so far: each press drags the corner back to where
# the one before took it, also across the program's restarts.
presses=0

# orvel_runs LABEL: the runs of Orvel's road; the times go into arrays named
# after the label.
orvel_runs() {
    local label=$1 run from to lines_before key_sent mapped painted copied_seen clicked
    local -n marks_overlay="${label}_overlay_marks" marks_clipboard="${label}_clipboard_marks"
    local -n seen_mapped="${label}_mapped" seen_painted="${label}_painted" seen_clipboard="${label}_clipboard"
    local -n key_reached="${label}_key_reached" paint_shown="${label}_paint_shown"
    for run in $(seq 1 "$runs"); do
        presses=$(( presses + 1 ))
        if (( presses % 2 )); then from=("${corner_a[@]}") to=("${corner_b[@]}"); else from=("${corner_b[@]}") to=("${corner_a[@]}"); fi
        clear_clipboard
        lines_before=$(wc -l <"$log")
        xdotool mousemove "$center_x" "$center_y"
        arm_watcher
        key_sent=$(now_ms)
        xdotool key --delay 0 ctrl+shift+6
        read -r mapped painted < <(watched_overlay "Orvel's overlay (run $run)")
        wait_until "the bottom toolbar (run $run)" toolbar_shown >/dev/null
        drag "${from[0]}" "${from[1]}" "${to[0]}" "${to[1]}"
        wait_until "the bottom toolbar under the dragged selection (run $run)" toolbar_followed >/dev/null
        sleep 0.3
        read -r tx ty tw th < <(toolbar_frame)
        xdotool mousemove $(( tx + tw / 2 )) $(( ty + th / 2 ))
        clicked=$(now_ms)
        xdotool click --delay 0 1
        copied_seen=$(wait_until "Orvel's image on the clipboard (run $run)" clipboard_has_image)
        wait_until "Orvel's overlay to close (run $run)" overlay_gone orvel >/dev/null

        local pressed confirmed copied step at
        pressed=$(mark_after "$lines_before" hotKeyPressed)
        confirmed=$(mark_after "$lines_before" selectionConfirmed)
        copied=$(mark_after "$lines_before" imageOnClipboard)
        at=$(mark_after "$lines_before" overlayFirstPaint)
        if [ -n "$pressed" ] && [ -n "$at" ] && [ -n "$confirmed" ] && [ -n "$copied" ]; then
            local total=$(( at - pressed )) steps_of_run=""
            marks_overlay+=("$total")
            key_reached+=($(( pressed - key_sent )))
            paint_shown+=($(( painted - at )))
            marks_clipboard+=($(( copied - confirmed )))
            for step in "${overlay_steps[@]}"; do
                at=$(mark_after "$lines_before" "$step")
                [ -n "$at" ] && step_times[$label,$step]+=" $(( at - pressed ))"
                steps_of_run+=" $step ${at:+$(( at - pressed ))}"
            done
            (( total <= slow_press_ms )) || slow_presses[$label]+="$total  run $run:$steps_of_run"$'\n'
        fi
        seen_mapped+=($(( mapped - key_sent )))
        seen_painted+=($(( painted - key_sent )))
        seen_clipboard+=($(( copied_seen - clicked )))
        sleep 0.5
    done
}

# The index file, where the text index keeps an item for each file it has
# read (a JSON array; a file it failed to read keeps an empty text, and counts
# as read too).
index_file="$XDG_DATA_HOME/orvel/ocr_menu_items_data.json"
# The longest wait for the index to store another of the library's pictures:
# at nice 19 on a busy machine a file may take minutes.
index_limit_ms=${ORVEL_BENCH_INDEX_LIMIT_MS:-600000}
# The length of the stretches over which Orvel's processor time is taken.
index_seconds=${ORVEL_BENCH_INDEX_SECONDS:-60}
clock_ticks=$(getconf CLK_TCK)

# The library's pictures the index holds an item of, one path a line, read
# from its file (which it replaces whole, so it is never seen half written).
index_read_pictures() {
    [ -f "$index_file" ] || return 0
    python3 - "$index_file" "$library_pictures" <<'PYTHON'
import json, sys, urllib.parse
with open(sys.argv[2]) as listed:
    pictures = set(listed.read().splitlines())
with open(sys.argv[1]) as index:
    for item in json.load(index):
        path = urllib.parse.unquote(urllib.parse.urlparse(item["url"]).path)
        if path in pictures:
            print(path)
PYTHON
}
index_read_count() { index_read_pictures | wc -l; }
index_file_stamp() { date -r "$index_file" +%s%N 2>/dev/null || echo none; }
# The text engine's worker processes Orvel runs now (its threads start them).
orvel_workers() { cat /proc/"$orvel"/task/*/children 2>/dev/null | tr ' ' '\n' | grep . || true; }
# Orvel's processor clock ticks so far, user and system, of every thread it
# has had, the ended ones too, and of its text engine's worker processes: the
# ended ones (Orvel reaps each, which adds its time to Orvel's children's
# time) and those running now.
orvel_ticks() {
    local worker running=0
    for worker in $(orvel_workers); do
        running=$(( running + $(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' /proc/"$worker"/stat 2>/dev/null || echo 0) ))
    done
    awk -v running="$running" '{ sub(/^.*\) /, ""); print $12 + $13 + $14 + $15 + running }' /proc/"$orvel"/stat
}
# Orvel's threads and its workers, each as "thread ticks policy nice disk"
# (a worker's "thread" is worker-PID).
orvel_threads() {
    local stat thread worker
    for stat in /proc/"$orvel"/task/*/stat $(orvel_workers | sed 's|.*|/proc/&/stat|'); do
        thread=${stat%/stat}
        thread=${thread##*/}
        worker=$( [[ $stat == */task/* ]] || echo worker-)
        awk -v thread="$worker$thread" -v io="$(ionice -p "$thread" 2>/dev/null | cut -d: -f1)" '{
            sub(/^.*\) /, ""); policy = $39 == 5 ? "SCHED_IDLE" : $39 == 0 ? "SCHED_OTHER" : "policy-" $39
            print thread, $12 + $13, policy, $17, io }' "$stat" 2>/dev/null || true
    done
}
# The resident memory of each worker now, as "worker PID: N MiB" lines.
worker_memory() {
    local worker
    for worker in $(orvel_workers); do
        awk -v worker="$worker" '/^VmRSS:/ { printf "worker %s: %.1f MiB\n", worker, $2 / 1024 }' \
            /proc/"$worker"/status 2>/dev/null || true
    done
}
# await_index_item COUNT: waits until the index file holds more than COUNT of
# the library's pictures, and sets index_count to their number, index_ticks
# to Orvel's ticks and index_ms to the time when the file changed; ends the
# benchmark when the index reads nothing in $index_limit_ms.
await_index_item() {
    local count=$1 started stamp seen ticks at
    started=$(now_ms)
    stamp=$(index_file_stamp)
    index_count=$(index_read_count)
    until (( index_count > count )); do
        seen=$(index_file_stamp)
        if [ "$seen" != "$stamp" ]; then
            ticks=$(orvel_ticks)
            at=$(now_ms)
            stamp=$seen
            index_count=$(index_read_count)
            (( index_count > count )) && { index_ticks=$ticks; index_ms=$at; return 0; }
        fi
        if (( $(now_ms) - started > index_limit_ms )); then
            echo "FAILED: the text index stored none of the library's pictures in $(( index_limit_ms / 1000 )) s ($count stored)" >&2
            exit 1
        fi
        sleep 0.05
    done
    index_ticks=$(orvel_ticks)
    index_ms=$(now_ms)
}
# index_idle_stretch: Orvel's processor ticks a second while it neither reads
# nor captures, over $index_seconds.
index_idle_stretch() {
    local ticks count
    count=$(index_read_count)
    ticks=$(orvel_ticks)
    sleep "$index_seconds"
    if (( $(index_read_count) != count )); then
        echo "FAILED: the text index read before the popover opened, so Orvel's time without reading is not known" >&2
        exit 1
    fi
    index_idle_rate=$(awk -v ticks="$(( $(orvel_ticks) - ticks ))" -v seconds="$index_seconds" 'BEGIN { print ticks / seconds }')
}
# index_reading_stretch: from one of the library's pictures stored to
# another at least $index_seconds later, without presses: Orvel's ticks, the
# files read, the pictures read (in $work/index-stretch) and its threads'
# ticks at both ends.
index_reading_stretch() {
    local first_count first_ticks first_ms
    index_read_pictures | sort >"$work/index-before"
    await_index_item "$(wc -l <"$work/index-before")"
    first_count=$index_count first_ticks=$index_ticks first_ms=$index_ms
    index_read_pictures | sort >"$work/index-before"
    orvel_threads >"$work/threads-before"
    sleep "$index_seconds"
    worker_memory >"$work/worker-memory"
    await_index_item "$(index_read_count)"
    orvel_threads >"$work/threads-after"
    index_read_pictures | sort | comm -13 "$work/index-before" - >"$work/index-stretch"
    index_stretch_files=$(( index_count - first_count ))
    index_stretch_ticks=$(( index_ticks - first_ticks ))
    index_stretch_ms=$(( index_ms - first_ms ))
    index_stretch_load=$(load_average)
}
# Orvel's threads that ran during the reading stretch, busiest first, as
# "THREAD: SECONDS s, POLICY, nice N, disk CLASS".
index_stretch_threads() {
    awk -v hz="$clock_ticks" 'NR == FNR { before[$1] = $2; next }
        { used = ($2 - before[$1]) / hz; if (used >= 0.05) printf "%.2f %s %s %s %s\n", used, $1, $3, $4, $5 }' \
        "$work/threads-before" "$work/threads-after" | sort -rn |
        awk '{ printf "%s%s: %s s, %s, nice %s, disk %s\n", ($2 ~ /^worker/ ? "" : "thread "), $2, $1, $3, $4, $5 }'
}
# tesseract_cpu_seconds CPUS FILES...: the tesseract command's processor time
# (user and system) on the files, one process a file, held to the processors
# and to one thread as the index's engine is.
tesseract_cpu_seconds() {
    local cpus=$1
    shift
    taskset -c "$cpus" /usr/bin/time -f '%U %S' -o "$work/tesseract-time" bash -c '
        for file in "$@"; do OMP_THREAD_LIMIT=1 tesseract "$file" - >/dev/null 2>&1 || exit 1; done' \
        tesseract-runs "$@" || { echo "FAILED: tesseract failed on the library's pictures" >&2; exit 1; }
    awk '{ printf "%.2f", $1 + $2 }' "$work/tesseract-time"
}
# The most files the tesseract command reads for comparison: the distinct
# pictures of the library occur once each among any 40 in a row.
tesseract_sample=40

# new_figures LABEL: empty arrays for a label's times.
new_figures() {
    local figure
    for figure in overlay_marks clipboard_marks mapped painted clipboard key_reached paint_shown; do
        declare -ga "${1}_${figure}=()"
    done
}

mkdir -p "$XDG_CONFIG_HOME/flameshot"
cat >"$XDG_CONFIG_HOME/flameshot/flameshot.ini" <<'INI'
[General]
showHelp=false
showStartupLaunchMessage=false
showDesktopNotification=false
disabledTrayIcon=true
checkForUpdates=false
startupLaunch=false
showSidePanelButton=false
INI

# flameshot_runs LABEL CPUS: the same road through `flameshot gui`, held to
# the processors given; its daemon is started once, as a user's session
# would, and `flameshot gui` then asks it for a capture, the way a hot key
# bound to it does.
flameshot_runs() {
    local label=$1 cpus=$2 run daemon command_sent mapped painted clicked copied_seen
    local -n mapped_ms="${label}_mapped" painted_ms="${label}_painted" copied_ms="${label}_clipboard"
    taskset -c "$cpus" flameshot >>"$work/flameshot.log" 2>&1 &
    daemon=$!
    bench_helpers+=("$daemon")
    sleep 2
    for run in $(seq 1 "$runs"); do
        clear_clipboard
        arm_watcher
        command_sent=$(now_ms)
        taskset -c "$cpus" flameshot gui >>"$work/flameshot.log" 2>&1 &
        read -r mapped painted < <(watched_overlay "flameshot's overlay (run $run)")
        sleep 0.3
        drag $(( center_x - 250 )) $(( center_y - 100 )) "${corner_b[0]}" "${corner_b[1]}"
        sleep 0.3
        clicked=$(now_ms)
        # Copy: flameshot's shortcut for the image onto the clipboard.
        xdotool key --delay 0 ctrl+c
        copied_seen=$(wait_until "flameshot's image on the clipboard (run $run)" clipboard_has_image)
        wait_until "flameshot's overlay to close (run $run)" overlay_gone flameshot >/dev/null
        mapped_ms+=($(( mapped - command_sent )))
        painted_ms+=($(( painted - command_sent )))
        copied_ms+=($(( copied_seen - clicked )))
        sleep 0.5
    done
    kill -TERM "$daemon"
    wait "$daemon" || true
}

# row NAME TIMES...: best, median, 90th percentile and worst.
row() {
    local name=$1
    shift
    if [ $# -eq 0 ]; then
        printf '  %-40s %s\n' "$name" "none"
        return
    fi
    printf '  %-40s best %5s  median %5s  p90 %5s  worst %5s ms\n' "$name" "$(percentile 0 "$@")" "$(median "$@")" \
        "$(percentile 90 "$@")" "$(percentile 100 "$@")"
}
each() { [ $# -gt 0 ] && echo "$*" || echo "none"; }
# steps LABEL: the times of each step after the key.
steps() {
    local step
    for step in "${overlay_steps[@]}"; do
        # shellcheck disable=SC2086
        row "key -> $step" ${step_times[$1,$step]:-}
    done
}
# slow_presses_of LABEL: the slowest presses over the goal, with their steps.
slow_presses_of() {
    local presses_over
    presses_over=$(printf '%s' "${slow_presses[$1]:-}" | grep -c . || true)
    echo "Orvel, presses over $slow_press_ms ms (latency marks): $presses_over of $runs; the slowest, each step from the key:"
    printf '%s' "${slow_presses[$1]:-}" | sort -rn | head -n "$slow_presses_shown" | cut -d' ' -f2-
}
# verdict FIGURE GOAL: whether the figure is at most the goal.
verdict() { awk -v figure="$1" -v goal="$2" 'BEGIN { print (figure ~ /^[0-9.]+$/ && figure + 0 <= goal + 0) ? "met" : "MISSED" }'; }

# report NAME CPUS LOAD_BEFORE LOAD_AFTER: the figures of one set of processors.
report() {
    local name=$1 cpus=$2
    local -n orvel_marks="orvel_${name}_overlay_marks" orvel_mapped="orvel_${name}_mapped"
    local -n orvel_painted="orvel_${name}_painted" orvel_clipboard_marks="orvel_${name}_clipboard_marks"
    local -n orvel_clipboard="orvel_${name}_clipboard"
    local -n orvel_key_reached="orvel_${name}_key_reached" orvel_paint_shown="orvel_${name}_paint_shown"
    echo
    echo "== Orvel and flameshot on processors $cpus ($runs presses each); load average $3 before, $4 after"
    echo "Orvel, key to overlay:"
    row "latency marks (key -> first paint)" "${orvel_marks[@]}"
    row "outside: overlay mapped" "${orvel_mapped[@]}"
    row "outside: screen darkened" "${orvel_painted[@]}"
    echo "Orvel, before and after the marks (the key sent by xdotool, the screen darkened, both seen outside):"
    row "key sent -> Orvel sees it" "${orvel_key_reached[@]}"
    row "first paint begun -> screen darkened" "${orvel_paint_shown[@]}"
    echo "Orvel, each step of the marks:"
    steps "orvel_$name"
    slow_presses_of "orvel_$name"
    echo "Orvel, click to clipboard:"
    row "latency marks" "${orvel_clipboard_marks[@]}"
    row "outside" "${orvel_clipboard[@]}"
    local orvel_p90
    orvel_p90=$(percentile 90 "${orvel_painted[@]}")
    echo "goal, screen darkened within 150 ms at the 90th percentile: $orvel_p90 ms, $(verdict "$orvel_p90" 150)"
    if ! $with_library; then
        local -n peer_mapped="flameshot_${name}_mapped" peer_painted="flameshot_${name}_painted"
        local -n peer_clipboard="flameshot_${name}_clipboard"
        echo "flameshot $flameshot_version, command to overlay (outside): its daemon started once on these processors,"
        echo "then \`flameshot gui\` for each of ${#peer_painted[@]} presses, each the same drag and its copy key:"
        row "overlay mapped" "${peer_mapped[@]}"
        row "screen darkened" "${peer_painted[@]}"
        row "click to clipboard" "${peer_clipboard[@]}"
        local ratio_painted
        ratio_painted=$(ratio "$orvel_p90" "$(percentile 90 "${peer_painted[@]}")")
        echo "p90 ratio Orvel / flameshot, screen darkened: $ratio_painted (goal: at most 0.6, $(verdict "$ratio_painted" 0.6))"
        echo "p90 ratio Orvel / flameshot, overlay mapped:  $(ratio "$(percentile 90 "${orvel_mapped[@]}")" "$(percentile 90 "${peer_mapped[@]}")")"
    else
        local -n indexing_marks="indexing_${name}_overlay_marks" indexing_mapped="indexing_${name}_mapped"
        local -n indexing_painted="indexing_${name}_painted"
        echo "Orvel while the text index reads 1,000 screenshots, key to overlay:"
        row "latency marks (key -> first paint)" "${indexing_marks[@]}"
        row "outside: overlay mapped" "${indexing_mapped[@]}"
        row "outside: screen darkened" "${indexing_painted[@]}"
        echo "text index during these runs: $index_runs_before of the library's pictures stored before, $index_runs_after after"
        if (( index_runs_after <= index_runs_before )); then
            echo "FAILED: the text index read none of the library's pictures during these runs, so they do not show its cost"
            overlap_failed=true
        fi
        index_cost "$cpus"
        echo "Orvel while indexing, each step of the marks:"
        steps "indexing_$name"
        local figure without with
        for figure in overlay_marks painted; do
            without="orvel_${name}_${figure}[@]" with="indexing_${name}_${figure}[@]"
            echo "indexing / idle, $figure: median $(ratio "$(median "${!with}")" "$(median "${!without}")"), p90 $(ratio "$(percentile 90 "${!with}")" "$(percentile 90 "${!without}")") (goal: within 1.2)"
        done
    fi
    echo "each run (ms):"
    echo "  Orvel marks, overlay:      $(each "${orvel_marks[@]}")"
    echo "  Orvel outside, darkened:   $(each "${orvel_painted[@]}")"
    echo "  Orvel marks, clipboard:    $(each "${orvel_clipboard_marks[@]}")"
    if ! $with_library; then
        echo "  flameshot, darkened:       $(each "${peer_painted[@]}")"
    else
        echo "  indexing, marks overlay:   $(each "${indexing_marks[@]}")"
        echo "  indexing, darkened:        $(each "${indexing_painted[@]}")"
    fi
}

# index_cost CPUS: what the text index's reading cost, over the reading
# stretch without presses, beside the tesseract command on the same files,
# held to the same processors.
index_cost() {
    local cpus=$1 stretch_s idle_ticks reading_ticks files
    stretch_s=$(awk -v ms="$index_stretch_ms" 'BEGIN { printf "%.1f", ms / 1000 }')
    idle_ticks=$(awk -v rate="$index_idle_rate" -v s="$stretch_s" 'BEGIN { printf "%.0f", rate * s }')
    reading_ticks=$(( index_stretch_ticks - idle_ticks ))
    echo "text index alone, no presses: Orvel's processor time over $stretch_s s of reading," \
        "$(seconds_of "$index_stretch_ticks") s; over as long without reading, $(seconds_of "$idle_ticks") s" \
        "(taken over $index_seconds s before the popover opened); load average $index_stretch_load at its end"
    echo "Orvel's threads and text engine workers that ran during the reading:"
    index_stretch_threads | sed 's/^/  /'
    echo "the workers' resident memory while they read (apart from Orvel's own):"
    sed 's/^/  /' "$work/worker-memory"
    echo "text index processor time: $(seconds_of "$reading_ticks") s for $index_stretch_files of the library's pictures," \
        "$(ratio "$(seconds_of "$reading_ticks")" "$index_stretch_files") s a file"
    mapfile -t files < <(head -n "$tesseract_sample" "$work/index-stretch")
    local tesseract_cpu
    tesseract_cpu=$(tesseract_cpu_seconds "$cpus" "${files[@]}")
    echo "tesseract command, the first ${#files[@]} of those files, one process a file and one thread: $tesseract_cpu s," \
        "$(ratio "$tesseract_cpu" "${#files[@]}") s a file"
    echo "index / tesseract, processor time a file:" \
        "$(ratio "$(ratio "$(seconds_of "$reading_ticks")" "$index_stretch_files")" "$(ratio "$tesseract_cpu" "${#files[@]}")")"
}
seconds_of() { awk -v ticks="$1" -v hz="$clock_ticks" 'BEGIN { printf "%.2f", ticks / hz }'; }

# measure_on CPUS NAME: Orvel's runs, then flameshot's (or, with the
# library, Orvel's while the text index reads it), held to the processors.
measure_on() {
    local cpus=$1 name=$2 load_before
    load_before=$(load_average)
    new_figures "orvel_$name"
    new_figures "indexing_$name"
    new_figures "flameshot_$name"
    start_orvel "$cpus"
    if $with_library; then
        # The index starts when the popover first opens, so the runs without
        # it come from a start of their own, after the runs while it reads.
        # The stretch without reading comes a few seconds after the start has
        # settled, with no capture yet, as the stretch while it reads has none.
        sleep 10
        index_idle_stretch
        open_popover
        index_reading_stretch
        index_runs_before=$(index_read_count)
        orvel_runs "indexing_$name"
        index_runs_after=$(index_read_count)
        stop_orvel
        start_orvel "$cpus"
    fi
    orvel_runs "orvel_$name"
    stop_orvel
    if ! $with_library; then
        flameshot_runs "flameshot_$name" "$cpus"
    fi
    report "$name" "$cpus" "$load_before" "$(load_average)"
}

if ! $with_library; then
    flameshot_version=$(flameshot --version 2>/dev/null | grep -o 'v[0-9][0-9.]*' | head -n1 || true)
fi
echo "program: $program"
echo "screen:  $overlay_size on $DISPLAY"
echo "goal:    overlay within 150 ms of the key at the 90th percentile, and at most 0.6 times flameshot's;"
echo "         image on the clipboard within 100 ms of the click"
overlap_failed=false
for processor_set in ${ORVEL_BENCH_SETS:-all two}; do
    case $processor_set in
        all) measure_on "$(usable_cpus | paste -sd,)" all ;;
        two) measure_on "${ORVEL_BENCH_TWO_PROCESSORS:-$(usable_cpus | head -n2 | paste -sd,)}" two ;;
        *) echo "ORVEL_BENCH_SETS: no set \"$processor_set\" (all, two)" >&2; exit 1 ;;
    esac
done
if $overlap_failed; then
    echo "FAILED: in a set the text index read nothing while the overlay was measured" >&2
    exit 1
fi
