#!/usr/bin/env bash
# The summary's web page and the archive's index in a real browser: headless Chromium loads a
# copy of each page that vornex-summary makes (the page with --format html, the index with
# --index over an archive of the period's days table), with a probe added, and the probe reports
# what the browser has: no error in the console or in a script, no request of any kind beyond the
# page itself (its security policy would refuse one, and the refusal is reported too), one bar
# per day in the busy chart and one row per day in the days table with the total and the average
# below, one row per link in the links table, a row per total against the period before (none
# where the log does not reach it) and a bar per link of the top ten by bytes, and rows that a click on a column's heading puts in
# that column's order, and a second click in the reverse order. The counts are checked against
# the summary's JSON of the same period. Each page is loaded at a desktop's width and at a
# phone's (390 px), in the light theme and in the dark one (the reader's setting, as Chromium's
# --force-dark-mode gives it): nothing stands wider than the window but inside a box that
# scrolls, the page itself never scrolls sideways, and no chart label is below 10 px.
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

run() { faketime "$today 12:00:00" "$summary" "$@"; }
run "$@" --format html "$log" >"$work/page.html" ||
  { echo "check_page.sh: vornex-summary --format html failed" >&2; exit 1; }
run "$@" --format json "$log" >"$work/summary.json" ||
  { echo "check_page.sh: vornex-summary --format json failed" >&2; exit 1; }
json() { python3 -c 'import json, sys; print(eval(sys.argv[2], {"s": json.load(open(sys.argv[1]))}))' "$work/summary.json" "$1"; }
days=$(json 'len(s["days"])')
links=$(json 'len(s["links"])')
compared=$(json '16 if s["previous"] else 0')
top_bytes=$(json 'len(s["top_by_bytes"])')
month=$(json 's["period"]["from"][:7]')
mkdir "$work/archive"
run "$@" --format csv --table days -o "$work/archive/$month.csv" "$log" ||
  { echo "check_page.sh: vornex-summary --format csv failed" >&2; exit 1; }
run --index "$work/archive" >"$work/index.html" || { echo "check_page.sh: vornex-summary --index failed" >&2; exit 1; }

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
  probeLayout(out);
  out.push("BARS " + document.querySelectorAll("#busy-chart g.day").length);
  out.push("DAYROWS " + document.querySelectorAll("#days tbody tr").length);
  out.push("DAYFOOT " + Array.prototype.map.call(document.querySelectorAll("#days tfoot th"), function (th) { return th.textContent; }).join("|"));
  out.push("LINKROWS " + document.querySelectorAll("#links tbody tr").length);
  out.push("COMPAREROWS " + document.querySelectorAll("#compare tbody tr").length);
  out.push("TOPBYTES " + document.querySelectorAll("#top-bytes g.top-link").length);
  out.push("MONTHROWS " + document.querySelectorAll("#months tbody tr").length);
  out.push("HEATKEY " + document.querySelectorAll("#heat-key rect").length);
  out.push("TITLE " + document.title);
  out.push("RESOURCES " + performance.getEntriesByType("resource").length);
  if (document.getElementById("days")) {
    sortBy("days", "Bytes received");
    sortBy("links", "Time on line");
    sortBy("links", "Address");
  }
  out.push("TROUBLE " + window.probeTrouble.length + " " + window.probeTrouble.join(" / "));
  probeResult(out);
});
</script>
PROBE
} >"$work/probe.js"
for page in page index; do
  sed -e "/<head>/r $work/early.js" -e "/<\/body>/{r $work/probe.js" -e 'N;}' "$work/$page.html" >"$work/$page-probe.html"
  check "the probe went into a copy of the $page" "$(($(grep -c '^<script>' "$work/$page.html") + 2))" \
    "$(grep -c '^<script>' "$work/$page-probe.html")"
done

# Each page at each width in each theme. Headless Chromium lays out no window narrower than 500 px,
# so each page is drawn in a frame of the width, and the frame's probe hands its lines to the page
# around it.
for page in page index; do
  for view in 1100-light 390-light 1100-dark 390-dark; do
    width=${view%-*}
    theme=()
    [ "${view#*-}" = dark ] && theme=(--force-dark-mode)
    cat >"$work/$page-$width.html" <<FRAME
<!DOCTYPE html><html><body style="margin:0"><iframe src="$page-probe.html" style="border:0;width:${width}px;height:900px"></iframe>
<script>window.addEventListener("message", function (e) { var t = document.createElement("textarea"); t.textContent = e.data; document.body.appendChild(t); });</script></body></html>
FRAME
    bash "$here/../view/chromium.sh" --dump-dom --virtual-time-budget=5000 --window-size=1200,1000 "${theme[@]}" \
      "file://$work/$page-$width.html" >"$work/$page-$view.dom" || { echo "check_page.sh: chromium failed" >&2; exit 1; }
  done
done
probe() { sed -n "s/^$2 //p" "$work/$1.dom" | head -n 1; }

for view in 1100-light 390-light 1100-dark 390-dark; do
  for page in page index; do
    at="$page at ${view%-*} px, ${view#*-}"
    check "$at: chromium loaded it and ran the probe" "${view%-*}" "$(probe "$page-$view" WIDTH)"
    check "$at: the theme" "$([ "${view#*-}" = dark ] && echo 'true rgb(21,23,26)' || echo 'false rgb(255,255,255)')" \
      "$(probe "$page-$view" DARK)"
    check "$at: nothing wider than the window outside a box that scrolls" "0 " "$(probe "$page-$view" WIDE)"
    check "$at: the page does not scroll sideways" fits "$(probe "$page-$view" PAGE)"
    check "$at: no request beyond the page" 0 "$(probe "$page-$view" RESOURCES)"
    check "$at: no error, console error or refused request" "0 " "$(probe "$page-$view" TROUBLE)"
  done
  least=$(probe "page-$view" LEASTLABEL)
  check "page at $view: the smallest chart label is 10 px or more" yes "$(awk -v px="$least" 'BEGIN { print (px >= 10) ? "yes" : px }')"
  check "page at $view: one bar per day" "$days" "$(probe "page-$view" BARS)"
  check "page at $view: one row per day, then the total and the average" "$days Total|Per day" \
    "$(probe "page-$view" DAYROWS) $(probe "page-$view" DAYFOOT)"
  check "page at $view: one row per link" "$links" "$(probe "page-$view" LINKROWS)"
  check "page at $view: a row per total against the period before, where the log reaches it" "$compared" \
    "$(probe "page-$view" COMPAREROWS)"
  check "page at $view: a bar per link of the top ten by bytes" "$top_bytes" "$(probe "page-$view" TOPBYTES)"
  check "page at $view: the heat map's key, no minute and six strengths" 7 "$(probe "page-$view" HEATKEY)"
  check "index at $view: the archive's one month" 1 "$(probe "index-$view" MONTHROWS)"
done
# On a phone the days table is wider than the window: it scrolls in its own box, as the heat map does.
# The table against the period before, where there is one, is drawn small enough to fit a phone
# (a month of hundreds of calls and times of hundreds of hours).
check "page at 390 px: the days table and the heat map scroll in their boxes" yes \
  "$(probe page-390-light SCROLLING | grep -q 'days' && probe page-390-light SCROLLING | grep -q 'heat-map' && echo yes)"
[ "$compared" -eq 0 ] ||
  check "page at 390 px: the table against the period before fits" yes \
    "$(probe page-390-light SCROLLING | grep -qw 'compare' || echo yes)"
check "page at 1100 px: the days table fits" yes "$(probe page-1100-light SCROLLING | grep -qv 'days' && echo yes)"
node=$(json 's["node"] or ""')
check "the node, the log and the period in the title" yes \
  "$(probe page-1100-light TITLE | grep -qF "${node:+$node (}" && probe page-1100-light TITLE |
    grep -q "$(basename "$log").*[0-9]\{4\}-[0-9][0-9]-[0-9][0-9] to [0-9]\{4\}-[0-9][0-9]-[0-9][0-9]" && echo yes)"
check "days by bytes received: up, down, rows moved" "yes yes moved" "$(probe page-1100-light 'SORT days Bytes_received')"
check "links by time on line: up, down, rows moved" "yes yes moved" "$(probe page-1100-light 'SORT links Time_on_line')"
check "links by address: up, down" "yes yes" "$(probe page-1100-light 'SORT links Address' | cut -d' ' -f1-2)"
[ "$failures" -eq 0 ] || { echo "check_page.sh: $failures failed" >&2; exit 1; }
