#!/usr/bin/env bash
# Builds the libFuzzer targets of the readers with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs all of them at once, each for
# FUZZ_SECONDS (default 30), on a scratch copy of its seed corpus and saved inputs.
#
# An input that makes a reader crash, hang (10 s) or read something inconsistent is kept in
# build-fuzz/findings/NAME/ and fails the run. Once the reader is mended, move the input to
# fuzz/regressions/NAME/: every test run replays it (kiv_fuzz_replay_test).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
# A fixed seed makes a run repeatable: a slower machine goes through the start of the same
# sequence of inputs, so CI fails only on what a run here would have found too. Pass
# FUZZ_SEED=0 for a new sequence each run when hunting.
seed=${FUZZ_SEED:-1}
jobs=${FUZZ_BUILD_JOBS:-$(nproc)}
targets=(copymatrix fixedfile popstring newick resultfile treefile settings)

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKIV_FUZZ=ON -DKIV_BUILD_GUI=ON -DKIV_BUILD_WINDOWS=OFF -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/kiv_fuzz_}"

pids=()
for t in "${targets[@]}"; do
  work=build-fuzz/run/$t
  rm -rf "$work" "build-fuzz/findings/$t"
  mkdir -p "$work/corpus" "build-fuzz/findings/$t"
  cp fuzz/corpus/"$t"/* "$work/corpus/"
  cp fuzz/regressions/"$t"/* "$work/corpus/" 2>/dev/null || true
  build-fuzz/kiv_fuzz_"$t" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -dict=fuzz/kiv.dict -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$t/" "$work/corpus" >"$work.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "build-fuzz/run/$t.log" | grep -o '[0-9]*$' || true)
    echo "fuzz $t: no fault in ${runs:-?} runs"
  else
    echo "fuzz $t: FAULT, see build-fuzz/run/$t.log and build-fuzz/findings/$t/"
    grep -E '^==.*ERROR|^SUMMARY' "build-fuzz/run/$t.log" | head -3 || true
    for f in build-fuzz/findings/"$t"/*; do
      [ -f "$f" ] || continue
      echo "  $f:"
      build-fuzz/kiv_fuzz_"$t" "$f" 2>&1 | grep -E 'inconsistent reading|ERROR: AddressSanitizer|runtime error' | head -3 | sed 's/^/    /' || true
    done
    status=1
  fi
done
exit "$status"
