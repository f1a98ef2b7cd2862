#!/usr/bin/env bash
# Draws the input-format picture of the file manager's help box again: opens the real file
# manager window under a private Xvfb, takes its picture, adds the numbered red notes and
# writes gui/boxes/bitmaps/datawin.xpm, which the build compiles in (so building needs
# none of this). A PNG of the same picture goes to the path given as the first argument, for
# a look at it.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target kiv_make_datawin_picture
out=gui/boxes/bitmaps/datawin.xpm
NO_AT_BRIDGE=1 GDK_BACKEND=x11 bash scripts/with-xvfb.sh \
  "$build_dir/kiv_make_datawin_picture" "$out.new" ${1:+"$1"}
mv "$out.new" "$out"
echo "wrote $out"
