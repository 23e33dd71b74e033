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
# Simulated seconds: the menu's loading panel takes 5, a level loads 2 after its button. The menus
# are clicked with the pointer as a person does; in the mission the computer player with a
# person's limits plays through the same mouse and keys (--autoplay), so the run is won.
cat >"$work/script.txt" <<SCRIPT
at 6 click-on GDPRAcceptBtn
at 6.5 click-on PrivacyAcceptBtn
at 7 click-on day1
at 8 screenshot $out/main_menu.png $size
at 8.5 click-on PlayBtn
at 9.5 screenshot $out/item_screen.png $size
at 10 click-on ContinueBtn
at 10.5 click-on Mode1Btn
at 11.5 screenshot $out/level_selection.png $size
at 12 click-on level_1
at 19.2 screenshot $out/mission_briefing.png $size
# A hit, and a kill a few seconds later: the markers at the crosshair, the minimap beside.
at 20.6 screenshot $out/mission_hud.png $size
at 24.7 screenshot $out/fight.png $size
at 26.5 key escape
at 27 screenshot $out/pause_panel.png $size
at 27.5 click-on resume
# The marks the fight has left: blood where zombies were hit and where they fell.
at 49 screenshot $out/marks.png $size
at 72 screenshot $out/result_screen.png $size
at 73 quit
SCRIPT

# The simulated ads' interstitials would cover the screens at moments of their own.
DISPLAY="$display" SDL_AUDIODRIVER=dummy "$build/zombie-mission" window --width 1280 --height 720 --remote showAds=false \
  --data-dir "$work/data" --script "$work/script.txt" --autoplay

# A zombie close up as it winds up its blow: the player walks up the street of level 1 and
# stands; nobody shoots.
cat >"$work/close_up.txt" <<SCRIPT
at 6 press GDPRAcceptBtn
at 6.3 press day1
at 6.6 press PrivacyAcceptBtn
at 7 press PlayBtn
at 8 press ContinueBtn
at 9 press Mode1Btn
at 10 press level_1
at 20 press ok_btn
at 21.5 key-down w
at 27 key-up w
at 28.8 screenshot $out/zombie_wind_up.png $size
at 29 quit
SCRIPT
DISPLAY="$display" SDL_AUDIODRIVER=dummy "$build/zombie-mission" window --width 1280 --height 720 --remote showAds=false \
  --data-dir "$work/close_up_data" --script "$work/close_up.txt"
