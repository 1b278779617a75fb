#!/usr/bin/env bash
# Runs a test program on an X display of its own: a fresh Xvfb on a free
# display number and, with --wm, openbox as its window manager. Tests that
# must see what a real window manager does with the windows run this way, as
# the offscreen platform has no window manager. Exits 77 (the tests' skip
# code) with a message when Xvfb or openbox cannot be started; stops the
# processes it started in every case.
#   run-on-x.sh [--wm] program [arguments...]
set -u
wm=none
if [[ ${1-} == --wm ]]; then
  wm=openbox
  shift
fi

skip() {
  echo "SKIPPED: $*"
  exit 77
}

command -v Xvfb >/dev/null || skip "Xvfb is not installed"
if [[ $wm == openbox ]]; then
  command -v openbox >/dev/null || skip "openbox is not installed"
  command -v xprop >/dev/null || skip "xprop is not installed"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the descriptor given.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
  3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.1
done
[[ -s $work/display ]] || skip "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
export DISPLAY=:$(head -n 1 "$work/display")

if [[ $wm == openbox ]]; then
  # The display number can come before the server takes connections.
  for _ in $(seq 50); do
    xprop -root >/dev/null 2>&1 && break
    sleep 0.1
  done
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  # The window manager is ready once it has announced itself on the root.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "${pids[1]}" 2>/dev/null || break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    skip "openbox did not start: $(tail -n 3 "$work/openbox.log")"
fi

export QT_QPA_PLATFORM=xcb
export KW_TEST_WINDOW_MANAGER=$wm
"$@"
