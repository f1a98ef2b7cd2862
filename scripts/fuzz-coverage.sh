#!/usr/bin/env bash
# Line coverage of each reader reached by its fuzz target: builds the targets with clang's
# source-based coverage into build-fuzzcov/, runs each once over its corpus (the corpus the
# last scripts/fuzz.sh run grew, else the seeds) and prints llvm-cov's line coverage of the
# reader's source files. FUZZ_CORPUS_ROOT names another folder of grown corpora
# (ROOT/NAME/corpus).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${FUZZ_BUILD_JOBS:-$(nproc)}
declare -A sources=(
  [copymatrix]="kiv/data.cpp kiv/textparse.cpp"
  [fixedfile]="kiv/data_super.cpp"
  [popstring]="kiv/state_text.cpp kiv/blockpartition.cpp"
  [newick]="kiv/node_newick.cpp"
  [resultfile]="kiv/kvxml.cpp kiv/blockpartition.cpp kiv/state_text.cpp kiv/infextract.cpp kiv/infextract2.cpp kiv/infextract3.cpp"
  [treefile]="kiv/inf1_treefile.cpp kiv/treefit.cpp kiv/treeindex.cpp kiv/kvxml.cpp"
  [settings]="logic/files/settings_io_file.cpp logic/files/settings_io_text.cpp logic/files/settings_io_format.cpp logic/files/settings_io_record.cpp"
)
targets=(copymatrix fixedfile popstring newick resultfile treefile settings)

cmake -S . -B build-fuzzcov -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKIV_FUZZ=ON -DKIV_BUILD_GUI=ON -DKIV_BUILD_WINDOWS=OFF -DKIV_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" >/dev/null
cmake --build build-fuzzcov -j "$jobs" --target "${targets[@]/#/kiv_fuzz_}" >/dev/null

for t in "${targets[@]}"; do
  corpus=${FUZZ_CORPUS_ROOT:-build-fuzz/run}/$t/corpus
  [ -d "$corpus" ] || corpus=fuzz/corpus/$t
  rm -f build-fuzzcov/"$t".profraw
  inputs=("$corpus")
  [ -d fuzz/regressions/"$t" ] && inputs+=(fuzz/regressions/"$t")
  LLVM_PROFILE_FILE=build-fuzzcov/$t.profraw build-fuzzcov/kiv_fuzz_"$t" -runs=0 \
    -close_fd_mask=3 "${inputs[@]}" >/dev/null 2>&1
  llvm-profdata merge -sparse build-fuzzcov/"$t".profraw -o build-fuzzcov/"$t".profdata
  echo "== $t ($(ls "$corpus" | wc -l) inputs from $corpus)"
  # shellcheck disable=SC2086
  llvm-cov report build-fuzzcov/kiv_fuzz_"$t" -instr-profile=build-fuzzcov/"$t".profdata \
    ${sources[$t]} | awk '/\.cpp|^TOTAL/ {printf "  %-24s line coverage %s (%d of %d lines)\n", $1, $10, $8 - $9, $8}'
done
