#!/usr/bin/env bash
# Runs the C++ and the Python writer on the same machine, one after the other, and prints the ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_csv >/dev/null
cpp_ms=$(build/bench/bench/bench_csv --benchmark_format=csv 2>/dev/null |
         awk -F, '/BM_SaveMillionReadings/ {print $3}')
py_s=$(python3 bench/csv_python.py | sed 's/.*=//')
echo "C++ (build and write 1 000 000 rows): ${cpp_ms} ms"
echo "Python csv module, repr floats:       ${py_s} s"
awk -v c="$cpp_ms" -v p="$py_s" 'BEGIN { printf "ratio: %.1f times faster\n", p * 1000 / c }'
