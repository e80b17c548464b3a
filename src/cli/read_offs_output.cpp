/*
 * Renders a list of named read-offs in the three output formats: a JSON object of values with a
 * nested map of reasons, a block of text lines for the summary, and CSV lines written straight to
 * the output. Each function walks the span once, in its given order. The CSV writer does nothing
 * unless the output's format is CSV. It writes its header only when `first` is set, so a caller
 * that emits several groups passes true for the first group only.
 */
#include "cli/read_offs_output.hpp"

#include <vector>

namespace ringfocus::cli {
namespace {

// The width of the name column of the text summary: the longest name and two blanks.
constexpr std::size_t name_width = 26;

} // namespace

nlohmann::json read_offs_json(std::span<const NamedReadOff> read_offs) {
    nlohmann::json out = nlohmann::json::object();
    nlohmann::json reasons = nlohmann::json::object();
    for (const NamedReadOff &r : read_offs) {
        const std::string name(r.name);
        // A read-off with no value is written as null, and its reason goes into the separate
        // reasons object under the same name.
        if (r.read_off.value) {
            out[name] = *r.read_off.value;
        } else {
            out[name] = nullptr;
            reasons[name] = std::string(r.read_off.reason);
        }
    }
    // The key is set even when `reasons` is empty, so "not_covered" is always present; it is {}
    // when every read-off has a value.
    out["not_covered"] = std::move(reasons);
    return out;
}

Records read_offs_text(std::span<const NamedReadOff> read_offs, std::string_view title) {
    Records out;
    out.lines.emplace_back();
    out.lines.push_back(" " + std::string(title));
    for (const NamedReadOff &r : read_offs) {
        std::string line = "   " + std::string(r.name);
        // Pads the indented name with blanks to 29 characters (3 + name_width), so every value
        // starts in the same column.
        line.resize(3 + name_width, ' ');
        line += r.read_off.value ? shortest_double_text(*r.read_off.value)
                                 : "not covered: " + std::string(r.read_off.reason);
        out.lines.push_back(std::move(line));
    }
    return out;
}

void read_offs_csv(CommandOutput &output, std::span<const NamedReadOff> read_offs,
                   std::span<const std::string_view> leading,
                   std::span<const std::string> leading_values, bool first) {
    if (output.format() != Format::Csv) return;
    std::vector<std::string> fields;
    // csv_line takes string_views, so the texts are viewed in place; the views point into `texts`,
    // which lives until the call returns.
    const auto line = [&output](const std::vector<std::string> &texts) {
        std::vector<std::string_view> views(texts.begin(), texts.end());
        output.csv_line(views);
    };
    if (first) {
        // The empty line separates this section from the CSV table written before it.
        line({});
        for (const std::string_view name : leading) fields.emplace_back(name);
        for (const char *name : {"read_off", "value", "reason"}) fields.emplace_back(name);
        line(fields);
    }
    for (const NamedReadOff &r : read_offs) {
        // `fields` is reused: assign drops the previous row and starts each row with the leading
        // values.
        fields.assign(leading_values.begin(), leading_values.end());
        fields.emplace_back(r.name);
        fields.push_back(r.read_off.value ? shortest_double_text(*r.read_off.value) : "");
        // Exactly one of value and reason is filled: a covered read-off ends with an empty reason,
        // and an uncovered one has an empty value.
        fields.emplace_back(r.read_off.value ? std::string_view() : r.read_off.reason);
        line(fields);
    }
}

} // namespace ringfocus::cli
