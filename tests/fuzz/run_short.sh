#!/bin/sh
# Runs a libFuzzer binary for a short while on a scratch corpus grown from committed seeds.
# Crashing inputs are kept in the working directory (crash-*, leak-*, oom-*, timeout-*).
# Usage: run_short.sh FUZZER SEED_DIR DICTIONARY SECONDS
#
# Memory bounds: -malloc_limit_mb is the real bound on the code under test (any single
# allocation or live heap above it is reported as an out-of-memory finding). The process's RSS
# also holds ASan's shadow memory and its quarantine of freed blocks, which grow with the number
# of inputs run, not with what the reader keeps; the quarantine is kept small and the RSS limit
# is set well above what shadow, quarantine and corpus reach in a short run, so a busy machine
# cannot trip it while a reader that keeps too much still fails on the malloc limit.
set -u
fuzzer=$1 seeds=$2 dict=$3 seconds=$4
if [ ! -x "$fuzzer" ]; then
  echo "$fuzzer is missing: build the fuzz targets first with" >&2
  echo "  cmake --preset fuzz && cmake --build --preset fuzz" >&2
  exit 1
fi
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
ASAN_OPTIONS="quarantine_size_mb=16:malloc_context_size=10${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=64 -rss_limit_mb=2048 \
  -dict="$dict" "$corpus" "$seeds"
