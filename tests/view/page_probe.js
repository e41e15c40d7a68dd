// What a probe added to a copy of a page hands back: its lines, in a text area that the browser's
// dump of the page shows, one "\n" before the first and after the last.
function probeResult(out) {
  var result = document.createElement("textarea");
  result.id = "probe";
  result.textContent = "\n" + out.join("\n") + "\n";
  document.body.appendChild(result);
}
