#!/usr/bin/env bash
# Sets up a fresh machine (the Debian packages, as scripts/setup.sh does), builds the program
# into build/ and opens it on the shipped example workspace (examples/example_settings.xml:
# the data, fixed, MCMC and tree files with their views). Further arguments go to the program
# (for example -d).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target kivgui -j "$(nproc)"
exec build/kivgui examples/example_settings.xml "$@"
