#!/usr/bin/env bash
# Starts the real game under a virtual display, lets it run a few seconds, asks it to close the way a
# desktop does, and wants exit code 0 with nothing reported by the sanitizers.
set -u
exe="$1"
seconds="${2:-3}"
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (scripts/setup installs it)"; exit 1; }
# The GL driver is unloaded at exit, so its leftovers show up under "<unknown module>" and cannot be
# suppressed by name; leaks in our own code are caught by the unit tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

xvfb-run -a -s "-screen 0 1280x720x24" "$exe" >"$log" 2>&1 &
runner=$!

game=""
for _ in $(seq 100); do
    game=$(pgrep -P "$runner" -x "$(basename "$exe")" || true)
    [[ -n "$game" ]] && break
    sleep 0.1
done
if [[ -z "$game" ]]; then
    echo "the game did not start"; cat "$log"; exit 1
fi
sleep "$seconds"
if ! kill -0 "$game" 2>/dev/null; then
    echo "the game stopped by itself"; cat "$log"; exit 1
fi
kill -TERM "$game"
wait "$runner"
code=$?
cat "$log"
if grep -qE "AddressSanitizer|LeakSanitizer|runtime error:" "$log"; then
    echo "sanitizer report"; exit 1
fi
[[ $code -eq 0 ]] || { echo "exit code $code"; exit 1; }
echo "started and closed cleanly"
