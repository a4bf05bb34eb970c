#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/), runs them and prints one
# table: every figure with its baseline measured in the same run, the ratio and
# the target. The figures and their targets are listed in bench/targets.tsv.
#   BRIVELA_BENCH_DIR          build folder (default build-bench)
#   BRIVELA_BENCH_REPETITIONS  repetitions of each benchmark; the table shows medians (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --dev-tools >&2
build=${BRIVELA_BENCH_DIR:-build-bench}
repetitions=${BRIVELA_BENCH_REPETITIONS:-5}

# The benchmark programs; each adds its results to the table.
programs=(brivela-bench-cipher brivela-bench-scale brivela-bench-pane brivela-bench-startup brivela-bench-load
    brivela-bench-tool brivela-bench-find)

launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBRIVELA_BUILD_BENCH=ON -DBRIVELA_BUILD_TESTS=OFF \
    "${launcher[@]}" >"$build/configure.log" || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j2 --target "${programs[@]}" brivela-make-base >&2

# Word bases of the realistic shape at 1,000, 10,000 and 100,000 headwords, and
# one whose bucket П holds 10,000 (generated, never committed).
mkdir -p "$build/bases"
for words in 1000 10000 100000; do
    "$build/bin/brivela-make-base" "$words" 0 "$build/bases/words-$words.dat" >&2
done
"$build/bin/brivela-make-base" 10000 10000 "$build/bases/bucket-10000.dat" >&2
# The load and tool benchmarks find the bases there.
export BRIVELA_BENCH_BASES=$(realpath "$build/bases")

mkdir -p "$build/results"
results=()
for program in "${programs[@]}"; do
    out="$build/results/$program.json"
    # Random interleaving spreads the repetitions of ours and of the baseline
    # over the same stretch of time, so that a busy machine slows both alike.
    "$build/bin/$program" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
        --benchmark_out="$out" --benchmark_out_format=json >&2
    results+=("$out")
done
python3 bench/report.py bench/targets.tsv "${results[@]}"
