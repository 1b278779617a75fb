#!/usr/bin/env bash
# Sets up a fresh Debian machine if needed and builds everything. The editor
# program itself is not part of the build yet; this builds all libraries.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
echo "Built. The editor program is not available yet."
