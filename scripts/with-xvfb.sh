#!/usr/bin/env bash
# Runs a command against a private Xvfb server, which it starts and stops itself.
# Listing tests needs no display, so --gtest_list_tests runs directly.
set -u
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
DISPLAY=":$display" "$@"
status=$?
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
exit $status
