#!/usr/bin/env bash
# Sets up a fresh Debian machine if needed, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cd build
ctest --output-on-failure --parallel "$(nproc)"
