// Benchmarks of ringfocus-report on listings at the program's limits, reading the listing
// and rendering the page (what the command does between reading the file and writing it).
//
// - BM_ReportLongTables: the worked design with its first U-space table, its first angle
//   pattern and its loss sweep at 100000 rows each, and a second design with a
//   100000-row machining table (the row limit of every table).
// - BM_ReportManyDesigns: 10000 copies of the worked design (each with its two feeds,
//   four patterns and a sweep): a summary of all, the first 20 in full.
// Counters: the listing's and the page's size in bytes.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "listing.hpp"
#include "page.hpp"
#include "ringfocus/layout/layout.hpp"
#include "ringfocus/layout/schema.hpp"

namespace {

constexpr std::size_t long_table_rows = 100000;
constexpr std::size_t many_designs = 10000;

namespace schema = ringfocus::schema;

std::string label(std::string_view layout, std::size_t record) {
    return schema::records_of(layout).at(record).label();
}

std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string session(std::string_view relative) {
    return slurp(std::string(RINGFOCUS_SESSIONS_DIR) + "/" + std::string(relative));
}

// Whether a line is a row of numbers (a table row rather than a heading or a label).
bool is_row(std::string_view line) {
    return !line.empty() && line.find_first_not_of(" 0123456789.-\r") == std::string_view::npos &&
           line.find_first_of("0123456789") != std::string_view::npos;
}

// Replaces the rows after the first line that starts with `heading` by `rows` generated
// rows written through the row layout.
std::string inflate(const std::string &listing, const std::string &heading,
                    std::string_view row_layout, std::size_t rows) {
    const std::size_t head = listing.find(heading);
    std::size_t start = listing.find('\n', head) + 1;
    // Skip lines up to the first row (the column heading of a sweep or machining table).
    while (!is_row(std::string_view(listing).substr(start, listing.find('\n', start) - start)))
        start = listing.find('\n', start) + 1;
    std::size_t end = start;
    while (end < listing.size() &&
           is_row(std::string_view(listing).substr(end, listing.find('\n', end) - end)))
        end = listing.find('\n', end) + 1;
    std::string out = listing.substr(0, start);
    const std::size_t fields = ringfocus::schema::records_of(row_layout).front().items.size();
    std::vector<ringfocus::Arg> args;
    for (std::size_t i = 0; i < rows; ++i) {
        const float x = static_cast<float>(i) * 1e-3F;
        args = {x, -20.0F + 15.0F * std::sin(37.0F * x), -0.5F - x * 1e-3F, -1.0F - x * 1e-3F};
        args.resize(fields, ringfocus::Arg(0.0F));
        out += ringfocus::render(row_layout, args).lines.front() + "\r\n";
    }
    return out + listing.substr(end);
}

void render(benchmark::State &state, const std::string &listing) {
    std::size_t page_size = 0;
    for (auto _ : state) {
        const ringfocus::report::Listing parsed = ringfocus::report::parse_listing(listing);
        const std::string page = ringfocus::report::render_page(parsed, {"bench.lst", "bench"});
        page_size = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["listing_bytes"] = static_cast<double>(listing.size());
    state.counters["page_bytes"] = static_cast<double>(page_size);
}

void BM_ReportLongTables(benchmark::State &state) {
    std::string worked = session("analysis_worked/expected/worked.lst");
    worked =
        inflate(worked, label(schema::u_space_heading, 0), schema::u_space_row, long_table_rows);
    worked = inflate(worked, label(schema::angle_pattern_heading, 1), schema::angle_pattern_row,
                     long_table_rows);
    worked = inflate(worked, label(schema::beamwidth_sweep_heading, 1), schema::sweep_row,
                     long_table_rows);
    std::string machining = session("machining_tables/expected/run.lst");
    // Its first design only.
    machining = machining.substr(0, machining.find(label(schema::banner, 1), 10) - 2);
    machining = inflate(machining, label(schema::machining_heading, 1), schema::machining_row,
                        long_table_rows);
    render(state, worked + machining);
}
BENCHMARK(BM_ReportLongTables)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReportManyDesigns(benchmark::State &state) {
    const std::string worked = session("analysis_worked/expected/worked.lst");
    std::string listing;
    listing.reserve(worked.size() * many_designs);
    for (std::size_t i = 0; i < many_designs; ++i) listing += worked;
    render(state, listing);
}
BENCHMARK(BM_ReportManyDesigns)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
