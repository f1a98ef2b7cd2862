#!/bin/bash
# Writes the tree files of the cases in tests/kiv/support/tree_cases.h as built by the
# library of COMMIT (default: the commit before the tree builder was made faster) into
# tests/data/trees, where tests/kiv/treebuild_identity_test.cpp compares today's builds
# with them.
set -e
commit=${1:-bcaaa9a}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git -C "$root" archive "$commit" kiv tools | tar -x -C "$work"
mkdir -p "$work/tests/kiv/support" "$work/scratch"
cp "$root/tests/kiv/support/tree_cases.h" "$root/tests/kiv/support/make_tree_fixtures.cpp" \
   "$work/tests/kiv/support/"
cd "$work"
for f in kiv/*.cpp tools/simdata.cpp tests/kiv/support/make_tree_fixtures.cpp; do
    echo "g++ -c $f"
    g++ -std=c++17 -O2 -I. -Itests $(pkg-config --cflags gsl) -I/usr/include/eigen3 \
        -c "$f" -o "$(echo "$f" | tr / _).o" &
    while [ "$(jobs -r | wc -l)" -ge 6 ]; do sleep 0.2; done
done
wait
g++ -o make_tree_fixtures ./*.o $(pkg-config --libs gsl)
mkdir -p "$root/tests/data/trees"
./make_tree_fixtures "$work/scratch" "$root/tests/data/trees"
echo "$commit" > "$root/tests/data/trees/COMMIT"
