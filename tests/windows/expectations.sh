# shellcheck shell=bash
# Sourced by the Windows tests that check a list of things and report them all:
#   expect WHAT COMMAND...  runs COMMAND and counts it in passes or failures, saying which
#   expectations_met        prints the counts; true where nothing failed
passes=0
failures=0

expect() {
    local what="$1"
    shift
    if "$@"; then
        echo "ok: $what"
        passes=$((passes + 1))
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

expectations_met() {
    echo "$passes passed, $failures failed"
    [ "$failures" -eq 0 ]
}
