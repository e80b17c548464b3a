// What a batch command prints: the output formats, numbers as JSON and CSV write them,
// JSON documents whose tables stream row by row, and the records of the listing.
//
// Numbers. Every quantity of the program is single precision. JSON and CSV write each as
// the shortest decimal that reads back as the same float (tried with 1 to 9 significant
// digits), whether the reader converts the text to float directly or through double.
// Rendering that value with the listing's layout therefore gives the listing's digits.
// NaN and the infinities have no JSON number: they are written as null (an empty CSV
// field) and a note in the document's "warnings" (on standard error for CSV) names them.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "io/streams.hpp"
#include "ringfocus/analysis/quantities.hpp"
#include "ringfocus/analysis/solve.hpp"
#include "ringfocus/layout/layout.hpp"

namespace ringfocus::cli {

enum class Format { Text, Json, Csv };

// --format text|json|csv (text by default).
void add_format_option(CLI::App &command, Format &format);
// --listing FILE: the records the dialogue would have written to its listing file.
void add_listing_option(CLI::App &command, std::string &listing_name);

// The shortest decimal that reads back as `value` (see above); `value` must be finite.
std::string shortest_float_text(float value);
// The shortest decimal that reads back as `value` in double precision; finite values only.
std::string shortest_double_text(double value);

// The float as a JSON number (held as the double its shortest decimal reads as), or null.
nlohmann::json json_number(float value);

// Writes `value` as JSON text. A floating-point number is written as the shortest decimal
// that reads back as the same double: for json_number's values, their shortest float
// decimal. Objects and arrays are indented by `indent` blanks per level from `level` on;
// an array of objects puts each object on one line of its own.
void write_json(std::ostream &out, const nlohmann::json &value, int level = 0);

// Notes of the non-finite values met while a document is formed: one note per quantity,
// with the number of rows it was null in.
class NullNotes {
  public:
    // The value as a JSON number, noting it under `name` when it is null.
    nlohmann::json number(std::string_view name, float value);
    // Notes a null of a table's column.
    void row_value(std::string_view name) { ++row_counts_[std::string(name)]; }
    // The notes, in the order the quantities were first met.
    [[nodiscard]] std::vector<std::string> texts() const;

  private:
    std::vector<std::string> scalars_;
    std::map<std::string, std::int64_t> row_counts_;
};

// The quantities of a solved design (design_quantities) as fields. Non-finite values are
// null and noted in `notes`.
nlohmann::json design_fields(const SolvedDesign &solved, NullNotes &notes);
// The same with "warnings": the design's warnings, then the notes of its null values.
nlohmann::json design_json(const SolvedDesign &solved);

// The columns of a table, by name; each row gives their values in this order.
using Columns = std::vector<std::string_view>;

// The output of one batch command: the records of the listing (when one is asked for) and
// of the text format, the JSON document or the CSV table.
class CommandOutput {
  public:
    // The listing, when given, has been opened already.
    CommandOutput(std::ostream &out, std::ostream &err, Format format,
                  std::optional<RecordFile> listing);

    [[nodiscard]] Format format() const { return format_; }

    // Records for the listing and the text format.
    void records(const Records &records);
    // Records for the text format only (what the dialogue computes but never writes).
    void text_records(const Records &records);

    // JSON: the document's fields before its table. Numbers go in through number().
    nlohmann::json &head() { return head_; }
    nlohmann::json number(std::string_view name, float value) { return notes_.number(name, value); }
    NullNotes &notes() { return notes_; }
    // JSON: the document's fields after its table (what is known once the rows are), before
    // the warnings.
    nlohmann::json &tail() { return tail_; }

    // The table: JSON writes the head and opens the array under `key`; CSV writes the
    // header line. Then one call of row() per row, with one value per column.
    void begin_table(std::string_view key, Columns columns);
    void row(std::initializer_list<float> values);
    void row(std::span<const float> values);
    // CSV only: a line of text fields (quoted where a field needs it).
    void csv_line(std::initializer_list<std::string_view> fields);
    void csv_line(std::span<const std::string_view> fields);

    // Closes the document: JSON writes the head (when no table was begun) and the
    // warnings; CSV sends the notes to standard error. `warnings` come before the notes.
    void finish(const std::vector<std::string> &warnings = {});

  private:
    void open_json_document();
    void write_fields(const nlohmann::json &fields);

    std::ostream *out_;
    std::ostream *err_;
    Format format_;
    std::optional<RecordFile> listing_;
    nlohmann::json head_ = nlohmann::json::object();
    nlohmann::json tail_ = nlohmann::json::object();
    NullNotes notes_;
    Columns columns_;
    bool table_begun_ = false;
    bool first_row_ = true;
};

} // namespace ringfocus::cli
