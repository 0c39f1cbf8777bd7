#!/usr/bin/env bash
# Installs what is missing, builds from scratch where needed and runs every test: all of them in
# the Release build, the unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer.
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
echo "== AddressSanitizer + UndefinedBehaviorSanitizer: unit tests"
ctest --test-dir build/asan -L unit -j "$jobs" --output-on-failure || status=1
exit $status
