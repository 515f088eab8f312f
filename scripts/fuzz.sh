#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one
# for SECONDS (default 60), one after another, from its seed corpus
# fuzz/corpus/<name>/. What the runs add to the corpus stays in
# build-fuzz/corpus/<name>/; an input that makes a target fail is kept in
# build-fuzz/findings/ and the script ends with status 1. A target may have
# more libFuzzer options in fuzz/<name>.options.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORBANTA_FUZZ=ON -DORBANTA_TESTS=OFF >/dev/null
fi
cmake --build build-fuzz --target fuzz -j2
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
mkdir -p build-fuzz/findings build-fuzz/logs
status=0
for bin in build-fuzz/fuzz/fuzz_*; do
  [ -f "$bin" ] && [ -x "$bin" ] || continue
  name="${bin##*/fuzz_}"
  work="build-fuzz/corpus/$name"
  log="build-fuzz/logs/$name.log"
  mkdir -p "$work"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  # fuzz/<name>.options: more libFuzzer options of that target, when it has any.
  opts=()
  [ -f "fuzz/$name.options" ] && read -r -a opts <"fuzz/$name.options"
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${opts[@]}" \
       -artifact_prefix="build-fuzz/findings/$name-" "$work" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "fuzz_$name: ${runs:-?} runs in ${seconds} s, no finding"
  else
    echo "fuzz_$name: FINDING (inputs in build-fuzz/findings/, log $log)"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
