// The station page's style and script, served from the program itself: nothing from
// outside, so the page works on a station without Internet and passes a strict policy.
#include "report/station_page.hpp"

namespace skyquilt::report {

// The page's style. On a narrow screen the sections stack in one column and the hour cells sit six
// to a row. From 900px wide, the sections take two columns, sections with the class "wide" span
// both, and the hours sit twelve to a row. The class "stale" on main dims the panel and adds the
// "Not updated" line; the script sets and clears that class. The "interference" cells and the
// "today" rows mark hours and the current day in the count table.
const std::string_view kStationCss = R"css(
* { box-sizing: border-box; }
body { margin: 0; padding: 0.6em; font: 15px/1.35 system-ui, sans-serif; color: #1d2330;
       background: #f4f5f8; }
header h1 { margin: 0; font-size: 1.5em; }
header p { margin: 0 0 0.6em; color: #5a6272; }
h2 { font-size: 1.1em; margin: 0.9em 0 0.3em; }
form { margin: 0.4em 0; }
select, button { font: inherit; padding: 0.2em 0.4em; }
.pictures { display: flex; flex-wrap: wrap; gap: 0.6em; }
figure { margin: 0; flex: 1 1 420px; max-width: 100%; }
figure img { display: block; width: 100%; height: auto; border: 1px solid #c9cdd6;
             background: #ececec; }
figcaption { color: #5a6272; font-size: 0.9em; }
main { display: grid; gap: 0 1.2em; grid-template-columns: minmax(0, 1fr); }
main.stale { opacity: 0.6; }
main.stale::before { content: "Not updated: the station does not answer"; color: #a01818; }
section { min-width: 0; }
dl { display: grid; grid-template-columns: max-content minmax(0, 1fr); gap: 0.15em 0.8em;
     margin: 0; }
dt { font-weight: 600; }
dd { margin: 0; overflow-wrap: anywhere; }
.when { color: #5a6272; font-size: 0.9em; }
.hours { display: grid; grid-template-columns: repeat(6, 1fr); gap: 2px; list-style: none;
         padding: 0; margin: 0; }
.hours li { background: #fff; border: 1px solid #dde0e6; text-align: center; padding: 0.15em;
            min-height: 2.6em; }
.hours span { display: block; font-size: 0.75em; color: #5a6272; }
.scroll { overflow-x: auto; max-width: 100%; }
table { border-collapse: collapse; font-size: 0.8em; font-variant-numeric: tabular-nums; }
th, td { border: 1px solid #dde0e6; padding: 0.1em 0.3em; text-align: right; }
thead th { background: #e6e8ee; }
tbody th { background: #eef0f4; }
td.none { color: #9aa0ab; }
td.interference { background: #ffd6cc; color: #8a1c00; font-weight: 600; }
tr.today td, tr.today th { background: #fff4c8; }
.events { list-style: none; padding: 0; margin: 0; font: 0.85em/1.4 ui-monospace, monospace; }
.events li { border-bottom: 1px solid #e3e5ea; padding: 0.15em 0; overflow-wrap: anywhere; }
.year { list-style: none; padding: 0; margin: 0; display: grid; gap: 0.6em;
        grid-template-columns: repeat(auto-fill, minmax(150px, 1fr)); }
.year li { background: #fff; border: 1px solid #dde0e6; }
.year a { display: block; padding: 0.4em; color: inherit; text-decoration: none; }
.year h2 { margin: 0 0 0.3em; color: #1f4fa8; }
.year img { display: block; width: 100%; height: auto; image-rendering: pixelated; }
.year dl { font-size: 0.85em; margin-top: 0.3em; }
.year .total { font-weight: 700; }
.year .none { color: #9aa0ab; margin: 0; }
@media (min-width: 900px) {
  body { padding: 1em 1.5em; }
  .hours { grid-template-columns: repeat(12, 1fr); }
  main { grid-template-columns: minmax(0, 1fr) minmax(0, 1fr); }
  main section.wide { grid-column: 1 / -1; }
}
)css";

// The page's script. It does nothing unless the page has both an element "panel" and a form
// "months". It hides the form's button and submits the form when the select changes, so the button
// remains the way to choose a month without scripts. The month is read once from data-month, so
// each refresh keeps the month the page was opened with. The fetch sends same-origin credentials,
// which carry the token cookie. A status other than ok throws, so a server error marks the panel
// stale just as a lost connection does. The v parameter makes every picture address new, so the
// browser cannot reuse an old picture.
const std::string_view kStationJs = R"js(
// Every minute the live part of the page is fetched again and put in place, and the pictures
// reloaded, so that the page follows the station without reloading itself.
"use strict";
(function () {
  var panel = document.getElementById("panel");
  var form = document.getElementById("months");
  if (!panel || !form) return;
  var month = panel.getAttribute("data-month");
  form.querySelector("button").hidden = true;
  form.querySelector("select").addEventListener("change", function () { form.submit(); });
  function reload(id, path) {
    var img = document.getElementById(id);
    if (img) img.src = path + "?month=" + month + "&v=" + Date.now();
  }
  function refresh() {
    fetch("/panel?month=" + month, { credentials: "same-origin", cache: "no-store" })
      .then(function (r) { if (!r.ok) throw new Error(r.status); return r.text(); })
      .then(function (text) {
        panel.innerHTML = text;
        panel.classList.remove("stale");
        reload("chart", "/chart.png");
        reload("upload", "/upload.jpg");
      })
      .catch(function () { panel.classList.add("stale"); });
  }
  setInterval(refresh, 60000);
})();
)js";

}  // namespace skyquilt::report
