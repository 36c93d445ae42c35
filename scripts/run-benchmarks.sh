#!/bin/sh
# Runs the benchmarks of the load, the raster, a key press and the period
# finder from the build folder given (build/ by default). Each program
# prints its ratios against the baseline it measured in the same run. Extra
# arguments go to every program, e.g. --benchmark_repetitions=5.
set -eu
build_dir=${1:-build}
[ $# -gt 0 ] && shift
if [ ! -x "$build_dir/bench/bench_load" ]; then
    echo "No benchmarks in $build_dir/bench: install libbenchmark-dev and build again." >&2
    exit 1
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for name in bench_raster bench_keypress bench_load bench_period; do
    echo "== $name"
    "$build_dir/bench/$name" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true "$@"
done
