#!/usr/bin/env bash
# Sets up a fresh Debian machine if needed, builds everything and starts the
# editor. The editor finds "themes", "extras" and "config.txt" in its current
# directory, so it runs in build/run/, where the data folders are links to
# those in data/ and the settings are kept between runs.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh

root=$(pwd)
work=build/run
mkdir -p "$work"
# Installed, the help pages live in "Help"; the sample sites in "sites".
for pair in themes:themes extras:extras sites:sites help:Help; do
  src=${pair%%:*} dst=${pair##*:}
  if [[ ! -e $work/$dst ]]; then
    ln -s "$root/data/$src" "$work/$dst"
  fi
done
cd "$work"
exec "$root/build/editor/app/kweftora" "$@"
