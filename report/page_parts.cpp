// The HTML pieces every block of the report page uses.
#include "page_internal.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ringfocus::report::blocks {

// The text is escaped and shown as the listing wrote it even without a value, so asterisks or NaN
// stay visible; the missing class greys it and the title names the reason.
std::string cell(const Number &n) {
    if (n.value) return "<td>" + escape(n.text) + "</td>";
    return "<td class=\"missing\" title=\"no value\">" + escape(n.text) + "</td>";
}

// NaN and both infinities fall into the missing cell, so callers may pass nan from value_or_nan
// straight through.
std::string value_cell(double v, int decimals) {
    if (!std::isfinite(v)) return "<td class=\"missing\">no value</td>";
    return "<td>" + fixed(v, decimals) + "</td>";
}

std::string fact(std::string_view name, const std::string &value_cell, std::string_view unit,
                 bool key) {
    // The value cell goes in unescaped: it must already be a whole td element, as cell,
    // value_cell, computed and optional_cell return.
    return std::string(key ? "<tr class=\"key\">" : "<tr>") + "<th>" + escape(name) + "</th>" +
           value_cell + "<td class=\"unit\">" + escape(unit) + "</td></tr>";
}

std::string fact(std::string_view name, const Number &n, std::string_view unit, bool key) {
    return fact(name, cell(n), unit, key);
}

std::string computed(std::optional<double> v, int decimals) {
    // Differs from optional_cell only in its missing text: an empty optional and a non-finite
    // value read alike.
    if (!v || !std::isfinite(*v)) return "<td class=\"missing\">not covered</td>";
    return "<td>" + fixed(*v, decimals) + "</td>";
}

std::string group(std::string_view name) {
    // Spans the three columns a fact row has: name, value and unit.
    return "<tr class=\"group\"><th colspan=\"3\">" + escape(name) + "</th></tr>";
}

double value_or_nan(const Number &n) {
    return n.value ? static_cast<double>(*n.value) : nan;
}

// Counts every character after the first point: "12.340" gives 3, "5" gives 0.
int decimals_of(const std::string &text) {
    const auto point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

std::string figure(const std::string &svg, std::string_view caption) {
    return "<figure>" + svg + "<figcaption>" + escape(caption) + "</figcaption></figure>";
}

std::string pair(const std::string &left, const std::string &right) {
    return "<div class=\"pair\"><div>" + left + "</div><div>" + right + "</div></div>";
}

// The kind goes in unescaped as the class name; only the text is escaped.
std::string note(std::string_view kind, std::string_view text) {
    return "<p class=\"" + std::string(kind) + "\">" + escape(text) + "</p>";
}

std::string rows_table(const std::vector<std::string> &headings, std::size_t count,
                       const std::function<std::vector<std::string>(std::size_t)> &cells,
                       std::size_t first_line) {
    // Only the first max_listed_rows rows are built, so cells is called for each i below shown and
    // for no row past it.
    const std::size_t shown = std::min(count, max_listed_rows);
    std::string out = "<details><summary>The listing's " + std::to_string(count) +
                      (count == 1 ? " row" : " rows");
    if (shown < count) out += " (the first " + std::to_string(shown) + " shown)";
    out += "</summary><table class=\"rows\"><tr>";
    for (const std::string &h : headings) out += "<th>" + escape(h) + "</th>";
    out += "</tr>";
    for (std::size_t i = 0; i < shown; ++i) {
        out += "<tr>";
        const std::vector<std::string> r = cells(i);
        for (std::size_t k = 0; k < r.size(); ++k) {
            // Only a row's last cell, under a last heading "Note", gets the flag class; headings
            // must not be empty for back() to be read.
            const bool flag = k + 1 == r.size() && headings.back() == "Note";
            out += (flag ? "<td class=\"flag\">" : "<td>") + escape(r[k]) + "</td>";
        }
        out += "</tr>";
    }
    out += "</table>";
    if (shown < count) {
        out += note("note", "The other " + std::to_string(count - shown) +
                                " rows are not repeated here: they are lines " +
                                std::to_string(first_line + shown) + " to " +
                                std::to_string(first_line + count - 1) +
                                " of the listing. The plot above draws every row.");
    }
    return out + "</details>";
}

std::string length_unit(const DesignListing &d) {
    // Takes the first angle pattern, over the feeds in order, whose unit is not blank once its
    // leading and trailing spaces are trimmed.
    for (const FeedEvaluation &f : d.feeds) {
        for (const AnglePattern &p : f.angle_patterns) {
            std::string u = p.unit;
            while (!u.empty() && u.front() == ' ') u.erase(0, 1);
            while (!u.empty() && u.back() == ' ') u.pop_back();
            if (!u.empty()) return u;
        }
    }
    return "";
}

std::string length_label(const std::string &unit) {
    return unit.empty() ? "length units" : unit;
}

std::string optional_cell(std::optional<double> v, int decimals) {
    if (!v || !std::isfinite(*v)) return "<td class=\"missing\">-</td>";
    return "<td>" + fixed(*v, decimals) + "</td>";
}

double efficiency_percent(double db) {
    // Turns dB back into a power ratio in percent: -1 dB gives 100 times 0.794, about 79.4.
    return 100.0 * std::pow(10.0, db / 10.0);
}

} // namespace ringfocus::report::blocks
