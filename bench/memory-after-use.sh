#!/usr/bin/env bash
# Measures whether Orvel's resident memory comes back after use: the resident
# size once it idles after its start, after 50 screenshots in a row and a
# pause, and after the popover was opened over those 50 captures, closed and
# a pause. Goal: each later figure within 1.2 times the idle one. Checks
# meanwhile that nothing was lost: 50 readable pictures in the library folder,
# no staging files beside them and no temporary files left.
#
# Each screenshot takes the road of the select-area hot key: the key, the
# overlay at the latest selection, a click on the shutter of the bottom
# toolbar, which saves the picture in the library (and copies it), the
# overlay gone. The pause (40 s unless given) is longer than the 30 s after
# which idle text engines end, the screen reading of a closed scene lets go of
# its memory and a hidden popover drops its thumbnails. The popover shows the
# library, whose text index then reads the new captures: the pause after it
# starts once the index has no reading left (its debug log says so; five
# minutes at most), so that the index's engine has ended too. Runs on a
# private Xvfb with openbox and trayer, with a fresh home. Beside each
# resident size it prints its anonymous part (the heap, stacks and the pages
# that relocation wrote: what the program holds) and its file-backed part
# (library code and data read from files, which the kernel can drop and read
# again); the goal is on the resident size.
#
#   bench/memory-after-use.sh [path/to/orvel] [pause seconds]
#
# With ORVEL_BENCH_SMAPS set to a folder, the process's /proc smaps at each
# step are kept there (idle, captures, after-captures, popover, after-popover),
# to tell which mappings hold what.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/bin/orvel}")
pause=${2:-40}
captures=50
# The longest wait for the text index to read the captures.
index_limit_ms=300000
[ -x "$program" ] || { echo "No program at $program: build it first (cmake --build --preset release)" >&2; exit 1; }
for tool in xdotool xwininfo identify convert display; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/setup installs it" >&2; exit 1; }
done

source bench/private-desktop.sh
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
# The centre ("x y") of Orvel's icon in the tray: the absolute position and
# size that xwininfo gives for the window of Orvel in the tray's branch.
tray_icon_centre() {
    xwininfo -root -tree 2>/dev/null | awk '
        /\("panel" "trayer"\)/ { match($0, /^ */); depth = RLENGTH; inside = 1; next }
        inside { match($0, /^ */); if (RLENGTH <= depth && NF) inside = 0
                 else if (tolower($0) ~ /orvel/) {
                     for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, s, /[x+]/); w = s[1]; h = s[2] }
                     split($NF, p, "+"); print p[2] + int(w / 2), p[3] + int(h / 2); exit } }'
}
tray_holds_icon() { [ -n "$(tray_icon_centre)" ]; }
# The text index's last word in the debug log: no reading left.
index_idle() { [ "$(grep '^Tasks count = ' "$work/orvel.log" | tail -n1)" = "Tasks count = 0" ]; }
# The resident, anonymous and file-backed sizes in KiB ("rss anon file").
memory_kib() { awk '/^VmRSS:/ { r = $2 } /^RssAnon:/ { a = $2 } /^RssFile:/ { f = $2 } END { print r, a, f }' "/proc/$orvel/status"; }
# keep_smaps STEP: the smaps of the step, when asked for.
keep_smaps() { [ -z "${ORVEL_BENCH_SMAPS:-}" ] || cp "/proc/$orvel/smaps" "$ORVEL_BENCH_SMAPS/$1.smaps"; }
mib() { echo $(( $1 / 1024 )); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Something to capture: a colourful picture on the root window.
convert -size 1920x1080 plasma:fractal -seed 7 "$work/backdrop.png" 2>/dev/null ||
    convert -size 1920x1080 gradient:orange-purple "$work/backdrop.png"
display -window root "$work/backdrop.png" || true

ORVEL_DEBUG=1 "$program" --autostart >"$work/orvel.log" 2>&1 &
orvel=$!
bench_helpers+=("$orvel")
wait_until "Orvel's icon in the tray" tray_holds_icon >/dev/null
sleep 5
read -r idle idle_anon idle_file < <(memory_kib)
keep_smaps idle

xdotool mousemove 960 540
for capture in $(seq 1 "$captures"); do
    xdotool key --delay 0 ctrl+shift+6
    wait_until "the overlay (capture $capture)" overlay_shown >/dev/null
    wait_until "the bottom toolbar (capture $capture)" toolbar_shown >/dev/null
    sleep 0.2
    click_shutter
    wait_until "the overlay to close (capture $capture)" overlay_gone >/dev/null
    xdotool mousemove 960 540
    sleep 0.3
done
read -r peak_captures peak_captures_anon peak_captures_file < <(memory_kib)
keep_smaps captures
sleep "$pause"
read -r after_captures after_captures_anon after_captures_file < <(memory_kib)
keep_smaps after-captures

library="$XDG_PICTURES_DIR/Orvel"
pictures=$(find "$library" -maxdepth 1 -type f ! -name '.*' | wc -l)
readable=0
while IFS= read -r -d '' file; do
    identify "$file" >/dev/null 2>&1 && readable=$(( readable + 1 ))
done < <(find "$library" -maxdepth 1 -type f ! -name '.*' -print0)
staging=$(find "$library" -maxdepth 1 -type f -name '.*' | wc -l)
temporary=0
if [ -d "$XDG_CACHE_HOME/orvel/OrvelTemp" ]; then
    temporary=$(find "$XDG_CACHE_HOME/orvel/OrvelTemp" -type f | wc -l)
fi

read -r icon_x icon_y < <(tray_icon_centre)
xdotool mousemove "$icon_x" "$icon_y" click --delay 0 1
wait_until "the popover" popover_shown >/dev/null
sleep 3
read -r peak_popover peak_popover_anon peak_popover_file < <(memory_kib)
keep_smaps popover
xdotool mousemove "$icon_x" "$icon_y" click --delay 0 1
wait_until "the popover to close" popover_gone >/dev/null
wait_limit_ms=$index_limit_ms wait_until "the text index to read the captures" index_idle >/dev/null
sleep "$pause"
read -r after_popover after_popover_anon after_popover_file < <(memory_kib)
keep_smaps after-popover

kill -TERM "$orvel"
wait "$orvel" || true

echo "program:  $program"
echo "goal:     resident memory after use within 1.2x of the idle figure"
# step: its label, its three sizes in KiB and, for the figures of the goal, the ratio.
step() {
    printf '%-44s %6s MiB  (anonymous %4s, files %4s)%s\n' "$1" "$(mib "$2")" "$(mib "$3")" "$(mib "$4")" "${5:+  ${5}x idle}"
}
step "idle after the start" "$idle" "$idle_anon" "$idle_file"
step "right after $captures screenshots" "$peak_captures" "$peak_captures_anon" "$peak_captures_file"
step "$pause s after $captures screenshots" "$after_captures" "$after_captures_anon" "$after_captures_file" \
    "$(ratio "$after_captures" "$idle")"
step "popover open over the captures" "$peak_popover" "$peak_popover_anon" "$peak_popover_file"
step "$pause s after the popover closed" "$after_popover" "$after_popover_anon" "$after_popover_file" \
    "$(ratio "$after_popover" "$idle")"
echo "raw (KiB, resident/anonymous/files): idle $idle/$idle_anon/$idle_file," \
    "captures $peak_captures/$peak_captures_anon/$peak_captures_file then $after_captures/$after_captures_anon/$after_captures_file," \
    "popover $peak_popover/$peak_popover_anon/$peak_popover_file then $after_popover/$after_popover_anon/$after_popover_file"
echo "library:   $pictures pictures, $readable readable, $staging staging files; $temporary temporary files"
status=0
if (( readable != captures || pictures != captures )); then
    echo "LOST: $captures screenshots taken, $readable readable pictures of $pictures in the library" >&2
    status=1
fi
if (( staging > 0 || temporary > 0 )); then
    echo "LEFT OVER: $staging staging and $temporary temporary files" >&2
    status=1
fi
exit "$status"
