#!/usr/bin/env bash
# Start-up of the program against the toolkit's floor (a bare window with one label),
# both from an optimised build, under a private Xvfb, in one sitting.
#
#   bench/startup.sh [RUNS]            wall-clock figures, median of RUNS (default 9)
#   STARTUP_CALLGRIND=1 bench/startup.sh   instructions executed instead (valgrind), which
#                                      a busy machine does not disturb
#   STARTUP_REALTIME=1 bench/startup.sh    the display server and both programs at a
#                                      real-time priority (chrt), so that other work on a
#                                      shared machine waits for them: close to a quiet one
#
# For each program: milliseconds from exec to its first mapped window and to its first
# paint, and its peak resident memory (KiB) at each; then the program's figures divided by
# the floor's. Runs alternate between the two, so a change in the machine's load hits both.
# Absolute figures vary from machine to machine; the ratios are the figures to compare.
# The machine's load average is printed with them: figures from a busy machine say little.
# Needs Xvfb, a C compiler and the X11 headers (libx11-dev); valgrind for instructions.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-9}
BUILD=${BUILD_DIR:-build/release}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DBRELVANITE_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD" --target brelvanite startup_floor -j"${JOBS:-4}" >/dev/null
TIMER=$BUILD/bench/startup_timer
cc -O2 -Wall -Wextra -o "$TIMER" bench/startup_timer.c -lX11
TIMER=$(realpath "$TIMER")
PROGRAM=$(realpath "$BUILD/brelvanite")
FLOOR=$(realpath "$BUILD/bench/startup_floor")

# Other work on the machine waits while these run; they run for a fraction of a second.
priority=()
[ -n "${STARTUP_REALTIME:-}" ] && priority=(chrt -f 10)

WORK=$(mktemp -d)
XVFB_PID=
cleanup()
{
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
# Xvfb picks a free display itself and writes its number once it is ready.
"${priority[@]}" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
[ -s "$WORK/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$WORK/display")
# The program's profile and language lookup stay out of the user's own.
export USER_INI=$WORK/profile.db LANG=C.UTF-8 XDG_RUNTIME_DIR=$WORK
cd "$WORK"

load() { cut -d' ' -f1-3 /proc/loadavg; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "cores $(nproc), load average before: $(load)${priority:+, at real-time priority}"
if [ -n "${STARTUP_CALLGRIND:-}" ]; then
    instructions()
    {
        STARTUP_STOP_AT_MAP=$2 "$TIMER" 300000 valgrind --tool=callgrind --callgrind-out-file="$WORK/cg.out" "$1" >/dev/null
        awk '/^summary:/ { print $2 }' "$WORK/cg.out"
    }
    printf '%-10s %16s %16s\n' "" "to map (Ir)" "to paint (Ir)"
    fm=$(instructions "$FLOOR" 1) fp=$(instructions "$FLOOR" "")
    pm=$(instructions "$PROGRAM" 1) pp=$(instructions "$PROGRAM" "")
    printf '%-10s %16s %16s\n' floor "$fm" "$fp" program "$pm" "$pp" ratio "$(ratio "$pm" "$fm")" "$(ratio "$pp" "$fp")"
    echo "load average after: $(load)"
    exit 0
fi

"${priority[@]}" "$TIMER" 20000 "$FLOOR" >/dev/null || true
"${priority[@]}" "$TIMER" 20000 "$PROGRAM" >/dev/null || true
for _ in $(seq "$RUNS"); do
    "${priority[@]}" "$TIMER" 20000 "$FLOOR" >>"$WORK/floor" || true
    "${priority[@]}" "$TIMER" 20000 "$PROGRAM" >>"$WORK/program" || true
done
if grep -q failed "$WORK/floor" "$WORK/program"; then
    grep failed "$WORK/floor" "$WORK/program" >&2
    exit 1
fi
column() { awk -v c="$2" '{ print $c }' "$WORK/$1" | median; }
printf '%-10s %12s %14s %12s %14s\n' "median of $RUNS" "map (ms)" "peak map (KiB)" "paint (ms)" "peak paint (KiB)"
for who in floor program; do
    printf '%-10s %12s %14s %12s %14s\n' "$who" "$(column $who 1)" "$(column $who 2)" "$(column $who 3)" "$(column $who 4)"
done
printf '%-10s %12s %14s %12s %14s\n' ratio \
    "$(ratio "$(column program 1)" "$(column floor 1)")" "$(ratio "$(column program 2)" "$(column floor 2)")" \
    "$(ratio "$(column program 3)" "$(column floor 3)")" "$(ratio "$(column program 4)" "$(column floor 4)")"
echo "load average after: $(load)"
