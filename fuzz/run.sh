#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a bounded time.
# Usage: fuzz/run.sh [seconds per target, default 60] [target ...]   (targets: descriptor, gif)
# Crashes land in fuzz/findings/<target>/; keep each as a test case once it is fixed.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(descriptor gif)

if ! command -v clang++ >/dev/null; then
    echo "clang++ is missing; installing clang from the distribution's packages"
    if [ "$(id -u)" -eq 0 ]; then apt-get install -y clang; else sudo apt-get install -y clang; fi
fi

# The sources each target needs besides its own file.
sources_of() {
    case "$1" in
    descriptor) echo "promo/descriptor_parser.cpp platform/json_input.cpp" ;;
    gif) echo "platform/gif_decoder.cpp platform/image_limits.cpp -lgif" ;;
    *)
        echo "unknown fuzz target: $1" >&2
        exit 2
        ;;
    esac
}

# Outside the source tree: the corpus grows with every run.
build="${ZM_FUZZ_BUILD:-${TMPDIR:-/tmp}/zm-fuzz}"
mkdir -p "$build"
for target in "${targets[@]}"; do
    read -r -a extra <<<"$(sources_of "$target")"
    binary="$build/${target}_fuzz"
    (cd "$root" && clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I "$root" "fuzz/${target}_fuzz.cpp" "${extra[@]}" -o "$binary")
    corpus="$build/corpus/$target"
    findings="$root/fuzz/findings/$target"
    mkdir -p "$corpus" "$findings"
    cp -n "$root/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null || true
    echo "fuzzing $target for ${seconds}s"
    "$binary" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" "$corpus"
done
