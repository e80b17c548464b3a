// The style sheet of the report page: one block of inline CSS.
#include "page_internal.hpp"

#include <string_view>

namespace ringfocus::report::blocks {
namespace {

// One raw literal holding the whole sheet; the classes it styles are the ones the HTML pieces
// write: facts tables with group, key, unit and missing cells, rows tables with flag cells and
// striped even rows, compare tables, and the note, warning and empty paragraphs. Rows-table cells
// are right-aligned in a monospace font while their headings and flag cells keep the sans-serif
// one. The pair grid sets a column of 270 to 350 px beside one taking the rest, and below 960 px
// of screen width drops to a single column, which is how pair stacks its halves on a narrow
// screen.
constexpr std::string_view style = R"css(
:root { color-scheme: light; }
body { margin: 0; background: #eef0f3; color: #1b1b1b;
  font: 15px/1.45 "Liberation Sans", Arial, Helvetica, sans-serif; }
main { max-width: 1320px; margin: 0 auto; padding: 8px 24px 40px; }
header h1 { font-size: 26px; margin: 16px 0 2px; }
header p { margin: 4px 0; color: #444; }
nav ol { margin: 6px 0 0; padding-left: 22px; }
nav a, a { color: #1f5fa8; }
section.design { background: #ffffff; border: 1px solid #d3d7de; border-radius: 6px;
  padding: 4px 24px 24px; margin: 22px 0; }
h2 { font-size: 22px; border-bottom: 3px solid #1f5fa8; padding-bottom: 4px; margin: 16px 0 14px; }
h2 .inputs { font-size: 15px; font-weight: normal; color: #444; margin-left: 10px; }
h3 { font-size: 18px; margin: 30px 0 10px; padding-top: 10px; border-top: 1px solid #d3d7de; }
h4 { font-size: 15px; margin: 22px 0 8px; color: #333; }
.pair { display: grid; grid-template-columns: minmax(270px, 350px) minmax(0, 1fr);
  gap: 28px; align-items: start; }
@media (max-width: 960px) { .pair { grid-template-columns: minmax(0, 1fr); } }
figure { margin: 0; }
figure svg { display: block; max-width: 100%; height: auto; border: 1px solid #e1e4e8; }
figcaption { font-size: 13px; color: #555; margin-top: 4px; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
table.facts { width: 100%; font-size: 14px; }
table.facts th { text-align: left; font-weight: normal; padding: 3px 10px 3px 0; color: #333; }
table.facts td { text-align: right; padding: 3px 0 3px 8px; white-space: nowrap; }
table.facts td.unit { text-align: left; color: #666; padding-left: 6px; width: 3.5em; }
table.facts tr.group th { font-weight: bold; color: #1b1b1b; padding-top: 10px;
  border-bottom: 1px solid #c8ccd3; }
table.facts tr.key td, table.facts tr.key th { font-weight: bold; color: #1b1b1b; }
table.facts td.missing { color: #888; font-style: italic; }
details { margin-top: 8px; font-size: 13px; }
summary { cursor: pointer; color: #1f5fa8; }
table.rows { margin-top: 6px; font-family: "Liberation Mono", "Courier New", monospace; }
table.rows th { text-align: right; padding: 2px 12px; border-bottom: 1px solid #c8ccd3;
  font-family: "Liberation Sans", Arial, sans-serif; }
table.rows td { text-align: right; padding: 1px 12px; }
table.rows tr:nth-child(even) td { background: #f5f6f8; }
.note { background: #fff8dc; border-left: 4px solid #d9a520; padding: 6px 12px; margin: 10px 0; }
.warning { background: #fdecea; border-left: 4px solid #c8372d; padding: 6px 12px; margin: 10px 0; }
.empty { color: #666; font-style: italic; }
table.rows td.flag { text-align: left; color: #8a5a00; font-family: "Liberation Sans", Arial, sans-serif; }
table.compare { font-size: 14px; margin: 6px 0 10px; }
table.compare th, table.compare td { padding: 3px 9px; text-align: right; border-bottom: 1px solid #e1e4e8; }
table.compare th { font-weight: normal; color: #333; vertical-align: bottom; }
table.compare td.missing { color: #888; font-style: italic; }
footer { color: #666; font-size: 13px; margin-top: 20px; }
)css";

} // namespace

// Hands out a view of a constexpr literal with static storage, so the view stays valid for the
// whole run and no copy of the sheet is made.
std::string_view style_sheet() {
    return style;
}

} // namespace ringfocus::report::blocks
