#!/usr/bin/env bash
# Installs what is missing, builds the Release game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/farrowdell/farrowdell
