#!/usr/bin/env bash
# The sanitizer run: builds everything with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/, runs the whole test suite
# there, then runs every fuzz target for a short fixed time over its seeds,
# all targets at once. Any sanitizer report, failed test or fuzz finding fails
# the run; a finding is kept in build-asan/fuzz/findings/<target>/.
#
# KW_FUZZ_SECONDS sets the time per fuzz target (default 30), KW_JOBS the
# build and test parallelism (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-asan
fuzz_seconds=${KW_FUZZ_SECONDS:-30}
jobs=${KW_JOBS:-$(nproc)}

scripts/setup.sh --packages-only

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# The build already runs the test programs (to list their cases), so the
# options hold for the build as well as for the tests.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

start=$SECONDS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags"
cmake --build "$build" --parallel "$jobs"
echo "sanitize: built in $((SECONDS - start)) s"

start=$SECONDS
(cd "$build" && ctest --output-on-failure --parallel "$jobs")
echo "sanitize: test suite passed in $((SECONDS - start)) s"

# Each target starts from its seeds alone, so that every run is alike.
start=$SECONDS
pids=() names=()
for bin in "$build"/fuzz/fuzz_*; do
  name=${bin##*/fuzz_}
  corpus=$build/fuzz/corpus/$name
  findings=$build/fuzz/findings/$name/
  rm -rf "$corpus" "$findings"
  mkdir -p "$corpus" "$findings"
  "$bin" -max_total_time="$fuzz_seconds" -timeout=30 -rss_limit_mb=2048 \
    -dict="$root/fuzz/dict/$name.dict" -artifact_prefix="$findings" -print_final_stats=1 \
    "$corpus" "$build/fuzz/seeds/$name" >"$build/fuzz/$name.log" 2>&1 &
  pids+=($!) names+=("$name")
done
failed=()
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz_$name: $(grep -aE '^#[0-9]+[[:space:]]+DONE' "$build/fuzz/$name.log" | tail -1)"
  else
    failed+=("$name")
    echo "fuzz_$name: FAILED; its log ends:"
    tail -n 40 "$build/fuzz/$name.log"
  fi
done
if ((${#pids[@]} == 0)); then
  echo "sanitize: no fuzz targets were built" >&2
  exit 1
fi
if ((${#failed[@]})); then
  echo "sanitize: findings in ${failed[*]}; inputs in $build/fuzz/findings/" >&2
  exit 1
fi
echo "sanitize: ${#pids[@]} fuzz targets ran ${fuzz_seconds} s each without a finding" \
  "($((SECONDS - start)) s)"
