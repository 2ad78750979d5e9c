#!/usr/bin/env bash
# Measures typing into a text of the capture scene that already holds many
# colour emoji, as the user feels it: the processor time Orvel spends on each
# key, and how long it stays busy after the last one. The road is driven with
# xdotool: the select-area hot key, the text tool, a click, the string
# "ab 🙂👍 cd 😀 " 27 times pasted from the clipboard (81 emoji), then the
# letters typed 40 ms apart, as `xdotool type --delay 40` types them.
#
#   bench/emoji-typing.sh [path/to/orvel] [keys] [runs]
#
# The processor time is the whole process's, read from /proc before the first
# key and once the program has been idle for 0.1 s after the last one, less
# what it spends idle over as long. Keys default to 40, runs to 3; each run
# starts the program anew on a private Xvfb with openbox.
# PERF_OUT=file records the main thread's stacks meanwhile with perf (dwarf
# call graphs), to tell where the time goes.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/private-desktop.sh
private_desktop_enter "$0" "$@"
program=$(realpath "${1:-build/release/bin/orvel}")
keys=${2:-40}
runs=${3:-3}
require_built "$program" orvel
require_tools xdotool xclip
private_desktop_start 1920x1080

log="$work/orvel.log"
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' /proc/"$orvel"/stat; }
ticks_ms=$(( 1000 / $(getconf CLK_TCK) ))
pasted=$(for _ in $(seq 1 27); do printf 'ab 🙂👍 cd 😀 '; done)
letters=$(printf 'abcdefghij%.0s' $(seq 0 $(( keys / 10 ))))
letters=${letters:0:$keys}

for run in $(seq 1 "$runs"); do
    ORVEL_DEBUG=1 "$program" --autostart >"$log" 2>&1 &
    orvel=$!
    bench_helpers+=("$orvel")
    wait_until "Orvel to start" grep -q 'The app has been launched' "$log" >/dev/null
    sleep 2
    xdotool mousemove 960 540
    xdotool key --delay 0 ctrl+shift+6
    sleep 3
    xdotool key --delay 0 t
    sleep 0.5
    xdotool mousemove 760 500 click 1
    sleep 1
    printf '%s' "$pasted" | xclip -selection clipboard -i
    xdotool key --delay 0 ctrl+v
    sleep 4

    idle_before=$(cpu_ticks)
    sleep 2
    idle_ticks=$(( $(cpu_ticks) - idle_before ))
    if [ -n "${PERF_OUT:-}" ]; then
        perf record -F 1000 --call-graph dwarf,32768 -p "$orvel" -o "$PERF_OUT" >/dev/null 2>&1 &
        perf_pid=$!
        sleep 0.5
    fi
    before=$(cpu_ticks)
    started=$(now_ms)
    xdotool type --delay 40 "$letters"
    typed=$(now_ms)
    last=$(cpu_ticks)
    settled=$typed
    for _ in $(seq 1 100); do
        sleep 0.1
        now=$(cpu_ticks)
        [ "$now" = "$last" ] && break
        last=$now
        settled=$(now_ms)
    done
    after=$(cpu_ticks)
    if [ -n "${PERF_OUT:-}" ]; then
        kill -INT "$perf_pid"
        wait "$perf_pid" || true
    fi
    spent=$(( (after - before - idle_ticks * (typed - started) / 2000) * ticks_ms ))
    echo "run $run: $keys keys in $(( typed - started )) ms, busy $(( settled - typed )) ms after the last key;" \
         "processor $(( spent / keys )) ms a key ($spent ms in all); load $(load_average)"
    kill -TERM "$orvel"
    wait "$orvel" || true
done
