#!/usr/bin/env bash
# A picture of a balance report page as a browser shows it, from Debian's headless chromium.
# Usage: balance_screenshot.sh REPORT_DIR OUT.png
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 REPORT_DIR OUT.png" >&2; exit 2; }
command -v chromium >/dev/null || { echo "chromium is not installed (Debian package chromium)" >&2; exit 1; }
page="$(realpath "$1")/report.html"
[ -f "$page" ] || { echo "no report page at $page" >&2; exit 1; }
out="$(realpath -m "$2")"
# --no-sandbox: chromium refuses to run as root with its sandbox on. The page is a local file: the
# other flags keep chromium's own background fetches (updates, sync, first-run pages) off, and any
# host name it would still look up resolves to nothing, so nothing leaves this machine.
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --disable-background-networking --disable-component-update --no-first-run --disable-sync --disable-default-apps \
    --host-resolver-rules="MAP * ~NOTFOUND , EXCLUDE localhost" \
    --screenshot="$out" --window-size=1280,2000 "file://$page" 2>/dev/null
echo "$out"
