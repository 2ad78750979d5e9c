#!/usr/bin/env bash
# Measures, from outside, how soon the popover shows the library: a click on
# Orvel's tray icon until the popover's rows are painted and until the
# pictures of the rows in sight are painted, for the first opening after the
# start and for a second one; then a word typed into its search until the
# results, with their pictures, are painted.
#
# Orvel starts signed in (its account key in the file it keeps when no
# keyring answers, the cloud service's stand-in orvel-bench-cloud on the
# loopback interface) over a library of distinct captures made before the
# start, each a 1920 x 1080 colour chart with its number written on it, each a
# minute older than the next; the text index already holds their text, as
# after an earlier run, so that the search finds them and no reading runs
# meanwhile. The search types "capture 5": its results (capture 599, 598 ...
# at 1,000) are far down the list, so none of their pictures was shown yet.
#
# Each library is measured in two cases, each from a new start of Orvel:
# - cold: the desktop's thumbnail cache ($XDG_CACHE_HOME/thumbnails) empty,
#   so every picture is decoded from its capture;
# - warm: the cache as the cold start left it, as on a user's desktop where
#   earlier openings (or the saving of Orvel's own captures) wrote it.
# The goal (200 ms to the pictures in sight, 100 ms for the search at 1,000
# captures) is on the warm case: the cold one happens once per capture.
#
# The clicks and keys go through XTest from a small X client of ours
# (bench/popover-watch.c, built here), which reads the screen's pixels of the
# popover's list every 2 ms: rows count as painted when the list shows its
# tiles (the empty tile's colour or a picture's), the pictures as painted at
# the list's last change before it stays the same for 2 s (the pictures
# are vivid charts, the program's own look grey; the share of vivid pixels
# at the end is printed as a check). Runs on a private Xvfb with openbox and
# trayer, with a fresh home; the load average is printed with each figure.
#
#   bench/popover-latency.sh [path/to/orvel] [runs]
#
# ORVEL_BENCH_LIBRARIES lists the library sizes ("1000 10000" unless set);
# ORVEL_BENCH_CAPTURE_SIZE the captures' size (1920x1080). With
# ORVEL_BENCH_SHOTS set to a folder, a screenshot of each opening and search
# is kept there. With ORVEL_BENCH_AT_START set to a command, it is run with
# the library's size, the case and Orvel's process id once Orvel idles after
# its start, just before the first click, and the script goes on once it
# returns: to start a profiler in the background for the openings.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/bin/orvel}")
runs=${2:-3}
libraries=${ORVEL_BENCH_LIBRARIES:-1000 10000}
capture_size=${ORVEL_BENCH_CAPTURE_SIZE:-1920x1080}
search_word="capture 5"
# The list's top below the popover's: its border and the content's listTop.
list_top=121
settle_ms=2000
cloud=$(dirname "$(dirname "$program")")/bench/orvel-bench-cloud

source bench/private-desktop.sh
require_built "$program"
require_built "$cloud" orvel-bench-cloud
require_tools xdotool xwininfo ffmpeg python3 cc pkg-config
trap 'echo "Stopped at line $LINENO" >&2' ERR
private_desktop_enter "$0" "$program" "$runs"
private_desktop_start 1920x1080
# The X server's own root pattern is left as it is: black and white, nothing
# vivid where the popover comes.

# shellcheck disable=SC2046 # the flags are words of their own
cc -O2 -o "$work/popover-watch" bench/popover-watch.c $(pkg-config --cflags --libs xcb xcb-xtest xcb-keysyms)
coproc watcher { exec "$work/popover-watch" "$list_top" "$settle_ms"; }
bench_helpers+=("$watcher_PID")
# ask COMMAND: the watcher's answer to the command.
ask() {
    local answer
    echo "$1" >&"${watcher[1]}"
    read -r answer <&"${watcher[0]}"
    echo "$answer"
}

popover_frame() {
    xdotool search --onlyvisible --name '^Orvel$' getwindowgeometry --shell %@ 2>/dev/null |
        awk -F= '/^X=/ { x = $2 } /^Y=/ { y = $2 } /^WIDTH=/ { w = $2 }
                 /^HEIGHT=/ { if (w >= 340 && $2 >= 500 && $2 < 620) { print x, y, w, $2; exit } }'
}
popover_gone() { [ -z "$(popover_frame)" ]; }
keep_shot() { [ -z "${ORVEL_BENCH_SHOTS:-}" ] || import -window root "$ORVEL_BENCH_SHOTS/$1.png" 2>/dev/null || true; }

# The cloud service's stand-in.
"$cloud" >"$work/cloud" &
bench_helpers+=($!)
wait_until "the cloud service's stand-in" test -s "$work/cloud" >/dev/null
cloud_url=$(head -n1 "$work/cloud")
library="$XDG_PICTURES_DIR/Orvel"
internal="$XDG_DATA_HOME/orvel"

# make_library COUNT: COUNT distinct captures, the text index holding their text,
# and the account key, in a home where Orvel has run before.
make_library() {
    rm -rf "$library" "$internal" "$XDG_CACHE_HOME/thumbnails"
    mkdir -p "$library" "$internal"
    chmod 700 "$internal"
    ffmpeg -loglevel error -f lavfi -i "testsrc2=size=$capture_size:rate=1" -frames:v "$1" -start_number 1 \
        -vf "drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf:text='Capture %{eif\:n+1\:d} of the library':fontsize=60:fontcolor=black:box=1:boxcolor=white:x=60:y=300" \
        "$library/Capture %d.png"
    python3 - "$library" "$1" "$internal/ocr_menu_items_data.json" <<'LIBRARY'
import hashlib, json, os, sys, time, urllib.parse
folder, count, index = sys.argv[1], int(sys.argv[2]), sys.argv[3]
now = time.time()
items = []
for capture in range(1, count + 1):
    path = os.path.join(folder, f"Capture {capture}.png")
    moment = now - 60 * (count - capture + 1)
    os.utime(path, (moment, moment))
    with open(path, "rb") as picture:
        digest = hashlib.md5(picture.read()).hexdigest()
    items.append({"id": digest, "url": "file://" + urllib.parse.quote(path),
                  "recognizedText": f"Capture {capture} of the library"})
with open(index, "w") as out:
    json.dump(items, out)
LIBRARY
    printf bench >"$internal/access_token"
    chmod 600 "$internal/access_token"
}

# Figures: "library case step" -> the times, one a run.
declare -A figures
declare -A loads
record() { figures[$1]="${figures[$1]:-} $2"; }

# session COUNT CASE RUN: one start of Orvel, two openings and a search.
session() {
    local count=$1 kind=$2 run=$3 answer clicked mapped rows settled vivid empty typed changed x y _
    ORVEL_DEBUG=1 ORVEL_BASE_API_URL="$cloud_url" ORVEL_CONTENT_HOST="$cloud_url" \
        "$program" --autostart >"$work/orvel-$count-$kind-$run.log" 2>&1 &
    local orvel=$!
    bench_helpers+=("$orvel")
    wait_until "Orvel's icon in the tray" tray_holds_icon >/dev/null
    # A person clicks a few seconds after the start, once the library is listed.
    sleep 3
    read -r icon_x icon_y < <(tray_icon_centre)
    [ -z "${ORVEL_BENCH_AT_START:-}" ] || $ORVEL_BENCH_AT_START "$count" "$kind" "$orvel"
    loads["$count $kind"]="${loads["$count $kind"]:-} $(cut -d' ' -f1 /proc/loadavg)"
    for opening in first second; do
        answer=$(ask "click $icon_x $icon_y")
        read -r _ _ clicked _ mapped _ rows _ settled _ vivid _ empty <<<"$answer" ||
            { echo "The $opening opening was not seen: $answer" >&2; exit 1; }
        (( vivid >= 300 )) || echo "warning: the $opening opening ($count, $kind, run $run) shows few pictures: $answer" >&2
        record "$count $kind $opening-mapped" $(( mapped - clicked ))
        record "$count $kind $opening-rows" $(( rows - clicked ))
        record "$count $kind $opening-pictures" $(( settled - clicked ))
        keep_shot "$count-$kind-$run-$opening"
        if [ "$opening" = first ]; then
            xdotool key --delay 0 Escape
            wait_until "the popover to close" popover_gone >/dev/null
            sleep 1
        fi
    done
    read -r x y _ < <(popover_frame)
    xdotool mousemove $(( x + 220 )) $(( y + 90 )) click --delay 0 1
    sleep 0.5
    answer=$(ask "type $search_word")
    read -r _ typed _ changed _ settled _ vivid _ empty <<<"$answer" ||
        { echo "The search was not seen: $answer" >&2; exit 1; }
    (( changed > 0 )) || { echo "The search changed nothing in the list: $answer" >&2; exit 1; }
    record "$count $kind search-changed" $(( changed - typed ))
    record "$count $kind search-pictures" $(( settled - typed ))
    keep_shot "$count-$kind-$run-search"
    kill -TERM "$orvel"
    wait "$orvel" || true
}

for count in $libraries; do
    make_library "$count"
    for run in $(seq 1 "$runs"); do
        rm -rf "$XDG_CACHE_HOME/thumbnails"
        session "$count" cold "$run"
        session "$count" warm "$run"
    done
done

echo "program:  $program"
echo "captures: $capture_size each; search: \"$search_word\"; times in ms from the click (the first key), each run, median"
echo "goal:     the pictures in sight at 200 ms, the search's at 100 ms, at 1,000 captures, warm"
for count in $libraries; do
    for kind in cold warm; do
        echo "$count captures, $kind (load $(echo "${loads["$count $kind"]}" | tr ' ' '\n' | sort -n | sed -n '2p;$p' | paste -sd-)):"
        for step in first-mapped first-rows first-pictures second-mapped second-rows second-pictures search-changed search-pictures; do
            # shellcheck disable=SC2086 # one figure a word
            printf '  %-16s %-28s median %5s\n' "$step" "${figures["$count $kind $step"]}" \
                "$(median ${figures["$count $kind $step"]})"
        done
    done
done
