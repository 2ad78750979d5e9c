#!/usr/bin/env bash
# Measures Orvel's start beside flameshot's (Debian's, when installed), in the
# same run and on the same desktop: a desktop of its own (Xvfb, openbox,
# trayer) with a fresh home before every start, so nothing of the user's is
# touched.
#
# What is measured, for each program alike:
# - start to tray icon: from starting the process (with a fresh configuration)
#   to its icon's window sitting inside the trayer's panel, seen by polling
#   the panel's own branch of the window tree (`xwininfo -tree -id`), which
#   costs the same for both programs whatever else the X server holds;
# - idle resident memory: VmRSS two seconds after the icon showed.
# The two programs take turns run by run, so both see the same machine load.
# Then, for Orvel alone, a few starts with ORVEL_DEBUG=1 print where its time
# goes: the median of each start milestone of the log ("latency <name> <ms>"),
# counted from the process's start.
#
#   bench/startup.sh [path/to/orvel] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/bin/orvel}")
runs=${2:-5}
[ -x "$program" ] || { echo "No program at $program: build it first (cmake --build --preset release)" >&2; exit 1; }

source bench/private-desktop.sh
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
    local started pid
    started=$(now_ms)
    "$@" >"$work/$name.log" 2>&1 &
    pid=$!
    bench_helpers+=("$pid")
    until tray_holds_icon "$class"; do
        kill -0 "$pid" 2>/dev/null || { echo "$name ended early:" >&2; cat "$work/$name.log" >&2; exit 1; }
        sleep 0.005
    done
    started_ms=$(( $(now_ms) - started ))
    sleep 2
    rss_kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    kill -TERM "$pid"
    wait "$pid" || [ "$name" != orvel ] || { echo "Orvel did not end cleanly" >&2; cat "$work/$name.log" >&2; exit 1; }
    # The tray lets go of the icon's window before the next start is timed.
    while tray_holds_icon "$class"; do sleep 0.01; done
}

has_flameshot=false
command -v flameshot >/dev/null && has_flameshot=true

orvel_times=() orvel_rss=() flameshot_times=() flameshot_rss=()
for _ in $(seq 1 "$runs"); do
    start_once orvel orvel "$program" --autostart
    orvel_times+=("$started_ms") orvel_rss+=("$rss_kib")
    if $has_flameshot; then
        start_once flameshot flameshot flameshot
        flameshot_times+=("$started_ms") flameshot_rss+=("$rss_kib")
    fi
done

# The start milestones of Orvel's debug log, each counted from the process's
# start; one file of "name ms" lines per start.
marks_runs=$(( runs < 3 ? runs : 3 ))
for run in $(seq 1 "$marks_runs"); do
    ORVEL_DEBUG=1 start_once orvel orvel "$program" --autostart
    awk '/latency processStarted / { origin = $3 } /^latency / { name[++n] = $2; at[n] = $3 }
         END { for (i = 1; i <= n; ++i) print name[i], at[i] - origin }' "$work/orvel.log" >"$work/marks-$run"
done

mib() { echo "$(( $1 / 1024 ))"; }
orvel_median=$(median "${orvel_times[@]}")
echo "program:                 $program"
echo "runs:                    $runs"
echo "orvel start to icon:     median $orvel_median ms  (each: ${orvel_times[*]} ms)"
if $has_flameshot; then
    flameshot_median=$(median "${flameshot_times[@]}")
    echo "flameshot start to icon: median $flameshot_median ms  (each: ${flameshot_times[*]} ms)"
    echo "ratio orvel/flameshot:   $(awk -v a="$orvel_median" -v b="$flameshot_median" 'BEGIN { printf "%.2f", a / b }')"
else
    echo "flameshot is not installed, so only Orvel is measured; to compare: sudo apt-get install flameshot"
fi
echo "orvel idle memory:       median $(mib "$(median "${orvel_rss[@]}")") MiB  (each: ${orvel_rss[*]} KiB)"
if $has_flameshot; then
    echo "flameshot idle memory:   median $(mib "$(median "${flameshot_rss[@]}")") MiB  (each: ${flameshot_rss[*]} KiB)"
fi
echo "orvel's start milestones, ms after the process started (median of $marks_runs starts with ORVEL_DEBUG=1):"
for milestone in $(awk '{ print $1 }' "$work/marks-1"); do
    printf '  %-24s %s\n' "$milestone" \
        "$(median $(cat "$work"/marks-* | awk -v m="$milestone" '$1 == m { print $2 }'))"
done
