/*
 * Holds the style sheet of the indicator pages as one string constant, covering the page frame,
 * the chart, the detail block and the panel table. Its class names are an agreement with the code
 * that writes the markup: the chart's "point signal" and "band-red", for instance, are also what
 * the chart test searches for, so a rename has to happen on both sides. The include matters too: a
 * const pointer at namespace scope is private to its source file unless an extern declaration,
 * here the header's, comes first.
 */
#include "web/web_style.h"

namespace quorix {

const char* const kWebStyle = R"css(
:root { --blue: #1f4e79; --line: #c9d3de; }
* { box-sizing: border-box; }
body { margin: 0; font-family: "Liberation Sans", "DejaVu Sans", sans-serif; font-size: 14px;
  color: #1b1b1b; background: #f4f6f9; }
header { background: linear-gradient(#2d6aa3, var(--blue)); color: #fff; padding: 10px 16px; }
h1 { font-size: 18px; margin: 0 0 8px; }
nav { display: flex; flex-wrap: wrap; gap: 6px; margin: 4px 0; }
nav a { color: #fff; text-decoration: none; padding: 4px 10px; border: 1px solid #ffffff80;
  border-radius: 4px; }
nav a.current { background: #fff; color: var(--blue); font-weight: bold; }
main { padding: 12px 16px; }
.detail { background: #fff; border: 1px solid var(--line); border-radius: 6px; padding: 10px 14px;
  margin-bottom: 14px; }
.detail h2 { font-size: 16px; margin: 0 0 8px; color: var(--blue); }
.detail h3 { font-size: 14px; margin: 12px 0 4px; }
.chart { width: 100%; height: auto; max-height: 360px; display: block; }
.chart .band-red { fill: #f4c7c3; } .chart .band-amber { fill: #fce8b2; }
.chart .band-green { fill: #c8e6c9; }
.chart .goal { stroke: #7a7a7a; stroke-width: 1; }
.chart .mean { stroke: #1f4e79; stroke-width: 1; }
.chart .limit { stroke: #b00020; stroke-width: 1.5; stroke-dasharray: 6 4; }
.chart .series { fill: none; stroke: #1f4e79; stroke-width: 2; }
.chart .point { fill: #1f4e79; } .chart .signal { fill: #d50000; stroke: #fff; stroke-width: 2; }
.chart .axis { font-size: 12px; fill: #444; }
.facts { display: grid; grid-template-columns: max-content 1fr; gap: 2px 12px; margin: 8px 0; }
.facts dt { font-weight: bold; } .facts dd { margin: 0; font-family: "DejaVu Sans Mono", monospace; }
.signals li { color: #b00020; }
table.variables { width: auto; min-width: 50%; margin: 6px 0; }
table.variables th:first-child, table.variables td:first-child { text-align: left; }
.scroll { overflow-x: auto; background: #fff; border: 1px solid var(--line); border-radius: 6px; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: 4px 8px; border-bottom: 1px solid #e3e8ee; text-align: right; white-space: nowrap; }
th { background: #e8eef5; color: var(--blue); position: sticky; top: 0; }
td.c0, td.c1, td.c2, #panel th:nth-child(-n+3) { text-align: left; } td.c2 { white-space: normal; min-width: 12em; }
tr.indicator td.c0 { color: #1f4e79; font-weight: bold; }
tr.selected td { background: #fff8d6; }
td.fill-green { background: #c8e6c9; } td.fill-red { background: #f4c7c3; }
td.fill-amber { background: #fce8b2; }
td.com::before, td.est::before { display: inline-block; width: 1.2em; margin-right: 2px; }
td.com-0::before { content: "\25B2"; color: #2e7d32; } td.com-1::before { content: "\25BC"; color: #2e7d32; }
td.com-2::before { content: "\25C6"; color: #757575; } td.com-4::before { content: "\25BC"; color: #c62828; }
td.com-5::before { content: "\25B2"; color: #c62828; }
td.est-0::before { content: "\25CF"; color: #d32f2f; } td.est-1::before { content: "\25CF"; color: #f9a825; }
td.est-2::before { content: "\25CF"; color: #2e7d32; } td.est-4::before { content: "\25CB"; color: #757575; }
.message { background: #fff; border: 1px solid var(--line); border-radius: 6px; padding: 16px;
  max-width: 40em; }
@media (max-width: 600px) {
  body { font-size: 13px; } main { padding: 8px; } header { padding: 8px; }
  /* The current value, its comparison, change and status stay; the rest is on the desktop. */
  #panel td.c0, #panel th:nth-child(1), #panel td.c1, #panel th:nth-child(2), #panel td.c3, #panel th:nth-child(4), #panel td.c4,
  #panel th:nth-child(5), #panel td.c5, #panel th:nth-child(6), #panel td.c10,
  #panel th:nth-child(11), #panel td.c11, #panel th:nth-child(12) { display: none; }
  .chart .axis { font-size: 20px; }
  th, td { padding: 4px 5px; } td.c2 { min-width: 0; }
}
)css";

}  // namespace quorix
