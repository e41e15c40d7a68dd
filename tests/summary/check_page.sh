#!/usr/bin/env bash
# The summary's web page in a real browser: headless Chromium loads a copy of the page that
# vornex-summary --format html makes, with a probe added, and the probe reports what the browser
# has: no error in the console or in a script, no request of any kind beyond the page itself (its
# security policy would refuse one, and the refusal is reported too), one bar per day in the busy
# chart and one row per day in the days table, one row per link in the links table, and rows
# that a click on a column's heading puts in that column's order, and a second click in the
# reverse order. The counts are checked against the summary's JSON of the same period.
#
#   check_page.sh VORNEX_SUMMARY LOG TODAY PERIOD-OPTIONS...
#
# Needs bash, faketime, python3 and Chromium (Debian package chromium).
set -u
export LC_ALL=C
# faketime's preload comes before any sanitizer runtime; tell ASan not to mind.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

[ $# -ge 4 ] || { echo "usage: check_page.sh VORNEX_SUMMARY LOG TODAY PERIOD-OPTIONS..." >&2; exit 2; }
summary=$1
log=$2
today=$3
shift 3
here=$(cd "$(dirname -- "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vornex-summary-page.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/e2e/check.sh
. "$here/../e2e/check.sh"

faketime "$today 12:00:00" "$summary" "$@" --format html "$log" >"$work/page.html" ||
  { echo "check_page.sh: vornex-summary --format html failed" >&2; exit 1; }
faketime "$today 12:00:00" "$summary" "$@" --format json "$log" >"$work/summary.json" ||
  { echo "check_page.sh: vornex-summary --format json failed" >&2; exit 1; }
days=$(python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["days"]))' "$work/summary.json")
links=$(python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["links"]))' "$work/summary.json")

# Before anything of the page runs: every error, console message of the error kind and refused
# request is kept.
cat >"$work/early.js" <<'EARLY'
<script>
window.probeTrouble = [];
window.addEventListener("error", function (e) { window.probeTrouble.push("error " + e.message); });
window.addEventListener("securitypolicyviolation", function (e) { window.probeTrouble.push("refused " + e.blockedURI); });
(function (error) { console.error = function () { window.probeTrouble.push("console " + Array.prototype.join.call(arguments, " ")); error.apply(console, arguments); }; })(console.error);
</script>
EARLY
{
  echo '<script>'
  cat "$here/../view/page_probe.js"
  cat <<'PROBE'
window.addEventListener("load", function () {
  var out = [];
  function column(table, index) {
    return Array.prototype.map.call(document.querySelectorAll("#" + table + " tbody tr"), function (row) {
      var cell = row.cells[index], v = cell.getAttribute("data-v");
      return v === null ? cell.textContent : Number(v);
    });
  }
  function ordered(values, descending) {
    for (var i = 1; i < values.length; i++) {
      if (descending ? values[i - 1] < values[i] : values[i - 1] > values[i]) return "no";
    }
    return "yes";
  }
  function sortBy(table, heading) {
    var heads = document.querySelectorAll("#" + table + " thead th"), index = -1;
    for (var i = 0; i < heads.length; i++) if (heads[i].textContent === heading) index = i;
    if (index < 0) { out.push("SORT " + table + " " + heading + " no-heading"); return; }
    var first = column(table, 0).join("|");
    heads[index].querySelector("button").click();
    var up = ordered(column(table, index), false), moved = column(table, 0).join("|") !== first ? "moved" : "same";
    heads[index].querySelector("button").click();
    var down = ordered(column(table, index), true);
    out.push("SORT " + table + " " + heading.replace(/ /g, "_") + " " + up + " " + down + " " + moved);
  }
  out.push("BARS " + document.querySelectorAll("#busy-chart g.day").length);
  out.push("DAYROWS " + document.querySelectorAll("#days tbody tr").length);
  out.push("LINKROWS " + document.querySelectorAll("#links tbody tr").length);
  out.push("TITLE " + document.title);
  out.push("RESOURCES " + performance.getEntriesByType("resource").length);
  sortBy("days", "Bytes received");
  sortBy("links", "Time on line");
  sortBy("links", "Address");
  out.push("TROUBLE " + window.probeTrouble.length + " " + window.probeTrouble.join(" / "));
  probeResult(out);
});
</script>
PROBE
} >"$work/probe.js"
sed -e "/<head>/r $work/early.js" -e "/<\/body>/{r $work/probe.js" -e 'N;}' "$work/page.html" >"$work/probe.html"
check "the probe went into a copy of the page" "$(($(grep -c '^<script>' "$work/page.html") + 2))" \
  "$(grep -c '^<script>' "$work/probe.html")"

bash "$here/../view/chromium.sh" --dump-dom --virtual-time-budget=5000 "file://$work/probe.html" >"$work/dom.html" ||
  { echo "check_page.sh: chromium failed" >&2; exit 1; }
probe() { sed -n "s/^$1 //p" "$work/dom.html" | head -n 1; }
check "chromium loaded the page and ran the probe" yes "$( [ -n "$(probe BARS)" ] && echo yes)"
check "one bar per day" "$days" "$(probe BARS)"
check "one row per day" "$days" "$(probe DAYROWS)"
check "one row per link" "$links" "$(probe LINKROWS)"
check "the log and the period in the title" yes \
  "$(probe TITLE | grep -q "$(basename "$log").*[0-9]\{4\}-[0-9][0-9]-[0-9][0-9] to [0-9]\{4\}-[0-9][0-9]-[0-9][0-9]" && echo yes)"
check "no request beyond the page" 0 "$(probe RESOURCES)"
check "no error, console error or refused request" "0 " "$(probe TROUBLE)"
check "days by bytes received: up, down, rows moved" "yes yes moved" "$(probe 'SORT days Bytes_received')"
check "links by time on line: up, down, rows moved" "yes yes moved" "$(probe 'SORT links Time_on_line')"
check "links by address: up, down" "yes yes" "$(probe 'SORT links Address' | cut -d' ' -f1-2)"
[ "$failures" -eq 0 ] || { echo "check_page.sh: $failures failed" >&2; exit 1; }
