#!/usr/bin/env bash
# Builds the game (release) and runs it: in a window where there is a display, else the
# headless runner plays the default mission.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZM_TESTS=OFF -DZM_BENCH=OFF >/dev/null
cmake --build "$build" --target zombie-mission -j"$(nproc)"
exec "$build/zombie-mission" "$@"
