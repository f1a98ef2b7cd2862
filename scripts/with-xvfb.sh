#!/usr/bin/env bash
# Runs a command against a private Xvfb server, which it starts and stops itself.
# With --wm as the first argument, an openbox window manager runs on that server too, so
# that windows get decorations, focus and the minimum sizes a desktop enforces.
# Listing tests needs no display, so --gtest_list_tests runs directly.
set -u
with_wm=0
if [ "${1:-}" = "--wm" ]; then
  with_wm=1
  shift
fi
for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then
    exec "$@"
  fi
done
tmp=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 3>"$tmp" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 200); do
  [ -s "$tmp" ] && break
  sleep 0.05
done
display=$(head -n1 "$tmp")
rm -f "$tmp"
if [ -z "$display" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  kill "$xvfb_pid" 2>/dev/null
  exit 1
fi
export DISPLAY=":$display"

wm_pid=
if [ "$with_wm" -eq 1 ]; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  # openbox names itself on the root window once it manages the screen.
  for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi

"$@"
status=$?
[ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
kill "$xvfb_pid" 2>/dev/null
wait 2>/dev/null
exit $status
