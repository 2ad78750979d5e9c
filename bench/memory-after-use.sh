#!/usr/bin/env bash
# Measures whether Orvel's resident memory comes back after use, in a library
# of 1,000 captures: the resident size once it idles after its start; after
# 50 screenshots in a row and a pause; after 150 more (200) and a pause, which
# should be no more than after 50; after the popover was opened over the
# 1,000 captures, closed and a pause; and after a 60 s recording and a GIF
# recording, each ended and a pause. Goal: each later figure within 1.2 times
# the idle one, and no growth from 50 screenshots to 200. Checks meanwhile
# that nothing was lost: every screenshot a readable picture in the library
# folder, the movie and the GIF there, no staging files beside them and no
# temporary files left.
#
# The library holds 800 older captures before the start, each a picture of
# its own with a line of text (distinct files, as a user's library is: the
# list makes a thumbnail and the text index reads each), so the 200
# screenshots make 1,000; ORVEL_BENCH_LIBRARY sets that total (10000, 50000). Each screenshot takes the road
# of the select-area hot key: the key, the overlay at the latest selection, a
# click on the shutter of the bottom toolbar, which saves the picture in the
# library (and copies it), the overlay gone. The recordings take the same key,
# then V (video) or G (GIF) and Return, and end with the stop hot key; the GIF
# is converted from its recording when it ends. The tutorial's card that
# the GIF's recording brings up is closed, as the user who read it does. The
# pause (40 s unless given)
# is longer than the 30 s after which idle text engines end, the screen
# reading of a closed scene lets go of its memory and a hidden popover drops
# its thumbnails. Orvel starts signed out, as after an installation; at the
# popover's step the user signs in from the popover (its sign-in button opens
# the browser, which hands the account key back, here at once) against the
# cloud service's stand-in on the loopback interface (orvel-bench-cloud,
# built beside the other drivers), and the popover then shows the list: it
# is scrolled down with the wheel and back, and searched for a word of the
# captures' text. The popover shows the library, whose text index then reads
# the new captures, and the recordings give it their frames to read: each
# pause after those starts once the index has no reading
# left (its debug log says so; fifteen minutes at most: its engine reads at
# the lowest priority, in a process of its own, and a busy machine gives it
# little), so that the index's engine has ended too. Runs on a private Xvfb
# with openbox and trayer, with a fresh home. Beside each resident size it prints its anonymous part (the
# heap, stacks and the pages that relocation wrote: what the program holds)
# and its file-backed part (library code and data read from files, which the
# kernel can drop and read again); the goal is on the resident size. The
# load average is printed at each step. The text index reads in worker
# processes of Orvel's own: their resident memory while they read, at the
# popover's step, is printed apart, and Orvel's figures stay its own process's.
#
#   bench/memory-after-use.sh [path/to/orvel] [pause seconds]
#
# With ORVEL_BENCH_STEPS=popover only the idle figure and the popover's steps
# are taken, the library made whole before the start: for the popover over
# larger libraries, Orvel signed in from the start. With ORVEL_BENCH_INDEX=built the text index holds the
# older captures' text from the start, as after an earlier run, instead of
# reading them during this one. With ORVEL_BENCH_SMAPS set to a folder, the process's /proc smaps at each
# step are kept there (idle, after-50, after-200, popover-opened,
# popover-search, popover, after-popover, after-recordings), to tell which mappings hold what. With ORVEL_BENCH_AT_STEP
# set to a command, it is run after each step's figures are read, with the
# step's name and Orvel's process id, and the script goes on once it ends: to
# attach heaptrack at one step and stop it at a later one, or to read the
# allocator's report through gdb. With ORVEL_BENCH_SCROLL=end the popover's
# list is also scrolled with the wheel from its top to its end, at 100 notches
# a second, before the popover's figure: it then prints the peak resident size
# (the process's high-water mark), the processor time Orvel spent while the
# list scrolled against the scroll's length, and the time a capture passed.
# With ORVEL_BENCH_THUMBNAILS=filled the desktop's thumbnail cache holds the
# older captures' large thumbnails from the start, as on a desktop whose file
# manager or an earlier run made them. With ORVEL_BENCH_CAPTURES=pages each
# older capture is a 1920 x 1080 page of text (70 lines) instead of a
# 640 x 360 picture with one line, and the built index holds its 70 lines, as
# the library of a user who captures documents and web pages: about 35 MB of
# text index at 10,000 captures. The popover's memory is taken 3 s after it
# opened (before the list is browsed), after the search, and once browsed;
# the peak resident size (the process's high-water mark since its start) is
# printed as the popover closes.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/bin/orvel}")
pause=${2:-40}
whole_run=1
first_captures=50
captures=200
if [ "${ORVEL_BENCH_STEPS:-all}" = popover ]; then
    whole_run=0 first_captures=0 captures=0
fi
older_captures=$(( ${ORVEL_BENCH_LIBRARY:-1000} - captures ))
recording_seconds=60
gif_seconds=10
# The longest wait for the text index to read the captures (ORVEL_BENCH_INDEX_MINUTES).
index_limit_ms=$(( ${ORVEL_BENCH_INDEX_MINUTES:-15} * 60000 ))
cloud=$(dirname "$(dirname "$program")")/bench/orvel-bench-cloud
(( older_captures >= 0 )) || { echo "ORVEL_BENCH_LIBRARY holds at least the $captures screenshots" >&2; exit 1; }

source bench/private-desktop.sh
require_built "$program"
require_built "$cloud" orvel-bench-cloud
require_tools xdotool xwininfo identify convert display ffmpeg python3
trap 'echo "Stopped at line $LINENO" >&2' ERR
private_desktop_enter "$0" "$program" "$pause"
private_desktop_start 1920x1080

# The frame ("x y width height") of each visible window that xdotool search
# finds with the options given.
window_frames() {
    xdotool search --onlyvisible "$@" getwindowgeometry --shell %@ 2>/dev/null |
        awk -F= '/^X=/ { x = $2 } /^Y=/ { y = $2 } /^WIDTH=/ { w = $2 } /^HEIGHT=/ { print x, y, w, $2 }'
}
overlay_shown() { window_frames --class orvel | awk '$3 == 1920 && $4 == 1080 { found = 1 } END { exit !found }'; }
overlay_gone() { ! overlay_shown; }
toolbar_frame() { window_frames --name '^Orvel Capture Toolbar$' | head -n1; }
toolbar_shown() { [ -n "$(toolbar_frame)" ]; }
# Clicks the middle of the bottom toolbar, where its shutter is; the toolbar
# may move while the overlay settles, so its frame is read again if it went.
click_shutter() {
    local frame=""
    until [ -n "$frame" ]; do
        wait_until "the bottom toolbar" toolbar_shown >/dev/null
        frame=$(toolbar_frame)
    done
    read -r tx ty tw th <<<"$frame"
    xdotool mousemove $(( tx + tw / 2 )) $(( ty + th / 2 )) click --delay 0 1
}
popover_shown() { window_frames --name '^Orvel$' | awk '$3 >= 350 && $4 >= 520 && $4 < 600 { found = 1 } END { exit !found }'; }
popover_gone() { ! popover_shown; }
# The text index's last words in the debug log: no reading left. Its
# pictures' and movies' tasks print each new count alike; movies wait while
# pictures are queued, so the last count printed is 0 only when neither has
# any left.
index_idle() { [ "$(grep '^Tasks count = ' "$work/orvel.log" | tail -n1)" = "Tasks count = 0" ]; }
# The resident, anonymous and file-backed sizes in KiB ("rss anon file").
memory_kib() { awk '/^VmRSS:/ { r = $2 } /^RssAnon:/ { a = $2 } /^RssFile:/ { f = $2 } END { print r, a, f }' "/proc/$orvel/status"; }
# The text engine's worker processes (Orvel's threads start them), as
# "COUNT RESIDENT_KIB".
text_engine_workers_kib() {
    cat /proc/"$orvel"/task/*/children 2>/dev/null | tr ' ' '\n' | awk NF |
        while read -r worker; do awk '/^VmRSS:/ { print $2 }' /proc/"$worker"/status 2>/dev/null || true; done |
        awk '{ total += $1; count++ } END { print count + 0, total + 0 }'
}
# keep_smaps STEP: the smaps of the step, when asked for.
keep_smaps() { [ -z "${ORVEL_BENCH_SMAPS:-}" ] || cp "/proc/$orvel/smaps" "$ORVEL_BENCH_SMAPS/$1.smaps"; }
mib() { echo $(( $1 / 1024 )); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Something to capture: a colourful picture on the root window.
convert -size 1920x1080 plasma:fractal -seed 7 "$work/backdrop.png" 2>/dev/null ||
    convert -size 1920x1080 gradient:orange-purple "$work/backdrop.png"
display -window root "$work/backdrop.png" || true

# The older captures, each a picture of its own with its number written on
# it, each a minute older than the next, all before the run.
library="$XDG_PICTURES_DIR/Orvel"
mkdir -p "$library"
# A page of text: 70 lines of words, the capture's number in its first line.
pages=0
[ "${ORVEL_BENCH_CAPTURES:-pictures}" != pages ] || pages=1
page_lines=70
if (( older_captures > 0 && pages )); then
    mkdir -p "$work/thumbnails"
    # OFFSET is where a run of pages starts, for runs made side by side.
    python3 - "$page_lines" >"$work/page.txt" <<'PAGE'
import random, sys
words = ("invoice total meeting notes quarterly report budget project deadline review customer payment due "
         "summary schedule agenda item action owner status release build server account balance order "
         "shipping address contact phone email message update draft final version table figure chart").split()
rng = random.Random(7)
print("Capture %{eif:n+OFFSET+1:d} of the library, page %{eif:n+OFFSET+1:d}")
for line in range(int(sys.argv[1]) - 1):
    print(" ".join(rng.choice(words) for _ in range(6)).capitalize() + " %{eif:(n+OFFSET)*70+" + str(line) + ":d}")
PAGE
    # A page takes ffmpeg a tenth of a second: the pages are made in runs on
    # every processor at once.
    runs=$(nproc)
    per_run=$(( (older_captures + runs - 1) / runs ))
    page_runs=()
    for (( first = 1; first <= older_captures; first += per_run )); do
        count=$(( older_captures - first + 1 < per_run ? older_captures - first + 1 : per_run ))
        sed "s/OFFSET/$(( first - 1 ))/g" "$work/page.txt" >"$work/page-$first.txt"
        ffmpeg -loglevel error -f lavfi -i color=white:size=1920x1080:rate=1 -frames:v "$count" \
            -filter_complex "drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf:textfile=$work/page-$first.txt:fontsize=13:line_spacing=2:fontcolor=black:x=40:y=10,split[capture][small];[small]scale=256:-1[thumbnail]" \
            -map '[capture]' -frames:v "$count" -start_number "$first" "$library/Older capture %d.png" \
            -map '[thumbnail]' -frames:v "$count" -start_number "$first" "$work/thumbnails/%d.png" &
        page_runs+=($!)
    done
    # Only these: the desktop's programs run in the background too.
    for run in "${page_runs[@]}"; do wait "$run"; done
elif (( older_captures > 0 )); then
    mkdir -p "$work/thumbnails"
    ffmpeg -loglevel error -f lavfi -i testsrc2=size=640x360:rate=1 -frames:v "$older_captures" -start_number 1 \
        -filter_complex "drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf:text='Capture %{n} of the library':fontsize=40:fontcolor=black:box=1:boxcolor=white:x=40:y=150,split[capture][small];[small]scale=256:-1[thumbnail]" \
        -map '[capture]' -frames:v "$older_captures" -start_number 1 "$library/Older capture %d.png" \
        -map '[thumbnail]' -frames:v "$older_captures" -start_number 1 "$work/thumbnails/%d.png"
fi
if (( older_captures > 0 )); then
    python3 - "$library" "$older_captures" <<'MTIMES'
import os, sys, time
folder, count = sys.argv[1], int(sys.argv[2])
now = time.time()
for capture in range(1, count + 1):
    moment = now - 60 * (count - capture + 1)
    os.utime(os.path.join(folder, f"Older capture {capture}.png"), (moment, moment))
MTIMES
fi
# With ORVEL_BENCH_THUMBNAILS=filled the desktop's cache holds each older
# capture's large thumbnail, tagged with its file's address and modification
# time as the cache's readers check them.
if [ "${ORVEL_BENCH_THUMBNAILS:-empty}" = filled ] && (( older_captures > 0 )); then
    python3 - "$library" "$older_captures" "$work/thumbnails" "$XDG_CACHE_HOME/thumbnails/large" <<'THUMBNAILS'
import hashlib, os, struct, sys, urllib.parse, zlib
folder, count, made, cache = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
os.makedirs(cache, mode=0o700, exist_ok=True)
def text_chunk(key, value):
    data = key.encode() + b"\0" + value.encode()
    return struct.pack(">I", len(data)) + b"tEXt" + data + struct.pack(">I", zlib.crc32(b"tEXt" + data))
for capture in range(1, count + 1):
    path = os.path.join(folder, f"Older capture {capture}.png")
    uri = "file://" + urllib.parse.quote(path)
    with open(os.path.join(made, f"{capture}.png"), "rb") as thumbnail:
        png = thumbnail.read()
    header_end = 8 + 25  # the signature and the IHDR chunk
    tags = text_chunk("Thumb::URI", uri) + text_chunk("Thumb::MTime", str(int(os.stat(path).st_mtime)))
    with open(os.path.join(cache, hashlib.md5(uri.encode()).hexdigest() + ".png"), "wb") as out:
        out.write(png[:header_end] + tags + png[header_end:])
THUMBNAILS
fi
rm -rf "$work/thumbnails"
# With ORVEL_BENCH_INDEX=built the text index already holds the older
# captures' text, as it does for a user whose index read them in an earlier
# run: each capture's content digest, its address and the line written on it
# (ffmpeg numbers the frames it draws from 0, the files from 1), or the page.
if [ "${ORVEL_BENCH_INDEX:-read}" = built ] && (( older_captures > 0 )); then
    python3 - "$library" "$older_captures" "$XDG_DATA_HOME/orvel" "$pages" "$work/page.txt" <<'INDEX'
import hashlib, json, os, re, sys, urllib.parse
folder, count, internal, pages, page = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4] == "1", sys.argv[5]
# A page's lines as drawn on capture number `capture` (ffmpeg's frame n + 1).
lines = open(page).read().splitlines() if pages else []
def drawn(capture):
    return "\n".join(re.sub(r"%\{eif:([^:]*):d\}", lambda m: str(eval(m.group(1), {"n": capture - 1, "OFFSET": 0})), line)
                     for line in lines) + "\n"
items = []
for capture in range(1, count + 1):
    path = os.path.join(folder, f"Older capture {capture}.png")
    with open(path, "rb") as picture:
        digest = hashlib.md5(picture.read()).hexdigest()
    items.append({"id": digest, "url": "file://" + urllib.parse.quote(path),
                  "recognizedText": drawn(capture) if pages else f"Capture {capture - 1} of the library"})
os.makedirs(internal, mode=0o700, exist_ok=True)
index = os.path.join(internal, "ocr_menu_items_data.json")
with open(os.open(index, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as out:
    json.dump(items, out)
print(f"text index: {os.path.getsize(index) / 1e6:.1f} MB")
INDEX
fi

# Only the popover's steps: the user signed in before, as in an earlier run
# (the account key in the file Orvel keeps when no keyring answers), so that
# the idle figure is a signed-in user's, with the cloud service's client
# already in the process, and the popover's figure is the list's alone.
if (( ! whole_run )); then
    mkdir -p "$XDG_DATA_HOME/orvel" && chmod 700 "$XDG_DATA_HOME/orvel"
    printf bench >"$XDG_DATA_HOME/orvel/access_token"
    chmod 600 "$XDG_DATA_HOME/orvel/access_token"
fi

# Each step's figures: "label rss anon file load".
steps=()
# measure LABEL SMAPS: the memory now, as a step of the report; the resident
# size in $measured.
measure() {
    local anon file
    read -r measured anon file < <(memory_kib)
    steps+=("$1|$measured|$anon|$file|$(load_average)")
    keep_smaps "$2"
    [ -z "${ORVEL_BENCH_AT_STEP:-}" ] || $ORVEL_BENCH_AT_STEP "$2" "$orvel"
}

popover_frame() { window_frames --name '^Orvel$' | awk '$3 >= 350 && $4 >= 520 && $4 < 600 { print; exit }'; }
signed_in() { grep -q 'Authorization key received' "$work/orvel.log"; }
# The sign-in button of the popover's sign-in view, centred above the privacy
# link at its bottom; the popover closes while the browser signs in and comes
# back with the list.
sign_in() {
    local x y width height
    read -r x y width height < <(popover_frame)
    xdotool mousemove $(( x + width / 2 )) $(( y + height - 95 )) click --delay 0 1
    wait_until "the sign-in" signed_in >/dev/null
}
# Scrolls the list down and back with the wheel, 200 notches (a hundred
# lines of captures) at 25 a second,
# then searches it for a word of the older captures' text and clears the search.
browse_list() {
    local x y width height
    read -r x y width height < <(popover_frame)
    xdotool mousemove $(( x + width / 2 )) $(( y + 320 )) click --repeat 200 --delay 40 5
    sleep 1
    xdotool click --repeat 200 --delay 40 4
    sleep 1
    xdotool mousemove $(( x + 220 )) $(( y + 90 )) click --delay 0 1
    xdotool type --delay 80 library
    sleep 3
    measure "popover after a search" popover-search
    xdotool key --delay 0 ctrl+a BackSpace
    sleep 2
}

# Orvel's processor time so far, user and system, in clock ticks.
processor_ticks() { awk '{ print $14 + $15 }' "/proc/$orvel/stat"; }
# A digest of the list's pixels (the popover's 400 rows under its top 120).
list_pixels() {
    local x y width height
    read -r x y width height < <(popover_frame)
    import -window root -crop "${width}x400+${x}+$(( y + 120 ))" png:- | md5sum
}
# Scrolls the list from its top to its end with the wheel, at 100 notches a
# second in runs of 500; the end is where one notch more moves no pixel of
# the list. Sets scroll_ms and scroll_ticks, Orvel's processor time meanwhile.
scroll_to_end() {
    local x y width height before started ticks
    read -r x y width height < <(popover_frame)
    xdotool mousemove $(( x + width / 2 )) $(( y + 320 ))
    started=$(now_ms)
    ticks=$(processor_ticks)
    while :; do
        xdotool click --repeat 500 --delay 10 5
        sleep 1
        before=$(list_pixels)
        xdotool click 5
        sleep 0.5
        [ "$(list_pixels)" != "$before" ] || break
    done
    scroll_ms=$(( $(now_ms) - started ))
    scroll_ticks=$(( $(processor_ticks) - ticks ))
}

# screenshots FROM TO: the screenshots of those numbers, in a row.
screenshots() {
    xdotool mousemove 960 540
    for capture in $(seq "$1" "$2"); do
        xdotool key --delay 0 ctrl+shift+6
        wait_until "the overlay (capture $capture)" overlay_shown >/dev/null
        wait_until "the bottom toolbar (capture $capture)" toolbar_shown >/dev/null
        sleep 0.2
        click_shutter
        wait_until "the overlay to close (capture $capture)" overlay_gone >/dev/null
        xdotool mousemove 960 540
        sleep 0.3
    done
}

# The captures of the library whose names end so (".mp4"), not counting staging files.
library_count() { find "$library" -maxdepth 1 -type f ! -name '.*' -name "*$1" | wc -l; }
library_grew() { (( $(library_count "$1") > $2 )); }
# The recordings started so far, by the debug log's marks.
recordings_started() { grep -c '^latency recordingStarted ' "$work/orvel.log" || true; }
recording_started_after() { (( $(recordings_started) > $1 )); }
# record KEY SECONDS EXTENSION: a recording of the latest selection as a
# video (v) or a GIF (g), ended by the stop hot key, until its file is in
# the library.
record() {
    local files started
    files=$(library_count "$3")
    started=$(recordings_started)
    xdotool key --delay 0 ctrl+shift+6
    wait_until "the overlay for a recording" overlay_shown >/dev/null
    wait_until "the bottom toolbar for a recording" toolbar_shown >/dev/null
    sleep 0.2
    xdotool key --delay 0 "$1"
    sleep 0.2
    xdotool key --delay 0 Return
    wait_until "the recording to start" recording_started_after "$started" >/dev/null
    sleep "$2"
    xdotool key --delay 0 ctrl+period
    wait_limit_ms=300000 wait_until "the recording's $3 in the library" library_grew "$3" "$files" >/dev/null
}

# The tutorial's card beside the area (334 by 182 pixels), closed with its
# close button at its top left corner, as the user who has read it does: a
# card left on the screen would be counted as memory kept after use. A new
# user's capture brings it when the hot key finds a recording mode already
# chosen: not the first recording here, whose mode is chosen in the overlay
# after the key, but the GIF's, whose key finds the video mode of the
# recording before. It stays through the recording until closed.
card_frame() { window_frames --class orvel | awk '$3 == 334 && $4 == 182 { print; exit }'; }
card_shown() { [ -n "$(card_frame)" ]; }
card_gone() { ! card_shown; }
close_tutorial_card() {
    local x y
    wait_limit_ms=5000 wait_until "the tutorial's card" card_shown >/dev/null || return 0
    read -r x y _ < <(card_frame)
    xdotool mousemove $(( x + 24 )) $(( y + 22 )) click --delay 0 1
    wait_until "the tutorial's card to close" card_gone >/dev/null
}

# The cloud service's stand-in, and the browser the sign-in button opens: it
# hands the account key back to Orvel as the service's page does after a
# sign-in, through an orvel:// link.
"$cloud" >"$work/cloud" &
bench_helpers+=($!)
wait_until "the cloud service's stand-in" test -s "$work/cloud" >/dev/null
cloud_url=$(head -n1 "$work/cloud")
cat >"$work/browser" <<BROWSER
#!/bin/sh
exec "$program" "orvel://setup?key=bench"
BROWSER
chmod +x "$work/browser"

ORVEL_DEBUG=1 ORVEL_BASE_API_URL="$cloud_url" ORVEL_CONTENT_HOST="$cloud_url" BROWSER="$work/browser" \
    "$program" --autostart >"$work/orvel.log" 2>&1 &
orvel=$!
bench_helpers+=("$orvel")
wait_until "Orvel's icon in the tray" tray_holds_icon >/dev/null
sleep 5
measure "idle after the start" idle
idle=$measured

if (( whole_run )); then
    screenshots 1 "$first_captures"
    sleep "$pause"
    measure "$pause s after $first_captures screenshots" "after-$first_captures"
    after_first=$measured
    screenshots $(( first_captures + 1 )) "$captures"
    sleep "$pause"
    measure "$pause s after $captures screenshots" "after-$captures"
    after_all=$measured
fi

pictures=$(( $(library_count .png) - older_captures ))
readable=0
while IFS= read -r -d '' file; do
    identify "$file" >/dev/null 2>&1 && readable=$(( readable + 1 ))
done < <(find "$library" -maxdepth 1 -type f ! -name '.*' ! -name 'Older capture *' -print0)

read -r icon_x icon_y < <(tray_icon_centre)
xdotool mousemove "$icon_x" "$icon_y" click --delay 0 1
wait_until "the popover" popover_shown >/dev/null
sleep 1
(( ! whole_run )) || sign_in
wait_until "the popover with the list" popover_shown >/dev/null
sleep 3
measure "popover 3 s after it opened" popover-opened
browse_list
if [ "${ORVEL_BENCH_SCROLL:-}" = end ]; then
    scroll_to_end
    sleep 2
fi
measure "popover open over $(( older_captures + captures )) captures" popover
workers_reading=$(text_engine_workers_kib)
peak_with_popover=$(awk '/^VmHWM:/ { print $2 }' "/proc/$orvel/status")
xdotool mousemove "$icon_x" "$icon_y" click --delay 0 1
wait_until "the popover to close" popover_gone >/dev/null
# A library of thousands takes the index longer than the longest wait: the
# figure is then taken while it reads, and says so.
reading=""
wait_limit_ms=$index_limit_ms wait_until "the text index to read the captures" index_idle >/dev/null ||
    reading=", the index still reading"
sleep "$pause"
measure "$pause s after the popover closed$reading" after-popover

if (( whole_run )); then
    record v "$recording_seconds" .mp4
    record g "$gif_seconds" .gif
    close_tutorial_card
    # As after the popover: the index reads the movie's and the GIF's frames
    # at the lowest priority, for longer the busier the machine, and memory it
    # holds while it reads is not what the recordings left.
    wait_limit_ms=$index_limit_ms wait_until "the text index to read the recordings" index_idle >/dev/null
    sleep "$pause"
    measure "$pause s after a $recording_seconds s recording and a GIF" after-recordings
fi

staging=$(find "$library" -maxdepth 1 -type f -name '.*' | wc -l)
temporary=0
if [ -d "$XDG_CACHE_HOME/orvel/OrvelTemp" ]; then
    temporary=$(find "$XDG_CACHE_HOME/orvel/OrvelTemp" -type f | wc -l)
fi
movies=$(library_count .mp4)
gifs=$(library_count .gif)

peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$orvel/status")
kill -TERM "$orvel"
wait "$orvel" || true

echo "program:  $program"
echo "goal:     resident memory after use within 1.2x of the idle figure; none grown from $first_captures screenshots to $captures"
for step in "${steps[@]}"; do
    IFS='|' read -r label rss anon file load <<<"$step"
    printf '%-48s %6s MiB  (anonymous %4s, files %4s)  %sx idle  load %s\n' "$label" "$(mib "$rss")" "$(mib "$anon")" \
        "$(mib "$file")" "$(ratio "$rss" "$idle")" "$load"
done
if [ "${ORVEL_BENCH_SCROLL:-}" = end ]; then
    ticks_per_second=$(getconf CLK_TCK)
    awk -v ms="$scroll_ms" -v ticks="$scroll_ticks" -v hz="$ticks_per_second" -v captures="$(( older_captures + captures ))" \
        'BEGIN { printf "scrolled to the end in %.1f s: Orvel spent %.1f s of processor time (%.2f of a processor), %.2f ms a capture passed\n", ms / 1000, ticks / hz, ticks / hz / (ms / 1000), 1000 * ticks / hz / captures }'
fi
echo "peak resident: $(mib "$peak_with_popover") MiB as the popover closed, $(mib "$peak") MiB at the end"
read -r worker_count worker_kib <<<"$workers_reading"
echo "text engine workers reading with the popover open, their own processes apart from Orvel's: $worker_count, $(mib "$worker_kib") MiB resident"
(( ! whole_run )) || echo "$captures screenshots against $first_captures: $(ratio "$after_all" "$after_first")x"
echo "raw (KiB, resident|anonymous|files|load): ${steps[*]}"
echo "library:   $pictures screenshots, $readable readable, $movies movies, $gifs GIFs, $staging staging files; $temporary temporary files"
status=0
if (( readable != captures || pictures != captures || movies != whole_run || gifs != whole_run )); then
    echo "LOST: $captures screenshots taken, $readable readable pictures of $pictures in the library; $movies movies and $gifs GIFs of $whole_run each" >&2
    status=1
fi
if (( staging > 0 || temporary > 0 )); then
    echo "LEFT OVER: $staging staging and $temporary temporary files" >&2
    status=1
fi
exit "$status"
