// What a probe added to a copy of a page hands back: its lines, in a text area that the browser's
// dump of the page shows, one "\n" before the first and after the last; in a frame (a page drawn
// at a set width), to the page around it too, whose dump is the one the browser gives.
function probeResult(out) {
  var result = document.createElement("textarea");
  result.id = "probe";
  result.textContent = "\n" + out.join("\n") + "\n";
  document.body.appendChild(result);
  if (window.parent !== window) window.parent.postMessage(result.textContent, "*");
}

// How a page of the summary lies in the window: the window's width and theme, what stands wider
// than the window outside a box that scrolls (a box itself must fit), the boxes that do scroll,
// and the smallest chart label in screen pixels.
function probeLayout(out) {
  var width = document.documentElement.clientWidth, wide = [], scrolling = [], least = Infinity;
  out.push("WIDTH " + window.innerWidth);  // the frame; the page has it less a scroll bar
  out.push("DARK " + matchMedia("(prefers-color-scheme: dark)").matches + " " +
    getComputedStyle(document.body).backgroundColor.replace(/ /g, ""));
  document.querySelectorAll("body *").forEach(function (e) {
    if (e.parentElement.closest(".scroll") || e.id === "probe") return;
    var r = e.getBoundingClientRect();
    if (r.right > width + 0.5 || r.left < -0.5) wide.push(e.tagName + (e.id ? "#" + e.id : ""));
  });
  out.push("WIDE " + wide.length + " " + wide.slice(0, 5).join(" "));
  out.push("PAGE " + (document.documentElement.scrollWidth <= width ? "fits" : document.documentElement.scrollWidth));
  document.querySelectorAll(".scroll").forEach(function (box) {
    if (box.scrollWidth > box.clientWidth) scrolling.push(box.firstElementChild.id);
  });
  out.push("SCROLLING " + scrolling.join(" "));
  document.querySelectorAll("svg text").forEach(function (t) {
    var px = parseFloat(getComputedStyle(t).fontSize) * t.ownerSVGElement.getScreenCTM().a;
    if (px < least) least = px;
  });
  out.push("LEASTLABEL " + (least === Infinity ? "none" : least.toFixed(1)));
}
