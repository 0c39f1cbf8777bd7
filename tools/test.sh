#!/usr/bin/env bash
# Installs what is missing, builds from scratch where needed and runs every test: all of them in
# the Release build, the Debian package built, installed, played and purged, the unit tests
# again under AddressSanitizer + UndefinedBehaviorSanitizer,
# the emulation threads under ThreadSanitizer, then each fuzz target for 40 seconds (libFuzzer,
# clang, with both sanitizers; an input that takes over 10 seconds counts as a hang).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh

jobs=$(nproc)
status=0
for preset in release asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

echo "== Release: every test"
ctest --test-dir build/release -j "$jobs" --output-on-failure || status=1
echo "== The Debian package: built, checked by lintian, installed, played, purged"
if tools/package.sh -j "$jobs"; then
  tools/test-package.sh || status=1
else
  status=1
fi
echo "== AddressSanitizer + UndefinedBehaviorSanitizer: unit tests"
ctest --test-dir build/asan -L unit -j "$jobs" --output-on-failure || status=1

echo "== ThreadSanitizer: the emulation threads"
cmake --preset tsan >/dev/null
thread_tests=(console_thread_tests threaded_console_tests)
cmake --build --preset tsan -j "$jobs" --target "${thread_tests[@]}"
for test in "${thread_tests[@]}"; do
  TSAN_OPTIONS="halt_on_error=1" "build/tsan/tests/console/$test" --gtest_brief=1 || status=1
done

echo "== Fuzzing: 40 seconds per target"
fuzz_targets=(settings_fuzz:settings savedata_fuzz:savedata m68k_fuzz:m68k z80_fuzz:z80 headless_fuzz:headless
              snapshot_fuzz:snapshot state_fuzz:state)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target "${fuzz_targets[@]%%:*}"
# A failing input is kept under build/, never in the source tree.
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
for entry in "${fuzz_targets[@]}"; do
  target=${entry%%:*}
  corpus=$(mktemp -d)
  build/fuzz/tests/fuzz/$target -max_total_time=40 -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "tests/fuzz/seeds/${entry#*:}" \
    >"$corpus.log" 2>&1 || { status=1; tail -n 60 "$corpus.log"; }
  grep -E '^(stat::number_of_executed_units|Done)' "$corpus.log" | sed "s/^/$target: /" || true
  rm -rf "$corpus" "$corpus.log"
done
exit $status
