# shellcheck shell=bash
# Sourced by the benchmark scripts: runs a script on a desktop of its own, so
# that nothing of the user's (home, keyring, tray, clipboard) takes part.

# private_desktop_enter SCRIPT ARGS...: in the first pass, makes a work folder
# with a home and a runtime folder and runs SCRIPT again with ARGS inside a
# session bus of its own (no service is started on demand, so no keyring or
# tray of the user's desktop joins in), then ends with that run's status and
# removes the folder. In the second pass it returns with $work set to the
# folder and the XDG folders inside the home.
private_desktop_enter() {
    if [ -n "${ORVEL_BENCH_WORK:-}" ]; then
        work=$ORVEL_BENCH_WORK
        export QT_QPA_PLATFORM=xcb
        export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
        export XDG_PICTURES_DIR="$HOME/Pictures"
        return 0
    fi
    local folder
    folder=$(mktemp -d /tmp/orvel-bench.XXXXXX)
    chmod 700 "$folder"
    export ORVEL_BENCH_WORK="$folder" HOME="$folder/home" XDG_RUNTIME_DIR="$folder/runtime"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    local status=0
    dbus-run-session --config-file="$PWD/Platform/testing/private-session-bus.conf" -- "$@" || status=$?
    rm -rf "$folder"
    exit "$status"
}

# require_built FILE [TARGET]: ends the benchmark when the build lacks FILE,
# saying which target builds it.
require_built() {
    [ -x "$1" ] && return 0
    echo "No $1: build it first (cmake --build --preset release${2:+ --target $2})" >&2
    exit 1
}

# require_tools TOOL...: ends the benchmark when a tool is not installed.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/setup installs it" >&2; exit 1; }
    done
}

# The processes to end when the script ends; scripts add their own.
bench_helpers=()
bench_cleanup() {
    for pid in "${bench_helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap bench_cleanup EXIT

# private_desktop_start WIDTHxHEIGHT: an X server (Xvfb) of that size with
# openbox and the trayer tray, and DISPLAY set to it. With ORVEL_BENCH_DISPLAY
# set (":0"), that X server is used as it is instead.
private_desktop_start() {
    if [ -n "${ORVEL_BENCH_DISPLAY:-}" ]; then
        export DISPLAY=$ORVEL_BENCH_DISPLAY
        return 0
    fi
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    bench_helpers+=($!)
    for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
    openbox --sm-disable >/dev/null 2>&1 &
    bench_helpers+=($!)
    trayer --edge top --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 &
    bench_helpers+=($!)
    until xwininfo -root -tree 2>/dev/null | grep -q '("trayer" "Trayer")'; do sleep 0.05; done
}

# The centre ("x y") of Orvel's icon in the tray: the absolute position and
# size that xwininfo gives for the window of Orvel in the trayer's branch.
tray_icon_centre() {
    xwininfo -root -tree 2>/dev/null | awk '
        /\("panel" "trayer"\)/ { match($0, /^ */); depth = RLENGTH; inside = 1; next }
        inside { match($0, /^ */); if (RLENGTH <= depth && NF) inside = 0
                 else if (tolower($0) ~ /orvel/) {
                     for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, s, /[x+]/); w = s[1]; h = s[2] }
                     split($NF, p, "+"); print p[2] + int(w / 2), p[3] + int(h / 2); exit } }'
}
tray_holds_icon() { [ -n "$(tray_icon_centre)" ]; }

# private_sound_server_start: a sound server of the script's alone (-n), in
# the foreground, its socket in the work folder, with a null sink "bench" that
# a 440 Hz tone plays into and a source "bench-sine" that gives a 440 Hz tone
# as a microphone does, and PULSE_SERVER set to it; as root it warns and runs
# as the user's.
private_sound_server_start() {
    mkdir -p "$work/pulse"
    cat >"$work/pulse/script.pa" <<EOF_PA
load-module module-null-sink sink_name=bench
load-module module-sine sink=bench frequency=440
load-module module-sine-source source_name=bench-sine frequency=440
load-module module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native
EOF_PA
    PULSE_RUNTIME_PATH="$work/pulse" PULSE_STATE_PATH="$work/pulse" PULSE_CONFIG=/dev/null \
        pulseaudio -n -F "$work/pulse/script.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        --realtime=no --high-priority=no >/dev/null 2>&1 &
    bench_helpers+=($!)
    export PULSE_SERVER="unix:$work/pulse/native"
    until pactl info >/dev/null 2>&1; do sleep 0.05; done
}

now_ms() { date +%s%3N; }
# wait_until WHAT COMMAND...: polls the command until it succeeds and prints
# the time it first did; gives up after $wait_limit_ms (15 s unless set).
wait_until() {
    local what=$1 started
    shift
    started=$(now_ms)
    until "$@"; do
        if (( $(now_ms) - started > ${wait_limit_ms:-15000} )); then
            echo "Gave up waiting for $what" >&2
            return 1
        fi
        sleep 0.002
    done
    now_ms
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# require_peer COMMAND PACKAGE: ends the benchmark when its peer is missing, so
# that no ratio is printed against a peer that never ran.
require_peer() {
    command -v "$1" >/dev/null && return 0
    echo "FAILED: the peer $1 is not installed, so there is nothing to compare with: apt-get install $2" >&2
    exit 1
}

# The load average over the last 1, 5 and 15 minutes, printed with each figure.
load_average() { cut -d' ' -f1-3 /proc/loadavg; }

# The processors this script may run on, one a line ("0-5,7" in full).
usable_cpus() {
    taskset -pc $$ | awk -F': ' '{ n = split($2, parts, ","); for (i = 1; i <= n; i++) {
        if (split(parts[i], range, "-") == 2) { for (c = range[1]; c <= range[2]; c++) print c } else print parts[i] } }'
}
