#!/usr/bin/env bash
# Installs the Debian packages the build needs when any is missing and the
# browser tests' jsdom with npm, then configures and builds the project into
# build/. With --packages-only it stops after installing (scripts/sanitize.sh
# builds elsewhere).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev
  libbenchmark-dev libbz2-dev bzip2 qt6-base-dev qt6-image-formats-plugins
  libgl-dev libxcb1-dev xvfb xauth openbox x11-utils
  clang libclang-rt-dev llvm) # the sanitizer run: compiler, runtimes, symbolizer
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' \
    || missing+=("$p")
done
# Node and jsdom read built pages as a browser does (tests/js). A machine
# that has Node already (perhaps not Debian's) keeps it.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

# Installed again only when the lock file changed since the last install.
if ! cmp -s tests/js/package-lock.json tests/js/node_modules/.package-lock.json.installed; then
  (cd tests/js && npm ci --no-audit --no-fund --loglevel=error)
  cp tests/js/package-lock.json tests/js/node_modules/.package-lock.json.installed
fi

if [[ ${1:-} == --packages-only ]]; then exit 0; fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
