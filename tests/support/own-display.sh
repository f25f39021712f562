#!/usr/bin/env bash
# own-display.sh <command> [arguments]: runs a command with an X display of its own (an Xvfb with
# scripts/test's screen) and ends that display afterwards. The X input focus and the pointer belong
# to the display, whatever Wine desktop a window is on: a program that activates a window takes
# the X focus from every other program on the display, and Wine then deactivates theirs (their
# capture and menus cancelled, their focus lost). rf_add_test's OWN_DESKTOP runs a program here.
set -uo pipefail
# Xvfb picks a free display and writes its number (-displayfd): no race between parallel tests.
# Its output goes nowhere near the test's, so CTest does not wait for it; -terminate ends it when
# its last client leaves, should this script be killed.
exec {numbers}< <(exec Xvfb -displayfd 1 -screen 0 1600x1200x24 -nolisten tcp -terminate 2>/dev/null)
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null' EXIT
if ! read -r -t 20 -u "$numbers" display; then
  echo "own-display.sh: Xvfb did not start" >&2
  exit 125
fi
exec {numbers}<&-
DISPLAY=:$display "$@"
rc=$?
# The server ends by itself once its last client, the desktop's explorer, has quit: wait for that
# (five seconds at most) rather than cut the explorer off halfway.
for _ in $(seq 50); do
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
exit $rc
