#!/usr/bin/env bash
# Saves the README's screenshots: plays the window build on a virtual display from a fresh
# install's main menu into a mission and to its result screen, shooting small PNGs on the way.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/docs/screenshots}"
# ZM_BUILD_DIR reuses a build folder that is already configured.
build="${ZM_BUILD_DIR:-$root/build/release}"
command -v Xvfb >/dev/null || { echo "screenshots need Xvfb (Debian's xvfb package; scripts/setup.sh installs it)" >&2; exit 1; }
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZM_TESTS=OFF -DZM_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target zombie-mission -j"$(nproc)" >/dev/null

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(head -n1 "$work/display")"

mkdir -p "$out"
size="640 360"
# Simulated seconds: the menu's loading panel takes 5, a level loads 2 after its button.
cat >"$work/script.txt" <<SCRIPT
at 6 press GDPRAcceptBtn
at 6.3 press day1
at 6.6 press PrivacyAcceptBtn
at 7.5 screenshot $out/main_menu.png $size
at 8 click-on PlayBtn
at 9 screenshot $out/item_screen.png $size
at 9.5 press ContinueBtn
at 10 press Mode1Btn
at 11 screenshot $out/level_selection.png $size
at 11.5 press level_1
at 22 press ok_btn
# A first burst wakes the zombies of the street; they come for the player, who meets them.
at 23 key-down mouse_left
at 23.4 key-up mouse_left
at 24 screenshot $out/mission_hud.png $size
at 24.5 look 110 25
at 25 key-down mouse_left
at 30 screenshot $out/fight.png $size
at 30.2 key-up mouse_left
at 31 key escape
at 32 screenshot $out/pause_panel.png $size
at 33 press resume
# Then they win, and the result screen comes up.
at 60 screenshot $out/result_screen.png $size
at 61 quit
SCRIPT

# The simulated ads' interstitials would cover the screens at moments of their own.
DISPLAY="$display" SDL_AUDIODRIVER=dummy "$build/zombie-mission" window --width 1280 --height 720 --remote showAds=false \
  --data-dir "$work/data" --script "$work/script.txt"
