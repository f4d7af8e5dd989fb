# Sourced by the other scripts: installs what the build needs, on Debian 12.
set -euo pipefail

CADRIMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Packages for building and running the program and its tests.
CADRIMO_PACKAGES=(
    cmake make g++ pkg-config
    qt6-base-dev qt6-qpa-plugins
    fonts-liberation fonts-dejavu-core fonts-noto-core
    libcli11-dev nlohmann-json3-dev libdtl-dev libgtest-dev libgmock-dev libbenchmark-dev
    gputils locales desktop-file-utils librsvg2-bin bash-completion libfast-float-dev
    clang-format-14
    qt6-translations-l10n
    xvfb dbus-daemon dbus-bin at-spi2-core python3-pyatspi python3-jsonschema
)
# Packages for building the Debian package (dpkg-shlibdeps) and for its test.
CADRIMO_PACKAGE_PACKAGES=(dpkg-dev)
CADRIMO_PACKAGE_TEST_PACKAGES=(lintian appstream desktop-file-utils man-db)
# Packages for the browser edition and its tests (npm comes with Debian's nodejs; the
# emscripten package brings its own clang and the libc++ it builds against).
CADRIMO_WEB_PACKAGES=(emscripten nodejs node-acorn node-jszip esbuild chromium)
# Packages for the fuzzer (the sanitizer build uses g++ and its own runtimes).
CADRIMO_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Installs those of the given packages that are missing.
install_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    fi
}

# The tests also run under a decimal-comma locale.
ensure_comma_locale() {
    if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
        echo "Generating the de_DE.UTF-8 locale"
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

# Fails, listing the files, where a C++ source differs from what clang-format makes of it. The
# version is pinned by its package, since another version formats some lines differently.
check_formatting() {
    local files
    if git -C "$CADRIMO_ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        files="$(git -C "$CADRIMO_ROOT" ls-files -co --exclude-standard -- '*.cpp' '*.h')"
    else
        files="$(cd "$CADRIMO_ROOT" && find . -path './build*' -prune -o -path '*/node_modules' \
            -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)"
    fi
    local unformatted=()
    local f
    while IFS= read -r f; do
        [ -f "$CADRIMO_ROOT/$f" ] || continue
        if ! clang-format-14 --style=file --dry-run --Werror "$CADRIMO_ROOT/$f" >/dev/null 2>&1; then
            unformatted+=("$f")
        fi
    done <<<"$files"
    if [ "${#unformatted[@]}" -gt 0 ]; then
        echo "Not formatted as clang-format-14 formats them (clang-format-14 -i FILE...):" >&2
        printf '  %s\n' "${unformatted[@]}" >&2
        return 1
    fi
}

# configure_and_build PRESET BUILD_DIR [cmake options...]: configures the configure preset PRESET
# of CMakePresets.json into BUILD_DIR (its own folder or another) and builds it.
configure_and_build() {
    local preset="$1" dir="$2"
    shift 2
    (cd "$CADRIMO_ROOT" && cmake --preset "$preset" -B "$dir" "$@")
    cmake --build "$dir" --parallel "$(nproc)"
}
