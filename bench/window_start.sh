#!/usr/bin/env bash
# The window's start against a bare Qt window with one label: both are started in turn on a
# virtual X display (Xvfb), and each start is timed from the exec to the first image the program
# sends (first_frame_stamp.cpp, preloaded, ends the program there). Prints every round and the
# median of the pairwise ratios program/bare window, of the seconds and of the processor seconds
# (which leave out the waits of a busy machine).
#   bench/window_start.sh [-n PAIRS] [PROGRAM ...]
# PAIRS defaults to 21 (one more round first, not counted), PROGRAM to the cadrimo of build/;
# several programs (a change and its parent, say) are each paired with the same round's bare
# window.
# shellcheck source=../scripts/setup.sh
source "$(dirname "$0")/../scripts/setup.sh"

pairs=21
if [ "${1:-}" = "-n" ]; then
    pairs="${2:-}"
    shift 2 || true
fi
if ! [[ "$pairs" =~ ^[0-9]+$ ]] || [ "$pairs" -lt 1 ]; then
    echo "usage: bench/window_start.sh [-n PAIRS] [PROGRAM ...]" >&2
    exit 64
fi

install_packages "${CADRIMO_RUN_PACKAGES[@]}" "${CADRIMO_TEST_PACKAGES[@]}" xauth
build="$CADRIMO_ROOT/build"
configure_and_build default "$build" >/dev/null
programs=("$@")
[ "${#programs[@]}" -gt 0 ] || programs=("$build/ui/cadrimo")
for index in "${!programs[@]}"; do
    program="$(realpath "${programs[$index]}")"
    [ -x "$program" ] || { echo "bench/window_start.sh: $program is not a program" >&2; exit 64; }
    programs[index]="$program"
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# On the virtual display, round by round: the bare window and each program, one file of the
# seconds and the processor seconds to the first image per program, a line per round.
cat >"$work/rounds.sh" <<'INNER'
set -euo pipefail
export LC_ALL=C # a point in the times, whatever the locale
work="$1" stamp="$2" rounds="$3"
shift 3
# Seconds from the exec of "$@" to its first image, and the processor seconds it used.
first_frame() {
    rm -f "$work/start" "$work/frame"
    CADRIMO_FIRST_FRAME_STAMP="$work/frame" timeout 30 bash -c \
        'printf "%s\n" "$EPOCHREALTIME" >"$1"; export LD_PRELOAD="$2"; shift 2; exec "$@"' \
        _ "$work/start" "$stamp" "$@" >/dev/null 2>&1 || true
    if [ ! -s "$work/frame" ]; then
        echo "bench/window_start.sh: $1 sent no image" >&2
        exit 1
    fi
    awk 'NR == FNR { start = $1; next } { printf "%.6f %.6f\n", $1 - start, $2 }' \
        "$work/start" "$work/frame"
}
cd "$work"
# Index 0 is the bare window; each round starts one further along, so that none always follows
# the same program.
programs=("$BARE_WINDOW" "$@")
count="${#programs[@]}"
for round in $(seq 0 "$rounds"); do
    for step in $(seq 0 $((count - 1))); do
        index=$(((round + step) % count))
        time="$(first_frame "${programs[$index]}")"
        # The first round only warms the caches.
        [ "$round" -eq 0 ] || echo "$time" >>"$work/times.$index"
    done
done
INNER

BARE_WINDOW="$build/bench/cadrimo_bare_window" xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash "$work/rounds.sh" "$work" "$build/bench/libcadrimo_first_frame_stamp.so" "$pairs" \
    "${programs[@]}"

# The median of column $1 of the input.
median() {
    awk -v c="$1" '{ print $c }' | sort -g | awk '{ v[NR] = $1 }
        END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# The median of the ratios of column $1 of file $2 to the same column of the bare window's.
median_ratio() {
    paste -d ' ' "$2" "$work/times.0" | awk -v c="$1" '{ print $c / $(c + 2) }' | median 1
}
milliseconds() { awk '{ printf "%.1f", $1 * 1000 }'; }
echo "Exec to first image, $pairs rounds after one not counted (ms; processor ms in brackets):"
printf '%-8s%-16s' round bare
columns=("$work/times.0")
for index in "${!programs[@]}"; do
    printf '%-16s' "$((index + 1))"
    columns+=("$work/times.$((index + 1))")
done
echo
paste -d ' ' "${columns[@]}" | awk '{ printf "%-8d", NR
    for (i = 1; i < NF; i += 2) printf "%-16s", sprintf("%.1f (%.1f)", $i * 1000, $(i + 1) * 1000)
    print "" }'
for index in "${!programs[@]}"; do
    file="$work/times.$((index + 1))"
    printf 'program %d (%s):\n' "$((index + 1))" "${programs[$index]}"
    printf '  median %s ms, bare window %s ms, median ratio %.3f\n' \
        "$(median 1 <"$file" | milliseconds)" "$(median 1 <"$work/times.0" | milliseconds)" \
        "$(median_ratio 1 "$file")"
    printf '  processor: median %s ms, bare window %s ms, median ratio %.3f\n' \
        "$(median 2 <"$file" | milliseconds)" "$(median 2 <"$work/times.0" | milliseconds)" \
        "$(median_ratio 2 "$file")"
done
