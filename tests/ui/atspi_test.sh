#!/usr/bin/env bash
# Runs atspi_test.py on a virtual display with its own session bus: atspi_test.sh CADRIMO.
# Exits 77 (skipped), saying why, where something it needs is missing.
set -euo pipefail
skip() {
    echo "SKIPPED: $*"
    exit 77
}
command -v xvfb-run >/dev/null || skip "xvfb-run (xvfb) is not installed"
command -v dbus-run-session >/dev/null || skip "dbus-run-session (dbus) is not installed"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "the AT-SPI bus (at-spi2-core) is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime" "$work/folder"
XDG_RUNTIME_DIR="$work/runtime" xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
    dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/atspi_test.py" "$(realpath "$1")" "$work/folder"
