#!/usr/bin/env bash
# The report's web page in a real browser: headless Chromium loads the page that vornex-view
# --html makes, and a probe added to a copy of it reads back what the browser shows. The text
# shown must be the report's text, glyph for glyph, and every line of the report's width (75
# characters: the histogram and the tables' rows) must be equally wide in pixels, which holds
# only when the font stack gives the box characters the width of the others.
#
#   check_page.sh VORNEX_VIEW REPORT
#
# Needs bash, iconv, sed and Chromium (Debian package chromium).
set -u
export LC_ALL=C

[ $# -eq 2 ] || { echo "usage: check_page.sh VORNEX_VIEW REPORT" >&2; exit 2; }
view=$1
report=$2
here=$(cd "$(dirname -- "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vornex-page.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/e2e/check.sh
. "$here/../e2e/check.sh"

"$view" --html "$report" >"$work/page.html" || { echo "check_page.sh: vornex-view --html failed" >&2; exit 1; }

# The probe: the text of the <pre> (URI-encoded, so that it comes back unchanged) and the width
# of each of its lines, measured over the text itself.
{
  echo '<script>'
  cat "$here/page_probe.js"
  cat <<'PROBE'
(function () {
  var pre = document.querySelector("pre");
  var text = pre.textContent, nodes = [], walker = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
  for (var at = 0, n; (n = walker.nextNode()); at += n.data.length) nodes.push({node: n, start: at});
  function point(offset) {
    for (var i = nodes.length - 1; i >= 0; i--) {
      if (nodes[i].start <= offset) return [nodes[i].node, offset - nodes[i].start];
    }
  }
  var out = ["TEXT " + encodeURIComponent(pre.innerText)], lines = text.split("\n"), offset = 0;
  for (var k = 0; k < lines.length; k++) {
    var range = document.createRange(), from = point(offset), to = point(offset + lines[k].length);
    range.setStart(from[0], from[1]);
    range.setEnd(to[0], to[1]);
    out.push("LINE " + (k + 1) + " " + lines[k].length + " " + range.getBoundingClientRect().width.toFixed(2));
    offset += lines[k].length + 1;
  }
  probeResult(out);
})();
</script>
PROBE
} >"$work/probe.js"
sed -e "/<\/body>/{r $work/probe.js" -e 'N;}' "$work/page.html" >"$work/probe.html"
check "the probe went into a copy of the page" 1 "$(grep -c '^<script>' "$work/probe.html")"

bash "$here/chromium.sh" --dump-dom --virtual-time-budget=5000 "file://$work/probe.html" >"$work/dom.html" ||
  { echo "check_page.sh: chromium failed" >&2; exit 1; }
check "chromium loaded the page and ran the probe" yes "$(grep -q '^TEXT ' "$work/dom.html" && echo yes)"

# The report's own text: code page 437 read as UTF-8, the diamonds (byte 4) as glyphs, LF line ends.
iconv -f CP437 -t UTF-8 "$report" | sed -e 's/\r$//' -e 's/\x04/♦/g' >"$work/expected.txt"
uri=$(sed -n 's/^TEXT //p' "$work/dom.html")
printf '%b' "${uri//%/\\x}" >"$work/shown.txt"
check "the page shows the report's text" yes "$(cmp -s "$work/expected.txt" "$work/shown.txt" && echo yes ||
  diff "$work/expected.txt" "$work/shown.txt" | head -n 5 | tr '\n' ' ')"

# Widths of the lines 75 characters long, in pixels: all the same, but for the fractions of a
# pixel that the layout's rounding leaves (a character is about 9 pixels wide).
spread=$(awk '$1 == "LINE" && $3 == 75 { n++; if (n == 1 || $4 < lo) lo = $4; if ($4 > hi) hi = $4 }
  END { printf "%d lines, %s", n, (n >= 20 && lo > 300 && hi - lo < 0.5) ? "equally wide" : lo " to " hi " px" }' "$work/dom.html")
check "the lines of 75 characters (histogram and table rows)" "$(grep -c '^LINE [0-9]* 75 ' "$work/dom.html") lines, equally wide" "$spread"

[ "$failures" -eq 0 ]
