# shellcheck shell=bash
# Sourced by the other scripts: installs what the build needs, on Debian 12, and runs each step
# with one line that says what it does; a step's own output is shown only when it fails.
# CADRIMO_JOBS sets how many jobs a build or a test run uses (default: one per core).
set -euo pipefail

CADRIMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The package lists are read by the scripts that source this file (hence SC2034's directives).
# Packages for building and running the window and cadrimo-calc (scripts/run).
# shellcheck disable=SC2034
CADRIMO_RUN_PACKAGES=(
    cmake make g++ pkg-config
    qt6-base-dev qt6-qpa-plugins fonts-liberation librsvg2-bin
    libcli11-dev nlohmann-json3-dev libfast-float-dev
)
# Packages for the tests, the benchmarks and the formatting and lint checks, besides those: the
# test frameworks, the assembler and the simulator the include files go into, the fonts and
# languages the window is tried in, the virtual display, its window manager and accessibility bus,
# the JSON validator, clang-tidy and shellcheck.
# shellcheck disable=SC2034
CADRIMO_TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev clang-format-14 clang-tidy-14 shellcheck
    gputils gpsim python3 locales desktop-file-utils bash-completion
    fonts-dejavu-core fonts-noto-core qt6-translations-l10n
    xvfb openbox dbus-daemon dbus-bin at-spi2-core python3-pyatspi python3-jsonschema
)
# Packages for building the Debian package (dpkg-shlibdeps) and for its test.
# shellcheck disable=SC2034
CADRIMO_PACKAGE_PACKAGES=(dpkg-dev)
# shellcheck disable=SC2034
CADRIMO_PACKAGE_TEST_PACKAGES=(lintian appstream desktop-file-utils man-db)
# Packages for the browser edition and its tests (npm comes with Debian's nodejs; the
# emscripten package brings its own clang and the libc++ it builds against).
# shellcheck disable=SC2034
CADRIMO_WEB_PACKAGES=(emscripten nodejs node-acorn node-jszip esbuild chromium)
# Packages for the Windows edition: the cross compiler (posix threads), wine to run its tests
# (wine64 alone: no 32-bit architecture), NSIS for the installer and zip, the virtual display
# the window's tests run on with the keys that drive it (xdotool), and the icon's tools
# (rsvg-convert, icotool; wrestool reads the programs' resources back; netpbm makes the
# installer's side picture).
# shellcheck disable=SC2034
CADRIMO_WINDOWS_PACKAGES=(mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine
    wine64 nsis zip xvfb xauth xdotool librsvg2-bin icoutils netpbm)
# Packages for the fuzzer (the sanitizer build uses g++ and its own runtimes).
# shellcheck disable=SC2034
CADRIMO_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# The number of jobs for a build or a test run.
build_jobs() {
    echo "${CADRIMO_JOBS:-$(nproc)}"
}

# run_step LINE COMMAND...: prints LINE and runs COMMAND with its output kept aside; where it
# fails, that output follows in full on standard error.
run_step() {
    local line="$1"
    shift
    echo "$line"
    local log
    log="$(mktemp)"
    local status=0
    "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$log" >&2
    fi
    rm -f "$log"
    return "$status"
}

# The given packages that are not installed, one a line.
missing_packages() {
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            echo "$p"
        fi
    done
}

# Installs those of the given packages that are missing.
install_packages() {
    local missing=()
    mapfile -t missing < <(missing_packages "$@")
    if [ "${#missing[@]}" -gt 0 ]; then
        run_step "installing ${#missing[@]} packages… (${missing[*]})" install_now "${missing[@]}"
    fi
}

install_now() {
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@"
}

# The tests also run under a decimal-comma locale.
ensure_comma_locale() {
    if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
        echo "generating the de_DE.UTF-8 locale…"
        as_root sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen ||
            echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
        as_root locale-gen >/dev/null
    fi
}

# emcc runs acorn, which Debian's node-acorn keeps where this machine's node may not look.
web_node_path() {
    local acorn
    acorn="$(dpkg -L node-acorn | grep -m1 '/acorn$')"
    echo "$(dirname "$acorn")"
}

# The tree's files, one a line, relative to CADRIMO_ROOT, or only those whose names match the
# PATTERNs ('*.cpp'): in a git work tree the files git knows (tracked or new, not ignored),
# elsewhere every file outside the build folders, node_modules and .git.
tree_files() {
    if git -C "$CADRIMO_ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$CADRIMO_ROOT" ls-files -co --exclude-standard -- "$@"
        return
    fi
    local names=(-true) pattern
    [ "$#" -eq 0 ] || names=(-false)
    for pattern in "$@"; do
        names+=(-o -name "$pattern")
    done
    (cd "$CADRIMO_ROOT" && find . \( -path './build*' -o -path '*/node_modules' -o -path ./.git \) \
        -prune -o -type f \( "${names[@]}" \) -print)
}

# Fails, listing the files, where a C++ source differs from what clang-format makes of it. The
# version is pinned by its package, since another version formats some lines differently.
check_formatting() {
    local unformatted=()
    local f
    while IFS= read -r f; do
        [ -f "$CADRIMO_ROOT/$f" ] || continue
        if ! clang-format-14 --style=file --dry-run --Werror "$CADRIMO_ROOT/$f" >/dev/null 2>&1; then
            unformatted+=("$f")
        fi
    done < <(tree_files '*.cpp' '*.h')
    if [ "${#unformatted[@]}" -gt 0 ]; then
        echo "Not formatted as clang-format-14 formats them (clang-format-14 -i FILE...):" >&2
        printf '  %s\n' "${unformatted[@]}" >&2
        return 1
    fi
}

# The tree's shell scripts, one a line: each *.sh and each file whose first line starts it with
# sh or bash.
shell_scripts() {
    local f
    while IFS= read -r f; do
        [ -f "$CADRIMO_ROOT/$f" ] || continue
        if [[ $f == *.sh ]] || head -n 1 "$CADRIMO_ROOT/$f" | grep -qE '^#!.*[/ ](ba)?sh( |$)'; then
            echo "$f"
        fi
    done < <(tree_files)
}

# Fails, with shellcheck's findings, where a shell script has one of warning level or above. The
# files they source are followed (.shellcheckrc says where from).
check_shell_scripts() {
    local scripts=()
    mapfile -t scripts < <(shell_scripts)
    [ "${#scripts[@]}" -gt 0 ] || { echo "no shell script found" >&2; return 1; }
    (cd "$CADRIMO_ROOT" && shellcheck -x -S warning "${scripts[@]}")
}

# The sources that BUILD_DIR's compilation database compiles, less the build's own generated
# ones (moc's, rcc's), one a line as a pattern that matches that file's name alone.
tidy_sources() {
    python3 - "$1" <<'PYTHON'
import json, os, re, sys
build = os.path.realpath(sys.argv[1])
with open(os.path.join(build, "compile_commands.json")) as database:
    for entry in json.load(database):
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if not path.startswith(build + os.sep):
            print("^" + re.escape(entry["file"]) + "$")
PYTHON
}

# check_tidy BUILD_DIR: fails, with clang-tidy's findings (.clang-tidy), where one of the tree's
# C++ sources that BUILD_DIR compiles has one; each is checked with the flags it is built with,
# after the build (moc's headers must be there).
check_tidy() {
    local sources=()
    mapfile -t sources < <(tidy_sources "$1")
    [ "${#sources[@]}" -gt 0 ] || { echo "no C++ source in $1's compilation database" >&2; return 1; }
    local log status=0
    log="$(mktemp)"
    run-clang-tidy-14 -clang-tidy-binary clang-tidy-14 -p "$1" -j "$(build_jobs)" -quiet \
        "${sources[@]}" >"$log" 2>&1 || status=$?
    # The findings alone: without each file's command, the colours and the counts of what was
    # held back in headers not ours.
    sed 's/\x1b\[[0-9;]*m//g' "$log" |
        grep -Ev '^clang-tidy-14 |^[0-9]+ (warning|error)s?( and [0-9]+ errors?)? generated\.$|^Suppressed [0-9]+ warnings' >&2 || true
    rm -f "$log"
    return "$status"
}

# configure PRESET BUILD_DIR [cmake options...]: configures the configure preset PRESET of
# CMakePresets.json into BUILD_DIR (its own folder or another).
configure() {
    local preset="$1" dir="$2"
    shift 2
    run_step "configuring ${dir#"$CADRIMO_ROOT"/}…" \
        bash -c 'cd "$1" && shift && cmake "$@"' _ "$CADRIMO_ROOT" --preset "$preset" -B "$dir" "$@"
}

# Reads a build's output and shows how far it is, on one line that a terminal rewrites (in a log,
# a line at each quarter): "building (45%)…" from make, "building (312 of 480)…" from ninja.
show_build_progress() {
    local line done="" shown_quarter=-1 percent=""
    while IFS= read -r line; do
        if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
            # make counts each target it enters on its own: the figure shown never goes back.
            [ "${BASH_REMATCH[1]}" -ge "${percent:-0}" ] || continue
            done="${BASH_REMATCH[1]}%"
            percent="${BASH_REMATCH[1]}"
        elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
            done="${BASH_REMATCH[1]} of ${BASH_REMATCH[2]}"
            percent=$((100 * BASH_REMATCH[1] / BASH_REMATCH[2]))
        else
            continue
        fi
        if [ -t 1 ]; then
            printf '\rbuilding (%s)…' "$done"
        elif [ $((percent / 25)) -gt "$shown_quarter" ]; then
            shown_quarter=$((percent / 25))
            echo "building ($done)…"
        fi
    done
    if [ -t 1 ] && [ -n "$done" ]; then
        echo
    fi
}

# build BUILD_DIR [TARGET...]: builds the targets (all by default), showing the progress; where
# the build fails, what it said besides the progress follows in full on standard error.
build() {
    local dir="$1"
    shift
    local targets=()
    if [ "$#" -gt 0 ]; then
        targets=(--target "$@")
    fi
    [ -t 1 ] || echo "building ${dir#"$CADRIMO_ROOT"/}…"
    local log
    log="$(mktemp)"
    local status=0
    cmake --build "$dir" --parallel "$(build_jobs)" "${targets[@]}" 2>&1 | tee "$log" |
        show_build_progress || status=$?
    if [ "$status" -ne 0 ]; then
        grep -Ev '^\[ *[0-9]+%\] |^\[[0-9]+/[0-9]+\] ' "$log" >&2 || true
    fi
    rm -f "$log"
    return "$status"
}

# configure_and_build PRESET BUILD_DIR [cmake options...]: both of the above, building all.
configure_and_build() {
    configure "$@"
    build "$2"
}

# run_tests PRESET: runs the test preset PRESET with a line that counts the tests run; then
# ctest's closing lines, and where a test fails, ctest's whole account, its output included.
run_tests() {
    local preset="$1"
    local log
    log="$(mktemp)"
    local status=0 line
    [ -t 1 ] || echo "testing…"
    (cd "$CADRIMO_ROOT" && ctest --preset "$preset" --parallel "$(build_jobs)") 2>&1 |
        tee "$log" | while IFS= read -r line; do
            if [ -t 1 ] && [[ $line =~ ^\ *([0-9]+)/([0-9]+)\ Test ]]; then
                printf '\rtesting (%s of %s)…' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
            fi
        done || status=$?
    [ -t 1 ] && echo
    if [ "$status" -ne 0 ]; then
        cat "$log" >&2
    else
        sed -n '/tests passed/,$p' "$log"
    fi
    rm -f "$log"
    return "$status"
}

# Configures build/ and builds the window and cadrimo-calc, which need only the run packages.
# The tests are configured too where their packages are installed (as scripts/test leaves the
# folder), so that the two scripts do not configure the folder back and forth.
build_programs() {
    local tests=ON
    if [ -n "$(missing_packages "${CADRIMO_TEST_PACKAGES[@]}")" ]; then
        tests=OFF
    fi
    configure default "$CADRIMO_ROOT/build" -DCADRIMO_BUILD_TESTS="$tests" \
        -DCADRIMO_BUILD_BENCH="$tests"
    build "$CADRIMO_ROOT/build" cadrimo_programs
}
