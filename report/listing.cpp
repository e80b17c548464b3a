/*
 * Parses the text listing of a run into a Listing of designs by checking each line against the
 * fixed-column record layouts the program writes it through. A Cursor reads lines from the stream
 * on demand and holds only the lines looked ahead at. The parse functions peek with fits and
 * starts to decide which optional report comes next, then consume it with expect and rows. design
 * walks a design's reports in one fixed order, and parse_listing repeats it while the next lines
 * open a design. A line that fits nothing that could stand there throws ParseError with its line
 * number and what was expected.
 */
#include "listing.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <fstream>
#include <initializer_list>
#include <istream>
#include <sstream>
#include <system_error>
#include <utility>

#include "ringfocus/analysis/rows.hpp"
#include "ringfocus/common/units.hpp"
#include "ringfocus/layout/schema.hpp"

namespace ringfocus::report {
namespace {

// The listing's records, each taken apart once from its layout in records/schema.hpp,
// the layouts the program writes them through.
struct Layouts {
    using Records = std::vector<schema::RecordLayout>;
    // Each layout is split into records once per Layouts object, and parse_listing makes one
    // Layouts per parse. The code below indexes into these vectors by fixed positions (r[4],
    // po_block[k + 2]), so each layout must hold at least that many records.
    Records banner = schema::records_of(schema::banner);
    Records not_bracketed = schema::records_of(schema::not_bracketed_warning);
    Records not_converged = schema::records_of(schema::not_converged_warning);
    Records rim = schema::records_of(schema::rim_warning);
    Records dimensions = schema::records_of(schema::dimensions);
    Records machining_heading = schema::records_of(schema::machining_heading);
    Records machining_row = schema::records_of(schema::machining_row);
    Records aperture_heading = schema::records_of(schema::aperture_heading);
    Records feed_line = schema::records_of(schema::feed_line);
    Records feed_losses = schema::records_of(schema::feed_losses);
    Records u_space_heading = schema::records_of(schema::u_space_heading);
    Records u_space_row = schema::records_of(schema::u_space_row);
    Records angle_header = schema::records_of(schema::angle_pattern_header);
    Records without_diffraction = schema::records_of(schema::without_diffraction);
    Records angle_heading = schema::records_of(schema::angle_pattern_heading);
    Records angle_row = schema::records_of(schema::angle_pattern_row);
    Records beamwidth_sweep = schema::records_of(schema::beamwidth_sweep_heading);
    Records level_sweep = schema::records_of(schema::level_sweep_heading);
    Records sweep_row = schema::records_of(schema::sweep_row);
    Records search_counts = schema::records_of(schema::search_counts);
    Records search_tradeoff_title = schema::records_of(schema::search_tradeoff_title);
    Records search_sweep_title = schema::records_of(schema::search_sweep_title);
    Records search_heading = schema::records_of(schema::search_heading);
    Records search_row = schema::records_of(schema::search_row);
    Records search_chosen = schema::records_of(schema::search_chosen);
    Records po_block = schema::records_of(schema::po_block);
    Records po_plane_heading = schema::records_of(schema::po_plane_heading);
    Records po_row = schema::records_of(schema::po_row);
    Records noise_heading = schema::records_of(schema::noise_heading);
    Records noise_row = schema::records_of(schema::noise_row);
    Records mask_block = schema::records_of(schema::mask_block);
    Records mask_violation_heading = schema::records_of(schema::mask_violation_heading);
    Records mask_violation_row = schema::records_of(schema::mask_violation_row);
    // The line after an angle pattern that left angles beyond 90 degrees out.
    Records backward_angles =
        schema::records_of("' " + std::string(backward_angles_left_out) + "'");
};

// Tests only the ASCII digits, whatever the locale.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Shows a line inside an error message: at most 72 characters, with control bytes and DEL written
// as \x and two hex digits (a tab becomes \x09), and "..." when the line is cut.
std::string quoted(std::string_view line) {
    constexpr std::size_t shown = 72;
    std::string out = "\"";
    for (const char c : line.substr(0, shown)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            constexpr std::string_view hex = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4U];
            out += hex[u & 0xfU];
        } else {
            out += c;
        }
    }
    if (line.size() > shown) out += "...";
    return out + "\"";
}

// The lines of the listing, read from a stream as the parser asks for them, and the
// reading position. Only the lines the parser looks ahead at are held; a line longer
// than any record of the listing is refused as soon as it passes the limit, so neither
// a huge file nor an endless one (a device, a pipe) is read further than its first
// wrong line.
class Cursor {
  public:
    explicit Cursor(std::istream &in) : in_(in) {}

    // True only when not even the line at the position can be had. It may read one line from the
    // stream to find out.
    [[nodiscard]] bool at_end() { return !fill(0); }
    // The line `ahead` lines on, or nothing past the end. The view is valid until the
    // cursor advances past that line.
    [[nodiscard]] std::optional<std::string_view> peek(std::size_t ahead = 0) {
        if (!fill(ahead)) return std::nullopt;
        return std::string_view(held_[ahead]);
    }
    // The 1-based number of the line at the position.
    [[nodiscard]] std::size_t line_number() const { return pos_ + 1; }
    // Set by parse_listing before each design. When false, rows still consumes table lines but
    // discards them.
    bool keeping_rows = true; // of the design being read
    std::size_t rows_kept = 0;
    // 0 means no row has been read yet, since lines are numbered from 1.
    std::size_t last_row_line = 0; // of the last table row read
    // The number of the last line when the stream ended inside it (it is left out).
    [[nodiscard]] std::optional<std::size_t> cut_short_at() const { return cut_short_at_; }
    // Moves n lines on, dropping them from the held lines. Any view peeked at a dropped line
    // becomes invalid.
    void advance(std::size_t n = 1) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!held_.empty()) held_.pop_front();
            ++pos_;
        }
    }

    // Never returns. At the end of the stream it reports a cut-off listing, saying so when the
    // last line had no line end. Otherwise it quotes the wrong line.
    [[noreturn]] void fail(std::string_view expected) {
        const auto line = peek();
        if (!line) {
            throw ParseError(line_number(),
                             std::string(cut_short_at_ ? "the listing ends inside this line (it "
                                                         "has no line end)"
                                                       : "the listing ends here") +
                                 ", but " + std::string(expected) +
                                 " should follow: it is cut off");
        }
        throw ParseError(line_number(),
                         "expected " + std::string(expected) + ", found " + quoted(*line));
    }

    // An exact whole-line match, and false past the end.
    bool is(std::string_view text, std::size_t ahead = 0) {
        const auto line = peek(ahead);
        return line && *line == text;
    }

    void expect(std::string_view text, std::string_view what) {
        if (!is(text)) fail(what);
        advance();
    }

  private:
    // Reads lines until `ahead` lines past the position are held; false at the end.
    bool fill(std::size_t ahead) {
        // Once the stream has ended, ended_ keeps later calls from reading it again.
        while (held_.size() <= ahead) {
            if (ended_) return false;
            std::string line;
            if (!read_line(line)) {
                ended_ = true;
                return false;
            }
            held_.push_back(std::move(line));
        }
        return true;
    }

    bool read_line(std::string &line) {
        std::streambuf &buffer = *in_.rdbuf();
        // The number of the line being read: the lines passed plus those held plus one. This keeps
        // error messages right while the cursor is looking ahead.
        const std::size_t number = pos_ + held_.size() + 1;
        for (;;) {
            const auto c = buffer.sbumpc();
            if (c == std::char_traits<char>::eof()) {
                // A final line without a '\n' is not returned. Only its number is kept, for fail's
                // message and for Listing::cut_short_at.
                if (!line.empty()) cut_short_at_ = number;
                return false;
            }
            if (c == '\n') break;
            // The length is checked before each character is stored. A line is therefore refused
            // on reading its (max_line_length + 2)th character, and no more of it is read. The
            // extra character leaves room for the CR that is stripped below.
            if (line.size() >= max_line_length + 1) { // room for the CR of CR LF
                throw ParseError(number, "the line is longer than " +
                                             std::to_string(max_line_length) +
                                             " characters, and no line of a listing is");
            }
            line.push_back(static_cast<char>(c));
        }
        // Strips the CR of a CR LF line end so such listings match the layouts.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

    std::istream &in_;
    std::deque<std::string> held_; // the line at the position and those looked ahead at
    std::size_t pos_ = 0;          // lines passed
    bool ended_ = false;
    std::optional<std::size_t> cut_short_at_;
};

// The fields of a line that fits the record, as numbers (a text field keeps its text
// and has no value), or nothing.
// An Iw field: digits flush right, with an optional minus sign.
std::optional<Number> parse_integer(std::string_view field) {
    // Blank fields are refused. Leading blanks are skipped, then an optional minus and at least
    // one digit must fill the rest, so trailing blanks or a plus sign fail. Example: "   -12"
    // keeps the text "-12" and the value -12.
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const std::string_view text = field.substr(first);
    std::size_t i = text.front() == '-' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    for (; i < text.size(); ++i)
        if (!is_digit(text[i])) return std::nullopt;
    float value = 0.0F;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return Number{std::string(text), value};
}

// Text items have no field, so k counts only the other items. Chars fields keep their text without
// a value. A numeric field that fails to parse rejects the whole line.
std::optional<std::vector<Number>> match(std::string_view line,
                                         const schema::RecordLayout &record) {
    const auto fields = schema::fields_of(line, record);
    if (!fields) return std::nullopt;
    std::vector<Number> out;
    out.reserve(fields->size());
    std::size_t k = 0;
    for (const schema::Item &item : record.items) {
        if (item.kind == schema::Item::Kind::Text) continue;
        const std::string_view field = (*fields)[k++];
        if (item.kind == schema::Item::Kind::Chars) {
            out.push_back(Number{std::string(field), std::nullopt});
            continue;
        }
        auto n = item.kind == schema::Item::Kind::Integer
                     ? parse_integer(field)
                     : parse_fixed(field, item.width, item.decimals);
        if (!n) return std::nullopt;
        out.push_back(std::move(*n));
    }
    return out;
}

// Checks only the column shape through fields_of, not whether the numbers parse. A line can
// therefore fit here and still fail later in expect.
bool fits(Cursor &in, const schema::RecordLayout &record, std::size_t ahead = 0) {
    const auto line = in.peek(ahead);
    return line && schema::fields_of(*line, record).has_value();
}

// Whether the lines from the position on fit the first `count` records of a layout.
bool starts(Cursor &in, const Layouts::Records &records, std::size_t count) {
    for (std::size_t k = 0; k < count && k < records.size(); ++k)
        if (!fits(in, records[k], k)) return false;
    return true;
}

// Consumes the line only when it matches the record, and returns its fields. Otherwise it throws
// naming `what`.
std::vector<Number> expect(Cursor &in, const schema::RecordLayout &record, std::string_view what) {
    const auto line = in.peek();
    if (!line) in.fail(what);
    auto fields = match(*line, record);
    if (!fields) in.fail(what);
    in.advance();
    return std::move(*fields);
}

// A record's text in a message: without its leading blank, in quotes.
std::string quoted_label(const schema::RecordLayout &record) {
    // Drops one leading blank and all trailing blanks, so the quoted text shows the label as read.
    std::string label = record.label();
    if (!label.empty() && label.front() == ' ') label.erase(0, 1);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return "\"" + label + "\"";
}

// The columns of a row's fields, e.g. "columns 1-12 and 13-25".
std::string columns(const schema::RecordLayout &row) {
    std::string out = "columns ";
    std::size_t first = 1;
    for (std::size_t k = 0; k < row.items.size(); ++k) {
        const std::size_t last = first + row.items[k].width - 1;
        if (k != 0) out += k + 1 == row.items.size() ? " and " : ", ";
        out += std::to_string(first) + "-" + std::to_string(last);
        first = last + 1;
    }
    return out;
}

// The rows that follow, as long as they fit the row layout; kept only when the design's
// rows are.
std::vector<std::vector<Number>> rows(Cursor &in, const schema::RecordLayout &row) {
    std::vector<std::vector<Number>> out;
    while (const auto line = in.peek()) {
        auto r = match(*line, row);
        if (!r) break;
        if (in.keeping_rows) {
            out.push_back(std::move(*r));
            ++in.rows_kept;
        }
        in.last_row_line = in.line_number();
        in.advance();
    }
    return out;
}

// A design opens with the banner's first two records, its empty line and its title line.
bool starts_design(Cursor &in, const Layouts &L) {
    return starts(in, L.banner, 2);
}

void banner(Cursor &in, const Layouts &L, DesignListing &design) {
    const auto &r = L.banner;
    expect(in, r[0], "the empty line that opens a design");
    // The design's line number is the title's, taken after the opening empty line is consumed.
    design.line = in.line_number();
    expect(in, r[1], "the design title " + quoted_label(r[1]));
    expect(in, r[2], "the empty line after the design title");
    expect(in, r[3], "the line holding one blank after the design title");
    Banner &b = design.banner;
    // Each banner figure stands alone on its line, so [0] takes it.
    b.focal_length = expect(in, r[4], "the main-reflector focal length")[0];
    b.sub_diameter = expect(in, r[5], "the subreflector diameter")[0];
    b.main_diameter = expect(in, r[6], "the main diameter")[0];
    b.half_angle_deg = expect(in, r[7], "the feed half subtended angle")[0];
}

// At most one warning line, and none is required. A line matching neither record is left in place.
void root_warning(Cursor &in, const Layouts &L, DesignListing &design) {
    if (fits(in, L.not_bracketed[0])) {
        design.warning = RootWarning::NotBracketed;
        in.advance();
    } else if (fits(in, L.not_converged[0])) {
        design.warning = RootWarning::NotConverged;
        in.advance();
    }
}

// Nine lines in this fixed order, the k-th read through the k-th record of the dimensions layout.
// Only the first has its own message, since it tells where the report was expected to begin.
void dimensions(Cursor &in, const Layouts &L, Dimensions &dims) {
    const std::array<Number *, 9> order{&dims.axis_offset,   &dims.fd,         &dims.vertex_to_feed,
                                        &dims.feed_to_sub,   &dims.main_depth, &dims.vertex_to_top,
                                        &dims.axis_tilt_deg, &dims.ellipse_2c, &dims.eccentricity};
    for (std::size_t k = 0; k < order.size(); ++k) {
        *order[k] = expect(in, L.dimensions[k],
                           k == 0 ? "the axis offset (first line of the dimension report)"
                                  : "the dimension report")[0];
    }
}

// Called only after starts matched the table's first two lines, so the empty line and the title
// are stepped over unchecked. The heading is the layout's third record.
MachiningTable machining(Cursor &in, const Layouts &L) {
    MachiningTable table;
    in.advance(); // the empty line
    table.line = in.line_number();
    in.advance(); // the title
    expect(in, L.machining_heading[2], "the column heading of the machining table");
    for (auto &r : rows(in, L.machining_row[0]))
        table.rows.push_back({std::move(r[0]), std::move(r[1]), std::move(r[2])});
    return table;
}

// Each pattern row keeps its first two fields, the abscissa and the value.
std::vector<PatternRow> pattern_rows(Cursor &in, const schema::RecordLayout &row) {
    std::vector<PatternRow> out;
    for (auto &r : rows(in, row)) out.push_back({std::move(r[0]), std::move(r[1])});
    return out;
}

// The first line of the directivity block: the main diameter and a known unit label.
std::optional<std::vector<Number>> main_diameter_with_unit(std::string_view line,
                                                           const Layouts &L) {
    auto fields = match(line, L.angle_header[0]);
    if (!fields) return std::nullopt;
    const std::string &unit = (*fields)[1].text;
    if (!length_unit_of_label(unit)) return std::nullopt;
    return fields;
}

// The header line was already matched by the caller and its fields are passed in. The block's line
// number is that of the header.
AnglePattern angle_pattern(Cursor &in, const Layouts &L, std::vector<Number> first) {
    AnglePattern p;
    p.line = in.line_number();
    p.main_diameter = std::move(first[0]);
    p.unit = std::move(first[1].text);
    in.advance();
    p.frequency_ghz =
        expect(in, L.angle_header[1], "the frequency line of the directivity block")[0];
    p.directivity_db = expect(in, L.angle_header[2], "the directivity line")[0];
    // The run may stop at the angle or normalisation question that follows the block.
    if (in.at_end()) {
        p.has_table = false;
        return p;
    }
    // An optional two-line note before the heading marks the pattern as absolute.
    if (starts(in, L.without_diffraction, 2)) {
        p.absolute = true;
        in.advance(2);
    }
    expect(in, L.angle_heading[0], "the empty line before the angle pattern's heading");
    expect(in, L.angle_heading[1],
           "the angle pattern's heading " + quoted_label(L.angle_heading[1]));
    p.rows = pattern_rows(in, L.angle_row[0]);
    // The note that angles beyond 90 degrees were left out may follow the table. It is optional.
    if (fits(in, L.backward_angles[0])) in.advance();
    return p;
}

// The feed line was already matched by design. Then come the two loss lines, any number of U-space
// tables, and directivity blocks until one comes without a table.
FeedEvaluation feed(Cursor &in, const Layouts &L, std::vector<Number> line) {
    FeedEvaluation f;
    f.line = in.line_number();
    f.beamwidth_deg = std::move(line[0]);
    f.level_db = std::move(line[1]);
    in.advance();
    f.spillover_db = expect(in, L.feed_losses[0], "the spillover loss")[0];
    f.taper_db = expect(in, L.feed_losses[1], "the amplitude taper")[0];
    while (fits(in, L.u_space_heading[0])) {
        USpaceTable t;
        t.line = in.line_number();
        in.advance();
        t.rows = pattern_rows(in, L.u_space_row[0]);
        f.u_space.push_back(std::move(t));
    }
    for (;;) {
        const auto next = in.peek();
        if (!next) break;
        auto first = main_diameter_with_unit(*next, L);
        if (!first) break;
        f.angle_patterns.push_back(angle_pattern(in, L, std::move(*first)));
        if (!f.angle_patterns.back().has_table) break;
    }
    return f;
}

// The mode comes from whichever heading's first two lines match. The first advance steps over the
// opening line, so the sweep's line number is that of the line after it.
std::optional<LossSweep> sweep(Cursor &in, const Layouts &L) {
    LossSweep s;
    const Layouts::Records *heading = nullptr;
    if (starts(in, L.beamwidth_sweep, 2)) {
        s.mode = SweepMode::Beamwidth;
        heading = &L.beamwidth_sweep;
    } else if (starts(in, L.level_sweep, 2)) {
        s.mode = SweepMode::Level;
        heading = &L.level_sweep;
    } else {
        return std::nullopt;
    }
    in.advance();
    s.line = in.line_number();
    s.fixed = expect(in, (*heading)[1], "the fixed value of the loss sweep")[0];
    expect(in, (*heading)[2], "the column heading of the loss sweep");
    for (auto &r : rows(in, L.sweep_row[0]))
        s.rows.push_back({std::move(r[0]), std::move(r[1]), std::move(r[2]), std::move(r[3])});
    return s;
}

// Takes the first six fields of a row that matched the search row layout.
SearchRow search_row(std::vector<Number> r) {
    return {std::move(r[0]), std::move(r[1]), std::move(r[2]),
            std::move(r[3]), std::move(r[4]), std::move(r[5])};
}

std::vector<SearchRow> search_rows(Cursor &in, const Layouts &L) {
    std::vector<SearchRow> out;
    for (auto &r : rows(in, L.search_row[0])) out.push_back(search_row(std::move(r)));
    return out;
}

// The counts are always read. The trade-off part follows only when its title does, and found marks
// that it was read. After the title, the trade-off rows, the chosen row, the sweep title, its
// heading and its rows come in that fixed order.
std::optional<DesignSearch> design_search(Cursor &in, const Layouts &L) {
    if (!starts(in, L.search_counts, 2)) return std::nullopt;
    DesignSearch s;
    in.advance();
    s.line = in.line_number();
    auto counts = expect(in, L.search_counts[1], "the design search's counts");
    s.evaluations = std::move(counts[0]);
    s.rejected = std::move(counts[1]);
    if (!fits(in, L.search_tradeoff_title[0])) return s;
    in.advance();
    s.found = true;
    expect(in, L.search_heading[0], "the column heading of the design search trade-off");
    s.tradeoff = search_rows(in, L);
    expect(in, L.search_chosen[0], "a row of the trade-off or " + quoted_label(L.search_chosen[0]));
    s.chosen = search_row(expect(in, L.search_row[0], "the row of the chosen design"));
    expect(in, L.search_sweep_title[0], "the title " + quoted_label(L.search_sweep_title[0]));
    expect(in, L.search_heading[0], "the column heading of the feed-angle sweep");
    s.feed_angle_sweep = search_rows(in, L);
    return s;
}

// After two opening lines come eleven figure lines in this fixed order. Then any number of pattern
// planes, an optional noise table and an optional sidelobe envelope, each recognised by its first
// two lines.
std::optional<PoAnalysis> po_analysis(Cursor &in, const Layouts &L) {
    if (!starts(in, L.po_block, 2)) return std::nullopt;
    PoAnalysis po;
    in.advance();
    po.line = in.line_number();
    in.advance();
    const std::array<Number *, 11> order{
        &po.directivity_dbi, &po.gain_dbi,       &po.spillover_sub_db,  &po.spillover_main_db,
        &po.taper_db,        &po.cross_polar_db, &po.diffraction_db,    &po.aperture_db,
        &po.go_spillover_db, &po.go_taper_db,    &po.go_directivity_dbi};
    for (std::size_t k = 0; k < order.size(); ++k)
        *order[k] = expect(in, L.po_block[k + 2],
                           "the physical-optics figures " + quoted_label(L.po_block[k + 2]))[0];
    while (starts(in, L.po_plane_heading, 2)) {
        PoPlane plane;
        in.advance();
        plane.line = in.line_number();
        plane.phi_deg = expect(in, L.po_plane_heading[1], "the plane's azimuth")[0];
        expect(in, L.po_plane_heading[2], "the column heading of the plane's pattern");
        for (auto &r : rows(in, L.po_row[0]))
            plane.rows.push_back(
                {std::move(r[0]), std::move(r[1]), std::move(r[2]), std::move(r[3])});
        po.planes.push_back(std::move(plane));
    }
    if (starts(in, L.noise_heading, 2)) {
        NoiseListing noise;
        in.advance();
        noise.line = in.line_number();
        auto model = expect(in, L.noise_heading[1], "the noise model");
        noise.zenith_opacity = std::move(model[0]);
        noise.ground_k = std::move(model[1]);
        noise.receiver_k = std::move(model[2]);
        noise.loss_db = std::move(model[3]);
        expect(in, L.noise_heading[2], "the column heading of the noise table");
        // Each noise row holds eight fields, moved into a fixed array.
        for (auto &r : rows(in, L.noise_row[0])) {
            std::array<Number, 8> row;
            for (std::size_t k = 0; k < row.size(); ++k) row[k] = std::move(r[k]);
            noise.rows.push_back(std::move(row));
        }
        po.noise = std::move(noise);
    }
    if (starts(in, L.mask_block, 2)) {
        MaskListing mask;
        in.advance();
        mask.line = in.line_number();
        auto title = expect(in, L.mask_block[1], "the sidelobe envelope's title");
        mask.name = title[0].text;
        mask.verdict = title[1].text;
        const std::array<Number *, 6> order{
            &mask.diameter_in_wavelengths, &mask.margin_db,      &mask.margin_deg,
            &mask.margin_phi_deg,          &mask.fraction_below, &mask.above};
        for (std::size_t k = 0; k < order.size(); ++k)
            *order[k] =
                expect(in, L.mask_block[k + 2],
                       "the sidelobe envelope's figures " + quoted_label(L.mask_block[k + 2]))[0];
        // The violation table is optional. Its rows are read only after its heading line.
        if (fits(in, L.mask_violation_heading[0])) {
            in.advance();
            for (auto &r : rows(in, L.mask_violation_row[0]))
                mask.violations.push_back(
                    {std::move(r[0]), std::move(r[1]), std::move(r[2]), std::move(r[3])});
        }
        po.mask = std::move(mask);
    }
    return po;
}

// Reads one design in its fixed order: banner, root warning, dimensions, rim warning,
// physical-optics block, machining table, aperture heading, feeds, loss sweep and design search.
DesignListing design(Cursor &in, const Layouts &L) {
    DesignListing d;
    banner(in, L, d);
    root_warning(in, L, d);
    dimensions(in, L, d.dimensions);
    if (fits(in, L.rim[0])) {
        d.rim_beyond_focal_plane = true;
        in.advance();
    }
    d.po = po_analysis(in, L);
    // From here on the run may have stopped at any question.
    if (in.at_end()) return d;
    if (starts(in, L.machining_heading, 2)) d.machining = machining(in, L);
    if (in.at_end()) return d;
    // An empty line is stepped over before failing, because it opens every report and the line
    // after it is the one that is wrong.
    if (!starts(in, L.aperture_heading, 2)) {
        if (in.is("")) in.advance();
        in.fail(d.machining ? "a row of the machining table or the aperture heading"
                            : "the machining table or the aperture heading");
    }
    // Steps over the aperture heading's two lines, which starts just matched.
    in.advance(2);
    d.aperture = true;
    for (;;) {
        const auto line = in.peek();
        if (!line) break;
        auto feed_fields = match(*line, L.feed_line[0]);
        if (!feed_fields) break;
        d.feeds.push_back(feed(in, L, std::move(*feed_fields)));
        // A directivity block without a table means the stream ended inside it, so the sweep and
        // search are not looked for.
        if (!d.feeds.back().angle_patterns.empty() &&
            !d.feeds.back().angle_patterns.back().has_table)
            return d;
    }
    d.sweep = sweep(in, L);
    d.search = design_search(in, L);
    return d;
}

// What may stand where a design's reports stopped, for the error message.
std::string expected_after(const DesignListing &d, const Layouts &L) {
    if (d.po && d.feeds.empty() && !d.sweep && !d.search)
        return "a row of the physical-optics pattern, a pattern plane, or the next design";
    if (d.search) return "a row of the design search's feed-angle table, or the next design";
    if (d.sweep) return "a row of the loss sweep, or the next design";
    if (d.feeds.empty())
        return "a feed evaluation (\"" + L.feed_line[0].label().substr(1) +
               "...\"), a loss sweep, or the next design";
    const FeedEvaluation &f = d.feeds.back();
    std::string table;
    if (!f.angle_patterns.empty()) {
        table = "a row of the angle pattern (two numbers in " + columns(L.angle_row[0]) +
                "), a directivity block";
    } else if (!f.u_space.empty()) {
        table = "a row of the U-space table (two numbers in " + columns(L.u_space_row[0]) +
                "), a U-space heading, a directivity block";
    } else {
        table = "a U-space table, a directivity block";
    }
    return table + ", a feed evaluation, a loss sweep, or the next design";
}

} // namespace

ParseError::ParseError(std::size_t line, const std::string &message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}

// Reads a fixed-point field of exactly `width` characters. A field of all asterisks, or one of the
// named non-finite words, keeps its text with no value. Otherwise leading blanks, an optional
// minus, any digits, a point and exactly `decimals` digits must fill the field. Example with width
// 8 and 3 decimals: "  -1.250" gives -1.25 and "   -.500" gives -0.5, while "   1.25 " fails.
std::optional<Number> parse_fixed(std::string_view field, std::size_t width, std::size_t decimals) {
    if (field.size() != width) return std::nullopt;
    if (field.find_first_not_of('*') == std::string_view::npos) {
        return Number{std::string(field), std::nullopt};
    }
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const std::string_view text = field.substr(first);
    for (const std::string_view word : {"NaN", "Infinity", "-Infinity", "Inf", "-Inf"}) {
        if (text == word) return Number{std::string(text), std::nullopt};
    }
    // -?digits*.digits{decimals}
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    while (i < text.size() && is_digit(text[i])) ++i;
    if (i >= text.size() || text[i] != '.') return std::nullopt;
    ++i;
    if (text.size() - i != decimals) return std::nullopt;
    for (; i < text.size(); ++i) {
        if (!is_digit(text[i])) return std::nullopt;
    }
    // With 0 decimals, "." and "-." pass the pattern above without a single digit, so they are
    // refused here.
    if (decimals == 0 && (text == "." || text == "-.")) return std::nullopt;
    float value = 0.0F;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return Number{std::string(text), value};
}

// Copies the text into a string stream and parses with the default options.
Listing parse_listing(std::string_view text) {
    std::istringstream stream{std::string(text)};
    return parse_listing(stream);
}

// Reads designs as long as lines remain. A line that cannot open a design is an error: before the
// first design it is a missing banner, and after one it is a report line that is out of place.
Listing parse_listing(std::istream &stream, const ReadOptions &options) {
    Cursor in(stream);
    const Layouts L;
    Listing listing;
    while (!in.at_end()) {
        if (!starts_design(in, L)) {
            if (listing.designs.empty()) {
                if (in.is("")) in.advance();
                in.fail("the listing banner " + quoted_label(L.banner[1]));
            }
            const DesignListing &last = listing.designs.back();
            // An empty line before the wrong line is stepped over, so the message names the line
            // after it.
            if (in.is("") && !in.at_end()) {
                // An empty line opens every multi-line report: the line after it is wrong.
                in.advance();
            }
            in.fail(expected_after(last, L));
        }
        // Designs are numbered from 1. Without a filter, every design keeps its rows.
        in.keeping_rows =
            !options.keeps_rows_of || options.keeps_rows_of(listing.designs.size() + 1);
        listing.designs.push_back(design(in, L));
    }
    listing.cut_short_at = in.cut_short_at();
    listing.rows_kept = in.rows_kept;
    // At the end the position is one past the last whole line.
    if (in.last_row_line != 0 && in.last_row_line + 1 == in.line_number())
        listing.ends_in_rows_at = in.last_row_line;
    return listing;
}

// The error-code form of is_directory lets a failed check count as not a folder, and the open
// below then reports the failure. Binary mode passes CR bytes through to the cursor, which strips
// one before each line end.
Listing read_listing(const std::filesystem::path &path, const ReadOptions &options) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw std::runtime_error(path.string() + " is a folder, not a listing file");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + path.string());
    Listing listing = parse_listing(file, options);
    // Checked only after the parse has finished.
    if (file.bad()) throw std::runtime_error("cannot read " + path.string());
    return listing;
}

} // namespace ringfocus::report
