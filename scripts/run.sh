#!/usr/bin/env bash
# Sets up a fresh machine (the Debian packages, as scripts/setup.sh does), builds the program
# into build/ and opens it with the shipped example's data and fixed files preset in data set
# 1. Further arguments go to the program (for example -d, or a settings file to load).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target kivgui -j "$(nproc)"
exec build/kivgui -c examples/example.csv -F examples/example_fixed.txt "$@"
