#!/usr/bin/env bash
# Measures Orvel's start beside flameshot's (Debian's), in the same run and on
# the same desktop: a desktop of its own (Xvfb, openbox, trayer) with a fresh
# home before every start, so nothing of the user's is touched. Fails when
# flameshot is not installed, since the goal is a ratio to it.
#
# What is measured, for each program alike:
# - start to tray icon: from starting the process (with a fresh configuration)
#   to its icon's window sitting inside the trayer's panel, seen by
#   bench/tray-watch.c (built here) the moment the tray takes the window;
# - idle resident memory: VmRSS two seconds after the icon showed.
# Both programs run first on every processor this script may use, then held
# to two of them (taskset), as on a small machine: the first two, or those
# ORVEL_BENCH_TWO_PROCESSORS names ("6,7"), which others' work on a shared
# machine leaves alone; the desktop itself keeps every processor. The two
# programs take turns run by run, so both see the same machine load, which is
# printed with each set. Then, for Orvel alone, a few starts with
# ORVEL_DEBUG=1 on each set print where its time goes: the median of each
# start milestone of the log ("latency <name> <ms>"), counted from the
# process's start.
#
#   bench/startup.sh [path/to/orvel] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/bin/orvel}")
runs=${2:-5}
[ -x "$program" ] || { echo "No program at $program: build it first (cmake --build --preset release)" >&2; exit 1; }

source bench/private-desktop.sh
require_peer flameshot flameshot
private_desktop_enter "$0" "$program" "$runs"
private_desktop_start 1920x1080

# The trayer's panel: the icons' windows are put inside it.
tray=
for _ in $(seq 1 100); do
    # awk reads to the end: leaving early would end xwininfo with a broken pipe.
    tray=$(xwininfo -root -tree | awk '/\("panel" "trayer"\)/ && !found { print $1; found = 1 }')
    [ -n "$tray" ] && break
    sleep 0.05
done
[ -n "$tray" ] || { echo "The trayer's panel was not found" >&2; exit 1; }

# The watcher of the tray, fed "arm CLASS" before each start.
# shellcheck disable=SC2046 # the flags are words of their own
cc -O2 -o "$work/tray-watch" bench/tray-watch.c $(pkg-config --cflags --libs xcb)
coproc watcher { exec "$work/tray-watch" "$tray"; }
bench_helpers+=("$watcher_PID")

# Whether a window of the class (lower case) sits in the trayer's branch.
tray_holds_icon() {
    xwininfo -tree -id "$tray" 2>/dev/null | grep -qi "\"$1\")"
}

fresh_home() {
    rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    mkdir -p "$XDG_CONFIG_HOME/flameshot"
    # flameshot as a user who keeps its tray icon and has seen its welcome.
    cat >"$XDG_CONFIG_HOME/flameshot/flameshot.ini" <<'INI'
[General]
disabledTrayIcon=false
showHelp=false
showStartupLaunchMessage=false
showDesktopNotification=false
checkForUpdates=false
startupLaunch=false
INI
}

# start_once NAME CLASS COMMAND...: starts the program in a fresh home, waits
# for its icon in the tray, and sets started_ms and rss_kib; the program is
# ended again.
start_once() {
    local name=$1 class=$2
    shift 2
    fresh_home
    local started_us pid reply
    echo "arm $class" >&"${watcher[1]}"
    read -r reply <&"${watcher[0]}"
    [ "$reply" = armed ] || { echo "The tray's watcher did not arm: $reply" >&2; exit 1; }
    # A variable of the shell's own, where $(date) would fork inside the time.
    started_us=${EPOCHREALTIME//[!0-9]/}
    "$@" >"$work/$name.log" 2>&1 &
    pid=$!
    bench_helpers+=("$pid")
    read -r -a reply <&"${watcher[0]}"
    if [ "${reply[0]}" != docked ]; then
        echo "$name's icon was not docked: ${reply[*]}; the tray holds:" >&2
        xwininfo -tree -id "$tray" >&2 || echo "no tray" >&2
        cat "$work/$name.log" >&2
        exit 1
    fi
    started_ms=$(( reply[1] - started_us / 1000 ))
    sleep 2
    rss_kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    kill -TERM "$pid"
    wait "$pid" || [ "$name" != orvel ] || { echo "Orvel did not end cleanly" >&2; cat "$work/$name.log" >&2; exit 1; }
    # The tray lets go of the icon's window before the next start is timed.
    while tray_holds_icon "$class"; do sleep 0.01; done
}

# The start milestones of Orvel's debug log, each counted from the process's
# start, into the file named; one "name ms" line each.
keep_marks() {
    awk '/latency processStarted / { origin = $3 } /^latency / { name[++n] = $2; at[n] = $3 }
         END { for (i = 1; i <= n; ++i) print name[i], at[i] - origin }' "$work/orvel.log" >"$1"
}

mib() { echo "$(( $1 / 1024 ))"; }
spread() { printf '%s\n' "$@" | sort -n | awk 'NR == 1 { low = $1 } { high = $1 } END { print low "-" high }'; }

# measure CPUS LABEL: both programs in turns on the processors given, then
# Orvel's milestones there; prints the figures.
measure() {
    local cpus=$1 label=$2 run
    local orvel_times=() orvel_rss=() flameshot_times=() flameshot_rss=()
    local load_before
    load_before=$(load_average)
    for _ in $(seq 1 "$runs"); do
        start_once orvel orvel taskset -c "$cpus" "$program" --autostart
        orvel_times+=("$started_ms") orvel_rss+=("$rss_kib")
        start_once flameshot flameshot taskset -c "$cpus" flameshot
        flameshot_times+=("$started_ms") flameshot_rss+=("$rss_kib")
    done
    local marks_runs=$(( runs < 3 ? runs : 3 ))
    rm -f "$work"/marks-*
    for run in $(seq 1 "$marks_runs"); do
        ORVEL_DEBUG=1 start_once orvel orvel taskset -c "$cpus" "$program" --autostart
        keep_marks "$work/marks-$run"
    done
    local orvel_median flameshot_median
    orvel_median=$(median "${orvel_times[@]}")
    flameshot_median=$(median "${flameshot_times[@]}")
    echo
    echo "== $label (processors $cpus), $runs runs; load average $load_before at the start, $(load_average) at the end"
    echo "orvel start to icon:     median $orvel_median ms, $(spread "${orvel_times[@]}") ms  (each: ${orvel_times[*]})"
    echo "flameshot start to icon: median $flameshot_median ms, $(spread "${flameshot_times[@]}") ms  (each: ${flameshot_times[*]})"
    echo "ratio orvel/flameshot:   $(awk -v a="$orvel_median" -v b="$flameshot_median" 'BEGIN { printf "%.2f", a / b }') (goal: at most 0.8)"
    echo "orvel idle memory:       median $(mib "$(median "${orvel_rss[@]}")") MiB  (each: ${orvel_rss[*]} KiB; goal: at most 60 MiB)"
    echo "flameshot idle memory:   median $(mib "$(median "${flameshot_rss[@]}")") MiB  (each: ${flameshot_rss[*]} KiB)"
    echo "orvel's start milestones, ms after the process started (median of $marks_runs starts with ORVEL_DEBUG=1):"
    for milestone in $(awk '{ print $1 }' "$work/marks-1"); do
        printf '  %-24s %s\n' "$milestone" \
            "$(median $(cat "$work"/marks-* | awk -v m="$milestone" '$1 == m { print $2 }'))"
    done
}

echo "program: $program"
all_cpus=$(usable_cpus | paste -sd,)
measure "$all_cpus" "every processor"
measure "${ORVEL_BENCH_TWO_PROCESSORS:-$(usable_cpus | head -n2 | paste -sd,)}" "two processors"
