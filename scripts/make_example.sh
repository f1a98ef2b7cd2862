#!/usr/bin/env bash
# Remakes the example workspace in examples/: the simulated data file and its fixed file,
# then, with the program's own code (kiv_make_example), an MCMC sample of it, the population
# tree built from that sample, and the settings file that opens all four. Paths in the
# settings file are relative to the repository, where the README's run command starts.
# The generator is seeded, so the files come out the same each time.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target kiv_simulate kiv_make_example >/dev/null
# Four planted groups, not quite clear-cut: a sample finds four populations, and now and
# then a fifth, so the coincidence shows some doubt.
"$build_dir/kiv_simulate" --n 60 --k 4 --seed 7 --within 6.5 --between 4 --cfactor 2 \
  --fixed examples/example_fixed.txt --per-group 3 examples/example.csv
"$build_dir/kiv_make_example" examples/example.csv examples/example_fixed.txt \
  examples/example_mcmc.xml examples/example_tree.xml examples/example_settings.xml \
  20000 20000 200 >/dev/null
echo "examples/: example.csv example_fixed.txt example_mcmc.xml example_tree.xml example_settings.xml"
