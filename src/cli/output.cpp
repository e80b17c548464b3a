/*
 * Writes the output of a batch command as fixed-column text records, one JSON document or a CSV
 * table. decimal_text cuts each number to a given count of significant digits, and
 * shortest_float_text and shortest_double_text try rising counts until the text reads back as the
 * same value. write_json lays out objects and arrays with one member per line, writing each array
 * item compactly on a single line. CommandOutput streams a document in a set order: begin_table
 * writes the head fields when it opens the JSON document, row() appends rows as it is called, and
 * finish closes the array and writes the tail fields and the warnings, including the NullNotes
 * counts of non-finite values.
 */
#include "cli/output.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ringfocus::cli {
namespace {

// Significant digits that always suffice to read a value back: 9 for float, 17 for double.
constexpr int float_round_trip_digits = 9;
constexpr int double_round_trip_digits = 17;
// Blanks per level of a JSON document.
constexpr int json_indent = 2;

// Exponents of ten written out in full: from 1e-6 to below 1e21, numbers are written without
// an exponent (0.000001, 100000), as JavaScript writes them; beyond, as 1e-7 or 1.5e+21.
constexpr int least_positional_exponent = -6;
constexpr int greatest_positional_exponent = 20;

// The value correctly rounded to `digits` significant digits, trailing zeros dropped.
std::string decimal_text(double value, int digits) {
    std::array<char, 48> buffer{};
    // %.*e with digits - 1 decimals gives digits significant digits, rounded by snprintf, and the
    // digits and exponent are then laid out again. With 3 digits, 12.5 becomes "1.25e+01", giving
    // mantissa "125" and exponent 1, hence "12.5"; 1234.5 gives "123" with exponent 3, hence
    // "1230".
    std::snprintf(buffer.data(), buffer.size(), "%.*e", digits - 1, value);
    const std::string_view text(buffer.data());
    // [-]d[.ddd]e(+|-)xx
    const std::size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string mantissa;
    for (const char c : text.substr(0, e))
        if (c >= '0' && c <= '9') mantissa.push_back(c);
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    std::string out = negative ? "-" : "";
    // Trailing zeros have been dropped down to one digit, so zero is "0"; a negative zero keeps
    // its sign and is written "-0".
    if (mantissa == "0") return out + "0";
    const auto length = static_cast<int>(mantissa.size());
    if (exponent < least_positional_exponent || exponent > greatest_positional_exponent) {
        out += mantissa.substr(0, 1);
        if (length > 1) out += "." + mantissa.substr(1);
        return out + (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
    }
    // Below one: with 2 digits, 0.0015 gives mantissa "15" and exponent -3, so two zeros follow
    // the point, giving "0.0015".
    if (exponent < 0)
        return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    if (length <= exponent + 1)
        return out + mantissa + std::string(static_cast<std::size_t>(exponent + 1 - length), '0');
    const auto point = static_cast<std::size_t>(exponent + 1);
    return out + mantissa.substr(0, point) + "." + mantissa.substr(point);
}

bool reads_back_as_float(const std::string &text, float value) {
    // Directly, and through double as JSON readers do: both must give the float.
    return std::strtof(text.c_str(), nullptr) == value &&
           static_cast<float>(std::strtod(text.c_str(), nullptr)) == value;
}

void write_indent(std::ostream &out, int level) {
    out << std::string(static_cast<std::size_t>(level * json_indent), ' ');
}

// Floats take their shortest double decimal, and NaN and the infinities become null; integers,
// strings, booleans and null are written by nlohmann's dump.
void write_scalar(std::ostream &out, const nlohmann::json &value) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        out << (std::isfinite(d) ? shortest_double_text(d) : "null");
    } else {
        out << value.dump();
    }
}

// Writes the whole value on one line, with ", " between items and ": " after keys, the same
// spacing write_json uses.
void write_compact(std::ostream &out, const nlohmann::json &value) {
    if (value.is_object()) {
        out << '{';
        const char *separator = "";
        for (const auto &[key, item] : value.items()) {
            out << separator << nlohmann::json(key).dump() << ": ";
            write_compact(out, item);
            separator = ", ";
        }
        out << '}';
    } else if (value.is_array()) {
        out << '[';
        const char *separator = "";
        for (const auto &item : value) {
            out << separator;
            write_compact(out, item);
            separator = ", ";
        }
        out << ']';
    } else {
        write_scalar(out, value);
    }
}

// A non-empty list puts one string per line; an empty one is written as [].
void write_strings(std::ostream &out, const std::vector<std::string> &texts, int level) {
    write_json(out, nlohmann::json(texts), level);
}

} // namespace

// The callback runs when CLI11 parses the flag; without the flag the format keeps the value it
// already had, and any other word throws CLI11's ValidationError.
void add_format_option(CLI::App &command, Format &format) {
    command
        .add_option_function<std::string>(
            "--format",
            [&format](const std::string &text) {
                if (text == "text") {
                    format = Format::Text;
                } else if (text == "json") {
                    format = Format::Json;
                } else if (text == "csv") {
                    format = Format::Csv;
                } else {
                    throw CLI::ValidationError("--format",
                                               "\"" + text + "\" is not text, json or csv");
                }
            },
            "text (the default): the listing's fixed-column records; json: one document; "
            "csv: a header line and one line per table row")
        ->type_name("text|json|csv");
}

void add_listing_option(CLI::App &command, std::string &listing_name) {
    command
        .add_option("--listing", listing_name,
                    "also write the records the dialogue would have written to its listing "
                    "file for the same steps (ringfocus-report draws them)")
        ->type_name("FILE");
}

// Digit counts 1 to 8 are tried and the first text that reads back is kept; 9 always suffices, so
// that text is returned without the test. 0.1f gives "0.1" here, though its double value is
// 0.100000001490116.
std::string shortest_float_text(float value) {
    const auto widened = static_cast<double>(value);
    for (int digits = 1; digits < float_round_trip_digits; ++digits) {
        std::string text = decimal_text(widened, digits);
        if (reads_back_as_float(text, value)) return text;
    }
    return decimal_text(widened, float_round_trip_digits);
}

// The same search in double precision, up to 17 digits.
std::string shortest_double_text(double value) {
    for (int digits = 1; digits < double_round_trip_digits; ++digits) {
        std::string text = decimal_text(value, digits);
        if (std::strtod(text.c_str(), nullptr) == value) return text;
    }
    return decimal_text(value, double_round_trip_digits);
}

// Holding the double that the short text reads as makes write_scalar's shortest_double_text give
// that same short text: 0.1f is held as the double 0.1 and written "0.1".
nlohmann::json json_number(float value) {
    if (!std::isfinite(value)) return nullptr;
    return std::strtod(shortest_float_text(value).c_str(), nullptr);
}

// Empty objects and arrays fall through to the compact form, "{}" and "[]"; each member of a
// non-empty array is written compactly on its own line.
void write_json(std::ostream &out, const nlohmann::json &value, int level) {
    if (value.is_object() && !value.empty()) {
        out << "{\n";
        const char *separator = "";
        for (const auto &[key, item] : value.items()) {
            out << separator;
            write_indent(out, level + 1);
            out << nlohmann::json(key).dump() << ": ";
            write_json(out, item, level + 1);
            separator = ",\n";
        }
        out << '\n';
        write_indent(out, level);
        out << '}';
    } else if (value.is_array() && !value.empty()) {
        out << "[\n";
        const char *separator = "";
        for (const auto &item : value) {
            out << separator;
            write_indent(out, level + 1);
            write_compact(out, item);
            separator = ",\n";
        }
        out << '\n';
        write_indent(out, level);
        out << ']';
    } else {
        write_compact(out, value);
    }
}

nlohmann::json NullNotes::number(std::string_view name, float value) {
    nlohmann::json number = json_number(value);
    // Each call with a non-finite value adds a note, so a name given twice is noted twice.
    if (number.is_null()) scalars_.push_back(std::string(name) + " is not a finite number (null)");
    return number;
}

std::vector<std::string> NullNotes::texts() const {
    std::vector<std::string> out = scalars_;
    // Scalar notes come first, in call order; the row counts follow in the std::map's order of
    // column name, with "row" for a count of 1.
    for (const auto &[name, count] : row_counts_) {
        out.push_back(name + " is not a finite number (null) in " + std::to_string(count) +
                      (count == 1 ? " row" : " rows"));
    }
    return out;
}

nlohmann::json design_fields(const SolvedDesign &solved, NullNotes &notes) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto &[name, value] : design_quantities(solved))
        out[std::string(name)] = notes.number(name, value);
    return out;
}

nlohmann::json design_json(const SolvedDesign &solved) {
    NullNotes notes;
    nlohmann::json out = design_fields(solved, notes);
    // The design's own warnings come before the notes.
    std::vector<std::string> warnings = solved.warnings;
    for (std::string &note : notes.texts()) warnings.push_back(std::move(note));
    out["warnings"] = warnings;
    return out;
}

CommandOutput::CommandOutput(std::ostream &out, std::ostream &err, Format format,
                             std::optional<RecordFile> listing)
    : out_(&out), err_(&err), format_(format), listing_(std::move(listing)) {}

// The listing gets the records in every format, but the standard output gets them only in the text
// format.
void CommandOutput::records(const Records &records) {
    if (listing_) listing_->put(records);
    text_records(records);
}

void CommandOutput::text_records(const Records &records) {
    if (format_ != Format::Text) return;
    for (const std::string &line : records.lines) *out_ << line << '\n';
}

// Each field ends with a comma, which holds because finish writes "warnings" after the head, the
// table and the tail.
void CommandOutput::write_fields(const nlohmann::json &fields) {
    for (const auto &[key, item] : fields.items()) {
        write_indent(*out_, 1);
        *out_ << nlohmann::json(key).dump() << ": ";
        write_json(*out_, item, 1);
        *out_ << ",\n";
    }
}

void CommandOutput::open_json_document() {
    *out_ << "{\n";
    write_fields(head_);
}

// JSON leaves the array open after "[" so that row() can put a newline before each row; columns_
// is kept to name each row's values and the null notes.
void CommandOutput::begin_table(std::string_view key, Columns columns) {
    columns_ = std::move(columns);
    table_begun_ = true;
    if (format_ == Format::Json) {
        open_json_document();
        write_indent(*out_, 1);
        *out_ << nlohmann::json(std::string(key)).dump() << ": [";
    } else if (format_ == Format::Csv) {
        const char *separator = "";
        for (const std::string_view name : columns_) {
            *out_ << separator << name;
            separator = ",";
        }
        *out_ << '\n';
    }
}

void CommandOutput::row(std::initializer_list<float> values) {
    row(std::span<const float>(values.begin(), values.size()));
}

// A row must not have more values than there are columns, since columns_[i] names each value.
// Column names go between quotes unescaped, so they must need no JSON escaping. A non-finite value
// is noted under its column in both JSON (null) and CSV (an empty field).
void CommandOutput::row(std::span<const float> values) {
    if (format_ == Format::Text) return;
    const bool json = format_ == Format::Json;
    if (json) {
        *out_ << (first_row_ ? "\n" : ",\n");
        write_indent(*out_, 2);
        *out_ << '{';
    }
    first_row_ = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool finite = std::isfinite(values[i]);
        if (!finite) notes_.row_value(columns_[i]);
        if (json) {
            *out_ << (i == 0 ? "\"" : ", \"") << columns_[i] << "\": ";
            *out_ << (finite ? shortest_float_text(values[i]) : "null");
        } else {
            if (i != 0) *out_ << ',';
            if (finite) *out_ << shortest_float_text(values[i]);
        }
    }
    *out_ << (json ? "}" : "\n");
}

void CommandOutput::csv_line(std::initializer_list<std::string_view> fields) {
    csv_line(std::span<const std::string_view>(fields.begin(), fields.size()));
}

void CommandOutput::csv_line(std::span<const std::string_view> fields) {
    if (format_ != Format::Csv) return;
    const char *separator = "";
    for (const std::string_view field : fields) {
        *out_ << separator;
        separator = ",";
        // Fields holding a comma, quote, CR or LF are quoted, with inner quotes doubled: a"b
        // becomes "a""b".
        if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
            *out_ << field;
            continue;
        }
        *out_ << '"';
        for (const char c : field) *out_ << (c == '"' ? "\"\"" : std::string(1, c));
        *out_ << '"';
    }
    *out_ << '\n';
}

// A table begun with no rows closes as "[]" on the same line; otherwise the bracket goes on a line
// of its own. Without a table the head is written here. In the text format this writes no
// warnings, only the flush.
void CommandOutput::finish(const std::vector<std::string> &warnings) {
    if (listing_) listing_->flush();
    std::vector<std::string> all = warnings;
    for (std::string &note : notes_.texts()) all.push_back(std::move(note));
    if (format_ == Format::Json) {
        if (table_begun_) {
            if (first_row_) {
                *out_ << "],\n";
            } else {
                *out_ << '\n';
                write_indent(*out_, 1);
                *out_ << "],\n";
            }
        } else {
            open_json_document();
        }
        write_fields(tail_);
        write_indent(*out_, 1);
        *out_ << "\"warnings\": ";
        write_strings(*out_, all, 1);
        *out_ << "\n}\n";
    } else if (format_ == Format::Csv) {
        for (const std::string &text : all) *err_ << "ringfocus: warning: " << text << '\n';
    }
    out_->flush();
}

} // namespace ringfocus::cli
