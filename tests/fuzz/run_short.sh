#!/bin/sh
# Runs a libFuzzer binary for a short while on a scratch corpus grown from committed seeds.
# Crashing inputs are kept in the working directory (crash-*, leak-*, oom-*, timeout-*).
# Usage: run_short.sh FUZZER SEED_DIR DICTIONARY SECONDS
set -u
fuzzer=$1 seeds=$2 dict=$3 seconds=$4
if [ ! -x "$fuzzer" ]; then
  echo "$fuzzer is missing: build the fuzz targets first with" >&2
  echo "  cmake --preset fuzz && cmake --build --preset fuzz" >&2
  exit 1
fi
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
"$fuzzer" -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=64 -rss_limit_mb=256 \
  -dict="$dict" "$corpus" "$seeds"
