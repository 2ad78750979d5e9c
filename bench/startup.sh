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

# First pass: a home and a session bus of the run's own (no service is started
# on demand, so no keyring or tray of the user's desktop joins in), then the
# measurement runs inside that bus.
if [ -z "${ORVEL_BENCH_WORK:-}" ]; then
    work=$(mktemp -d /tmp/orvel-bench.XXXXXX)
    chmod 700 "$work"
    cat >"$work/session.conf" <<'CONFIG'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
    export ORVEL_BENCH_WORK="$work" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    status=0
    dbus-run-session --config-file="$work/session.conf" -- "$0" "$program" "$runs" || status=$?
    rm -rf "$work"
    exit "$status"
fi

work=$ORVEL_BENCH_WORK
helpers=()
cleanup() {
    for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT

export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
helpers+=($!)
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
helpers+=($!)
trayer --edge top --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 &
helpers+=($!)
until xwininfo -root -tree 2>/dev/null | grep -q '("trayer" "Trayer")'; do sleep 0.05; done

# Whether an icon sits in the tray's branch of the window tree.
tray_holds_icon() {
    xwininfo -root -tree 2>/dev/null | awk '
        /\("panel" "trayer"\)/ { match($0, /^ */); depth = RLENGTH; inside = 1; next }
        inside { match($0, /^ */); if (RLENGTH <= depth && NF) inside = 0; else if (tolower($0) ~ /orvel/) found = 1 }
        END { exit !found }'
}

now_ms() { date +%s%3N; }
startup_times=()
rss_values=()
for run in $(seq 1 "$runs"); do
    rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    started=$(now_ms)
    "$program" --autostart >"$work/run-$run.log" 2>&1 &
    pid=$!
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

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "program:              $program"
echo "runs:                 $runs"
echo "start to tray icon:   median $(median "${startup_times[@]}") ms  (each: ${startup_times[*]} ms)"
echo "idle resident memory: median $(( $(median "${rss_values[@]}") / 1024 )) MiB  (each: ${rss_values[*]} KiB)"
