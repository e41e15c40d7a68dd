#!/usr/bin/env bash
# Headless Chromium with nothing of its own: a fresh empty profile, no network services, no GPU.
#   chromium.sh CHROMIUM-ARGUMENTS...
set -u
chromium=$(command -v chromium || command -v chromium-browser) ||
  { echo "chromium.sh: chromium not found (Debian package chromium)" >&2; exit 2; }
profile=$(mktemp -d "${TMPDIR:-/tmp}/vornex-chromium.XXXXXX") || exit 2
trap 'rm -rf "$profile"' EXIT
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)  # Chromium's sandbox refuses to run as root
"$chromium" --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$profile" "${sandbox[@]}" "$@" 2>"$profile/stderr"
status=$?
[ "$status" -eq 0 ] || cat "$profile/stderr" >&2
exit "$status"
