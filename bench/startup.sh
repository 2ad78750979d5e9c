#!/usr/bin/env bash
# Measures Orvel's start: the time from starting the process to its icon sitting
# in the tray, and the resident memory once it idles. Runs on a desktop of its
# own (Xvfb, openbox, trayer) with a fresh home, so nothing of the user's is
# touched.
#
#   bench/startup.sh [path/to/orvel] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/app/orvel}")
runs=${2:-5}
[ -x "$program" ] || { echo "No program at $program: build it first (cmake --build --preset release)" >&2; exit 1; }

source bench/private-desktop.sh
private_desktop_enter "$0" "$program" "$runs"
private_desktop_start 1920x1080

# Whether an icon sits in the tray's branch of the window tree.
tray_holds_icon() {
    xwininfo -root -tree 2>/dev/null | awk '
        /\("panel" "trayer"\)/ { match($0, /^ */); depth = RLENGTH; inside = 1; next }
        inside { match($0, /^ */); if (RLENGTH <= depth && NF) inside = 0; else if (tolower($0) ~ /orvel/) found = 1 }
        END { exit !found }'
}

startup_times=()
rss_values=()
for run in $(seq 1 "$runs"); do
    rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    started=$(now_ms)
    "$program" --autostart >"$work/run-$run.log" 2>&1 &
    pid=$!
    bench_helpers+=("$pid")
    until tray_holds_icon; do
        kill -0 "$pid" 2>/dev/null || { echo "Orvel ended early:" >&2; cat "$work/run-$run.log" >&2; exit 1; }
        sleep 0.01
    done
    startup_times+=($(( $(now_ms) - started )))
    sleep 2
    rss_values+=($(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"))
    kill -TERM "$pid"
    wait "$pid" || { echo "Orvel did not end cleanly (run $run)" >&2; exit 1; }
done

echo "program:              $program"
echo "runs:                 $runs"
echo "start to tray icon:   median $(median "${startup_times[@]}") ms  (each: ${startup_times[*]} ms)"
echo "idle resident memory: median $(( $(median "${rss_values[@]}") / 1024 )) MiB  (each: ${rss_values[*]} KiB)"
