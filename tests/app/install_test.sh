#!/usr/bin/env bash
# The installed game: `cmake --install` of this build into a temporary prefix, the default demo
# played from there with the source tree out of reach, and the Debian package CPack makes, with
# its files and its Depends line. Needs no root: nothing is installed into the machine.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR CMAKE CPACK
set -euo pipefail
build="$1" source="$2" cmake="$3" cpack="$4"
work="$(mktemp -d "${TMPDIR:-/tmp}/zm-install-test-XXXXXX")"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "install test: $*" >&2
  exit 1
}

# Headless, from a folder that is neither the build nor the source tree.
demo() { (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$1"); }

prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
share="$prefix/share/zombie-mission"
for file in bin/zombie-mission share/zombie-mission/scenes/build_list.json share/zombie-mission/scenes/game_play.json \
  share/zombie-mission/scenes/templates share/zombie-mission/fonts/DejaVuSans.ttf; do
  [ -e "$prefix/$file" ] || fail "the install tree has no $file"
done

# The installed game plays the demo exactly as the build folder's game does.
demo "$prefix/bin/zombie-mission" >"$work/installed.out" 2>"$work/installed.err" ||
  fail "the installed demo failed: $(cat "$work/installed.err")"
demo "$build/zombie-mission" >"$work/built.out" 2>/dev/null || fail "the build folder's demo failed"
grep -q "scene game_play" "$work/installed.out" || fail "the installed demo did not reach the mission"
cmp -s "$work/installed.out" "$work/built.out" ||
  fail "the installed demo differs from the build folder's: $(diff "$work/built.out" "$work/installed.out" | head -5)"

# It read its own scenes: without them it names where it looked, and the source tree is not
# among the places, although the source tree is still on this machine.
mv "$share/scenes" "$work/scenes-away"
if demo "$prefix/bin/zombie-mission" >/dev/null 2>"$work/missing.err"; then fail "the demo ran without its scenes"; fi
grep -q "looked in $share/scenes" "$work/missing.err" || fail "the error does not name $share/scenes: $(cat "$work/missing.err")"
if grep -q "$source" "$work/missing.err"; then fail "the installed game looked in the source tree: $(cat "$work/missing.err")"; fi

# The Debian package: the executable, the scenes, the font, and the packages of the libraries.
(cd "$work" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb="$(ls "$work"/package/zombie-mission_*.deb)"
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for file in ./usr/bin/zombie-mission ./usr/share/zombie-mission/scenes/build_list.json \
  ./usr/share/zombie-mission/scenes/main_menu.json ./usr/share/zombie-mission/fonts/DejaVuSans.ttf; do
  grep -qx "$file" "$work/contents" || fail "the package holds no $file"
done
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libsdl2-2.0-0 libbullet libcurl4 libsqlite3-0 libspng0 libturbojpeg0 libgif7 librecast libstdc++6 libc6 libgl1 libegl1; do
  [[ ", $depends" == *", $package"* ]] || fail "the package does not depend on $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = zombie-mission ] || fail "the package is not named zombie-mission"
echo "installed and packaged: $(basename "$deb")"
