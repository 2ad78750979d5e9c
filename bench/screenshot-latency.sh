#!/usr/bin/env bash
# Measures the road of one screenshot as the user feels it: from the
# select-area hot key to the capture overlay on screen, and from the click on
# the shutter to the image on the clipboard. The road is driven with xdotool:
# hot key, a drag of the selection's corner, a click on the shutter of the
# bottom toolbar. Then the same road through `flameshot gui` (Debian's
# flameshot) on the same X server, for comparison.
#
#   bench/screenshot-latency.sh [path/to/orvel] [runs]
#
# Orvel's times are read twice: from the latency marks of its debug log
# (ORVEL_DEBUG=1: hot key seen, overlay painted, selection confirmed, image on
# the clipboard), and from outside as for flameshot: the overlay window mapped
# after the key, and the clipboard offering image/png after the click, both
# polled with xdotool and xclip (each poll costs 10-30 ms, so these times are
# coarser and a little longer than the marks). Every key and click is sent with
# --delay 0: xdotool otherwise sleeps after a click (100 ms) and between key
# events (12 ms) before it returns, and that sleep would count as the
# program's time, more for a click than for a key.
# Runs on a private Xvfb with openbox; ORVEL_BENCH_DISPLAY=:0 uses that X
# server instead (the screen's size must then be known to xdpyinfo).
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/app/orvel}")
runs=${2:-10}
[ -x "$program" ] || { echo "No program at $program: build it first (cmake --build --preset release)" >&2; exit 1; }
for tool in xdotool xclip xwininfo xdpyinfo openbox display convert; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/setup installs it" >&2; exit 1; }
done

source bench/private-desktop.sh
private_desktop_enter "$0" "$program" "$runs"
private_desktop_start 1920x1080

read -r width height < <(xdpyinfo | awk '/dimensions:/ { split($2, size, "x"); print size[1], size[2] }')
overlay_size="${width}x${height}"
# Orvel's bottom toolbar, by the title it gives the window.
toolbar_name="^Orvel Capture Toolbar$"
wait_limit_ms=15000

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
# wait_until WHAT COMMAND...: polls the command until it succeeds and prints
# the time it first did; gives up after $wait_limit_ms.
wait_until() {
    local what=$1 started
    shift
    started=$(now_ms)
    until "$@"; do
        if (( $(now_ms) - started > wait_limit_ms )); then
            echo "Gave up waiting for $what" >&2
            return 1
        fi
        sleep 0.002
    done
    now_ms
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

# Something to capture: a colourful picture on the root window.
convert -size "${width}x${height}" plasma:fractal -seed 7 "$work/backdrop.png" 2>/dev/null ||
    convert -size "${width}x${height}" gradient:orange-purple "$work/backdrop.png"
display -window root "$work/backdrop.png" || true

# A fresh start opens the selection (500 x 200) around the pointer; every
# later one at the selection of the previous capture. The runs drag the
# bottom-right corner between two points, so each starts where the one before
# it left the selection.
center_x=$(( width / 2 ))
center_y=$(( height / 2 ))
corner_a=("$(( center_x + 250 ))" "$(( center_y + 100 ))")
corner_b=("$(( center_x + 290 ))" "$(( center_y + 140 ))")

log="$work/orvel.log"
ORVEL_DEBUG=1 "$program" --autostart >"$log" 2>&1 &
orvel=$!
bench_helpers+=("$orvel")
wait_until "Orvel to start" grep -q 'The app has been launched' "$log" >/dev/null

# The last mark of a milestone in the log lines after the given line number.
mark_after() {
    tail -n +"$(( $1 + 1 ))" "$log" | grep -o "latency $2 [0-9]*" | tail -n1 | awk '{ print $3 }'
}

orvel_overlay_marks=()
orvel_clipboard_marks=()
orvel_overlay_seen=()
orvel_clipboard_seen=()
for run in $(seq 1 "$runs"); do
    if (( run % 2 )); then from=("${corner_a[@]}") to=("${corner_b[@]}"); else from=("${corner_b[@]}") to=("${corner_a[@]}"); fi
    clear_clipboard
    lines_before=$(wc -l <"$log")
    xdotool mousemove "$center_x" "$center_y"
    key_sent=$(now_ms)
    xdotool key --delay 0 ctrl+shift+6
    overlay_seen=$(wait_until "Orvel's overlay (run $run)" overlay_shown orvel)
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

    pressed=$(mark_after "$lines_before" hotKeyPressed)
    painted=$(mark_after "$lines_before" overlayFirstPaint)
    confirmed=$(mark_after "$lines_before" selectionConfirmed)
    copied=$(mark_after "$lines_before" imageOnClipboard)
    if [ -n "$pressed" ] && [ -n "$painted" ] && [ -n "$confirmed" ] && [ -n "$copied" ]; then
        orvel_overlay_marks+=($(( painted - pressed )))
        orvel_clipboard_marks+=($(( copied - confirmed )))
    fi
    orvel_overlay_seen+=($(( overlay_seen - key_sent )))
    orvel_clipboard_seen+=($(( copied_seen - clicked )))
    sleep 0.5
done
kill -TERM "$orvel"
wait "$orvel" || true

flameshot_overlay_seen=()
flameshot_clipboard_seen=()
if command -v flameshot >/dev/null; then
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
    # Its daemon, started once, as a user's session would; `flameshot gui`
    # then asks it for a capture, the way a hot key bound to it does.
    flameshot >"$work/flameshot.log" 2>&1 &
    bench_helpers+=($!)
    sleep 2
    for run in $(seq 1 "$runs"); do
        clear_clipboard
        command_sent=$(now_ms)
        flameshot gui >>"$work/flameshot.log" 2>&1 &
        overlay_seen=$(wait_until "flameshot's overlay (run $run)" overlay_shown flameshot)
        sleep 0.3
        drag $(( center_x - 250 )) $(( center_y - 100 )) "${corner_b[0]}" "${corner_b[1]}"
        sleep 0.3
        clicked=$(now_ms)
        # Copy: flameshot's shortcut for the image onto the clipboard.
        xdotool key --delay 0 ctrl+c
        copied_seen=$(wait_until "flameshot's image on the clipboard (run $run)" clipboard_has_image)
        wait_until "flameshot's overlay to close (run $run)" overlay_gone flameshot >/dev/null
        flameshot_overlay_seen+=($(( overlay_seen - command_sent )))
        flameshot_clipboard_seen+=($(( copied_seen - clicked )))
        sleep 0.5
    done
else
    echo "flameshot is not installed, so only Orvel is measured; to compare: sudo apt-get install flameshot"
fi

row() {
    local name=$1 overlay=$2 clipboard=$3
    printf '%-34s %8s ms %14s ms\n' "$name" "$overlay" "$clipboard"
}
each() { [ $# -gt 0 ] && echo "$*" || echo "none"; }
echo "program: $program"
echo "screen:  $overlay_size on $DISPLAY, $runs runs; medians"
echo "goal:    overlay within 150 ms of the key, image on the clipboard within 100 ms of the click"
printf '%-34s %11s %17s\n' "" "overlay after key" "clipboard after click"
if [ ${#orvel_overlay_marks[@]} -gt 0 ]; then
    row "Orvel, from its latency marks" "$(median "${orvel_overlay_marks[@]}")" "$(median "${orvel_clipboard_marks[@]}")"
else
    echo "Orvel wrote no latency marks (a program built without them?)"
fi
row "Orvel, seen from outside" "$(median "${orvel_overlay_seen[@]}")" "$(median "${orvel_clipboard_seen[@]}")"
if [ ${#flameshot_overlay_seen[@]} -gt 0 ]; then
    row "flameshot gui, seen from outside" "$(median "${flameshot_overlay_seen[@]}")" "$(median "${flameshot_clipboard_seen[@]}")"
fi
echo "each run (ms):"
echo "  Orvel marks, overlay:      $(each "${orvel_overlay_marks[@]}")"
echo "  Orvel marks, clipboard:    $(each "${orvel_clipboard_marks[@]}")"
echo "  Orvel outside, overlay:    $(each "${orvel_overlay_seen[@]}")"
echo "  Orvel outside, clipboard:  $(each "${orvel_clipboard_seen[@]}")"
if [ ${#flameshot_overlay_seen[@]} -gt 0 ]; then
    echo "  flameshot, overlay:        $(each "${flameshot_overlay_seen[@]}")"
    echo "  flameshot, clipboard:      $(each "${flameshot_clipboard_seen[@]}")"
fi
