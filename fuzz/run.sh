#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for
# SECONDS seconds (default 180), starting from the sample files.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-180}"
B=build-fuzz
CC=clang CXX=clang++ cmake -S . -B $B -G Ninja -DZV_BUILD_FUZZ=ON -DZV_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build $B
SEEDS=$B/seeds
rm -rf "$SEEDS"
$B/tools/mkSamples --small "$SEEDS/files"
mkdir -p "$SEEDS"/{meas_bin,meas_text,event,flag,total}
cp "$SEEDS/files/S0001.FDT" "$SEEDS/meas_bin/"
cp "$SEEDS/files/S0002.FDT" "$SEEDS/files/S0003.FDT" "$SEEDS/meas_text/"
{ printf '\x01'; cat "$SEEDS/files/A0001.FDT"; } > "$SEEDS/event/bin"
{ printf '\x00'; cat "$SEEDS/files/A0002.FDT"; } > "$SEEDS/event/text"
cp "$SEEDS/files/F0001.FDT" "$SEEDS/flag/"
cp "$SEEDS/files/T0001.FDT" "$SEEDS/files/D0002.FDT" "$SEEDS/total/"
for t in meas_bin meas_text event flag total; do
  mkdir -p $B/corpus/$t
  echo "== fuzz_$t for ${SECONDS_EACH}s"
  $B/fuzz/fuzz_$t -max_total_time="$SECONDS_EACH" -max_len=65536 -print_final_stats=1 \
    -artifact_prefix=$B/fuzz_$t- $B/corpus/$t "$SEEDS/$t" 2>&1 | tail -12
done
