#!/usr/bin/env bash
# Sets up a fresh machine (only the Debian packages that building and running need), builds
# the program into build/ and starts it. Without arguments it opens the shipped example
# workspace (examples/example_settings.xml: the data, fixed, MCMC and tree files with their
# views); with arguments it passes them to the program instead, for example
#   bash scripts/run.sh my_settings.xml
#   bash scripts/run.sh -c my_copy_matrix.csv
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build build --target kivgui -j "$(nproc)"
if [ $# -eq 0 ]; then
  exec build/kivgui examples/example_settings.xml
fi
exec build/kivgui "$@"
