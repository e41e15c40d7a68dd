#!/usr/bin/env bash
# A screenshot of a page as a window of that width shows it, in headless Chromium. Headless
# Chromium lays out no window narrower than 500 px, so the page is drawn in a frame of the width
# and height, and the window cut to it.
#   screenshot.sh PAGE.html WIDTH HEIGHT OUT.png [CHROMIUM-ARGUMENTS...]
set -u
[ $# -ge 4 ] || { echo "usage: screenshot.sh PAGE.html WIDTH HEIGHT OUT.png [CHROMIUM-ARGUMENTS...]" >&2; exit 2; }
page=$(cd "$(dirname -- "$1")" && pwd)/$(basename -- "$1")
width=$2
height=$3
out=$4
shift 4
here=$(cd "$(dirname -- "$0")" && pwd)
frame=$(mktemp "$(dirname -- "$page")/.frame.XXXXXX.html") || exit 2
trap 'rm -f "$frame"' EXIT
printf '<!DOCTYPE html><html><body style="margin:0"><iframe src="%s" style="border:0;width:%spx;height:%spx"></iframe></body></html>\n' \
  "$(basename -- "$page")" "$width" "$height" >"$frame"
bash "$here/chromium.sh" --screenshot="$out" --window-size="$width,$height" --hide-scrollbars "$@" "file://$frame"
