#!/usr/bin/env bash
# Sets up a fresh Debian machine if needed, builds everything and starts the
# editor. The editor finds "themes", "extras" and "config.txt" in its current
# directory, so it runs in build/run/, where themes/ and extras/ are links to
# the folders in data/ and the settings are kept between runs.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh

root=$(pwd)
work=build/run
mkdir -p "$work"
for d in themes extras; do
  if [[ ! -e $work/$d ]]; then
    ln -s "$root/data/$d" "$work/$d"
  fi
done
cd "$work"
exec "$root/build/editor/app/kweftora" "$@"
