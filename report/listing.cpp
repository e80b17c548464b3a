#include "listing.hpp"

#include <array>
#include <charconv>
#include <deque>
#include <fstream>
#include <initializer_list>
#include <istream>
#include <sstream>
#include <system_error>
#include <utility>

namespace ringfocus::report {
namespace {

// The fixed texts of the listing.
constexpr std::string_view title = " Displaced axis double offset Cassegrain";
constexpr std::string_view rim_warning =
    " Warning: main reflector rim at or beyond its focal plane";
constexpr std::string_view aperture_heading = " Aperture distribution calculations";
constexpr std::string_view machining_title = " Subreflector dimensions";
constexpr std::string_view machining_columns = "   Diameter   Depth   Rad. of Curvature";
constexpr std::string_view u_space_heading = " Sin(Theta)*dia/wavel  Amplitude dB";
constexpr std::string_view absolute_heading = " Without Diffraction Loss from Finite Subreflector";
constexpr std::string_view angle_heading = " Pattern Angle  Amplitude dB";
constexpr std::string_view beamwidth_sweep_title = " Beamwidth level dB = ";
constexpr std::string_view beamwidth_sweep_columns = " Beamwidth  Spillover  Taper Loss   Total";
constexpr std::string_view level_sweep_title = " Beamwidth = ";
constexpr std::string_view level_sweep_columns = " Edge Taper Spillover  Taper Loss   Total";
constexpr std::array<std::string_view, 4> unit_labels{" in", " ft", " mm", " m "};

// A fixed-point field: its width and number of decimals.
struct Fw {
    std::size_t w;
    std::size_t d;
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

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

    [[nodiscard]] bool at_end() { return !fill(0); }
    // The line `ahead` lines on, or nothing past the end. The view is valid until the
    // cursor advances past that line.
    [[nodiscard]] std::optional<std::string_view> peek(std::size_t ahead = 0) {
        if (!fill(ahead)) return std::nullopt;
        return std::string_view(held_[ahead]);
    }
    [[nodiscard]] std::size_t line_number() const { return pos_ + 1; }
    void advance(std::size_t n = 1) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!held_.empty()) held_.pop_front();
            ++pos_;
        }
    }

    [[noreturn]] void fail(std::string_view expected) {
        const auto line = peek();
        if (!line) {
            throw ParseError(line_number(), "the listing ends here, but " + std::string(expected) +
                                                " should follow: it is cut off");
        }
        throw ParseError(line_number(),
                         "expected " + std::string(expected) + ", found " + quoted(*line));
    }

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
        const std::size_t number = pos_ + held_.size() + 1;
        for (;;) {
            const auto c = buffer.sbumpc();
            if (c == std::char_traits<char>::eof()) {
                if (line.empty()) return false;
                throw ParseError(number, "the last line has no line end: the listing is cut off");
            }
            if (c == '\n') break;
            if (line.size() >= max_line_length + 1) { // room for the CR of CR LF
                throw ParseError(number, "the line is longer than " +
                                             std::to_string(max_line_length) +
                                             " characters, and no line of a listing is");
            }
            line.push_back(static_cast<char>(c));
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

    std::istream &in_;
    std::deque<std::string> held_; // the line at the position and those looked ahead at
    std::size_t pos_ = 0;          // lines passed
    bool ended_ = false;
};

// A line made of a literal, one field and a literal tail, or nothing.
std::optional<Number> labelled(std::string_view line, std::string_view label, Fw f,
                               std::string_view tail = {}) {
    if (line.size() != label.size() + f.w + tail.size()) return std::nullopt;
    if (line.substr(0, label.size()) != label) return std::nullopt;
    if (line.substr(label.size() + f.w) != tail) return std::nullopt;
    return parse_fixed(line.substr(label.size(), f.w), f.w, f.d);
}

// A line of fields only, or nothing.
template <std::size_t N>
std::optional<std::array<Number, N>> row(std::string_view line, const std::array<Fw, N> &fields) {
    std::size_t width = 0;
    for (const Fw &f : fields) width += f.w;
    if (line.size() != width) return std::nullopt;
    std::array<Number, N> out;
    std::size_t at = 0;
    for (std::size_t i = 0; i < N; ++i) {
        auto n = parse_fixed(line.substr(at, fields[i].w), fields[i].w, fields[i].d);
        if (!n) return std::nullopt;
        out[i] = std::move(*n);
        at += fields[i].w;
    }
    return out;
}

Number expect_labelled(Cursor &in, std::string_view label, Fw f, std::string_view what) {
    const auto line = in.peek();
    if (!line) in.fail(what);
    auto n = labelled(*line, label, f);
    if (!n) in.fail(what);
    in.advance();
    return std::move(*n);
}

template <std::size_t N>
std::vector<std::array<Number, N>> rows(Cursor &in, const std::array<Fw, N> &fields) {
    std::vector<std::array<Number, N>> out;
    while (const auto line = in.peek()) {
        auto r = row(*line, fields);
        if (!r) break;
        out.push_back(std::move(*r));
        in.advance();
    }
    return out;
}

constexpr Fw F9_4{9, 4}, F9_2{9, 2}, F9_5{9, 5}, F9_3{9, 3}, F8_2{8, 2}, F8_3{8, 3};
constexpr std::array<Fw, 3> machining_row{Fw{10, 3}, Fw{9, 3}, Fw{17, 3}};
constexpr std::array<Fw, 2> u_space_row{Fw{16, 4}, Fw{16, 3}};
constexpr std::array<Fw, 2> angle_row{Fw{12, 4}, Fw{13, 2}};
constexpr std::array<Fw, 4> sweep_row{Fw{8, 2}, Fw{11, 3}, Fw{12, 3}, Fw{10, 3}};

bool starts_design(Cursor &in) {
    return in.is("") && in.is(title, 1);
}

void banner(Cursor &in, DesignListing &design) {
    in.expect("", "the empty line that opens a design");
    design.line = in.line_number();
    in.expect(title, "the design title \"" + std::string(title.substr(1)) + "\"");
    in.expect("", "the empty line after the design title");
    in.expect(" ", "the line holding one blank after the design title");
    Banner &b = design.banner;
    b.focal_length = expect_labelled(in, " Main reflector focal length", F9_4,
                                     "the main-reflector focal length");
    b.sub_diameter =
        expect_labelled(in, " Subreflector diameter:     ", F9_4, "the subreflector diameter");
    b.main_diameter =
        expect_labelled(in, " Main diameter:             ", F9_4, "the main diameter");
    b.half_angle_deg =
        expect_labelled(in, " Feed half subtended angle: ", F9_2, "the feed half subtended angle");
}

void root_warning(Cursor &in, DesignListing &design) {
    const auto line = in.peek();
    if (!line) return;
    if (labelled(*line, " Warning: axis offset not bracketed, d =", F9_5)) {
        design.warning = RootWarning::NotBracketed;
        in.advance();
    } else if (labelled(*line, " Warning: axis offset not converged, d =", F9_5)) {
        design.warning = RootWarning::NotConverged;
        in.advance();
    }
}

void dimensions(Cursor &in, Dimensions &dims) {
    const std::string_view what = "the dimension report";
    dims.axis_offset = expect_labelled(in, " Axis offset d:             ", F9_5,
                                       "the axis offset (first line of the dimension report)");
    dims.fd = expect_labelled(in, " Effective f/D:             ", F9_5, what);
    dims.vertex_to_feed = expect_labelled(in, " Main Vertex to feed:       ", F9_4, what);
    dims.feed_to_sub = expect_labelled(in, " Feed to subreflect.:       ", F9_4, what);
    dims.main_depth = expect_labelled(in, " Main reflector depth:      ", F9_4, what);
    dims.vertex_to_top = expect_labelled(in, " Vertex to subr. Top:       ", F9_4, what);
    dims.axis_tilt_deg = expect_labelled(in, " Axis tilt:                 ", F9_2, what);
    dims.ellipse_2c = expect_labelled(in, " Ellipse 2*C:               ", F9_3, what);
    dims.eccentricity = expect_labelled(in, " Eccentricity:              ", F9_5, what);
}

MachiningTable machining(Cursor &in) {
    MachiningTable table;
    in.advance(); // the empty line
    table.line = in.line_number();
    in.advance(); // the title
    in.expect(machining_columns, "the column heading of the machining table");
    for (auto &r : rows(in, machining_row))
        table.rows.push_back({std::move(r[0]), std::move(r[1]), std::move(r[2])});
    return table;
}

std::vector<PatternRow> pattern_rows(Cursor &in, const std::array<Fw, 2> &fields) {
    std::vector<PatternRow> out;
    for (auto &r : rows(in, fields)) out.push_back({std::move(r[0]), std::move(r[1])});
    return out;
}

std::optional<Number> main_diameter_with_unit(std::string_view line, std::string &unit) {
    constexpr std::string_view label = " Main diameter:       ";
    if (line.size() != label.size() + 9 + 3) return std::nullopt;
    const std::string_view tail = line.substr(label.size() + 9);
    for (const std::string_view u : unit_labels) {
        if (tail == u) {
            unit = std::string(u);
            return labelled(line, label, F9_3, u);
        }
    }
    return std::nullopt;
}

AnglePattern angle_pattern(Cursor &in, Number diameter, std::string unit) {
    AnglePattern p;
    p.line = in.line_number();
    p.main_diameter = std::move(diameter);
    p.unit = std::move(unit);
    in.advance();
    p.frequency_ghz = expect_labelled(in, " Frequency (GHz):     ", Fw{9, 4},
                                      "the frequency line of the directivity block");
    const auto line = in.peek();
    if (!line) in.fail("the directivity line");
    auto directivity =
        labelled(*line, " Directivity:         ", F9_2, " dB without diffraction loss");
    if (!directivity) in.fail("the directivity line");
    p.directivity_db = std::move(*directivity);
    in.advance();
    // The run may stop at the angle or normalisation question that follows the block.
    if (in.at_end()) {
        p.has_table = false;
        return p;
    }
    if (in.is("") && in.is(absolute_heading, 1)) {
        p.absolute = true;
        in.advance(2);
    }
    in.expect("", "the empty line before the angle pattern's heading");
    in.expect(angle_heading,
              "the angle pattern's heading \"" + std::string(angle_heading.substr(1)) + "\"");
    p.rows = pattern_rows(in, angle_row);
    return p;
}

FeedEvaluation feed(Cursor &in, Number beamwidth, Number level) {
    FeedEvaluation f;
    f.line = in.line_number();
    f.beamwidth_deg = std::move(beamwidth);
    f.level_db = std::move(level);
    in.advance();
    f.spillover_db = expect_labelled(in, " Spillover Loss dB = ", F8_3, "the spillover loss");
    f.taper_db = expect_labelled(in, " Amplitude Taper   = ", F8_3, "the amplitude taper");
    while (in.is(u_space_heading)) {
        USpaceTable t;
        t.line = in.line_number();
        in.advance();
        t.rows = pattern_rows(in, u_space_row);
        f.u_space.push_back(std::move(t));
    }
    for (;;) {
        const auto line = in.peek();
        if (!line) break;
        std::string unit;
        auto diameter = main_diameter_with_unit(*line, unit);
        if (!diameter) break;
        f.angle_patterns.push_back(angle_pattern(in, std::move(*diameter), std::move(unit)));
        if (!f.angle_patterns.back().has_table) break;
    }
    return f;
}

// The feed line " Feed Beamwidth: " F8.2 " Level (dB): " F8.2, or nothing.
bool feed_line(std::string_view line, Number &beamwidth, Number &level) {
    constexpr std::string_view first = " Feed Beamwidth: ";
    constexpr std::string_view second = " Level (dB): ";
    if (line.size() != first.size() + 8 + second.size() + 8) return false;
    auto b = labelled(line.substr(0, first.size() + 8), first, F8_2);
    auto l = labelled(line.substr(first.size() + 8), second, F8_2);
    if (!b || !l) return false;
    beamwidth = std::move(*b);
    level = std::move(*l);
    return true;
}

std::optional<LossSweep> sweep(Cursor &in) {
    if (!in.is("")) return std::nullopt;
    const auto head = in.peek(1);
    if (!head) return std::nullopt;
    LossSweep s;
    std::string_view columns;
    if (auto level = labelled(*head, beamwidth_sweep_title, F8_2)) {
        s.mode = SweepMode::Beamwidth;
        s.fixed = std::move(*level);
        columns = beamwidth_sweep_columns;
    } else if (auto beamwidth = labelled(*head, level_sweep_title, F8_2)) {
        s.mode = SweepMode::Level;
        s.fixed = std::move(*beamwidth);
        columns = level_sweep_columns;
    } else {
        return std::nullopt;
    }
    in.advance();
    s.line = in.line_number();
    in.advance();
    in.expect(columns, "the column heading of the loss sweep");
    for (auto &r : rows(in, sweep_row))
        s.rows.push_back({std::move(r[0]), std::move(r[1]), std::move(r[2]), std::move(r[3])});
    return s;
}

DesignListing design(Cursor &in) {
    DesignListing d;
    banner(in, d);
    root_warning(in, d);
    dimensions(in, d.dimensions);
    if (in.is(rim_warning)) {
        d.rim_beyond_focal_plane = true;
        in.advance();
    }
    // From here on the run may have stopped at any question.
    if (in.at_end()) return d;
    if (in.is("") && in.is(machining_title, 1)) d.machining = machining(in);
    if (in.at_end()) return d;
    if (!(in.is("") && in.is(aperture_heading, 1))) {
        if (in.is("")) in.advance();
        in.fail(d.machining ? "a row of the machining table or the aperture heading"
                            : "the machining table or the aperture heading");
    }
    in.advance(2);
    d.aperture = true;
    for (;;) {
        const auto line = in.peek();
        if (!line) break;
        Number beamwidth, level;
        if (!feed_line(*line, beamwidth, level)) break;
        d.feeds.push_back(feed(in, std::move(beamwidth), std::move(level)));
        if (!d.feeds.back().angle_patterns.empty() &&
            !d.feeds.back().angle_patterns.back().has_table)
            return d;
    }
    d.sweep = sweep(in);
    return d;
}

// What may stand where a design's reports stopped, for the error message.
std::string expected_after(const DesignListing &d) {
    if (d.sweep) return "a row of the loss sweep, or the next design";
    if (d.feeds.empty())
        return "a feed evaluation (\"Feed Beamwidth: ...\"), a loss sweep, or the next design";
    const FeedEvaluation &f = d.feeds.back();
    std::string table;
    if (!f.angle_patterns.empty()) {
        table = "a row of the angle pattern (two numbers in columns 1-12 and 13-25), a "
                "directivity block";
    } else if (!f.u_space.empty()) {
        table = "a row of the U-space table (two numbers in columns 1-16 and 17-32), a U-space "
                "heading, a directivity block";
    } else {
        table = "a U-space table, a directivity block";
    }
    return table + ", a feed evaluation, a loss sweep, or the next design";
}

} // namespace

ParseError::ParseError(std::size_t line, const std::string &message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}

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
    if (decimals == 0 && (text == "." || text == "-.")) return std::nullopt;
    float value = 0.0F;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return Number{std::string(text), value};
}

Listing parse_listing(std::string_view text) {
    std::istringstream stream{std::string(text)};
    return parse_listing(stream);
}

Listing parse_listing(std::istream &stream) {
    Cursor in(stream);
    Listing listing;
    while (!in.at_end()) {
        if (!starts_design(in)) {
            if (listing.designs.empty()) {
                if (in.is("")) in.advance();
                in.fail("the listing banner \"" + std::string(title.substr(1)) + "\"");
            }
            const DesignListing &last = listing.designs.back();
            if (in.is("") && !in.at_end()) {
                // An empty line opens every multi-line report: the line after it is wrong.
                in.advance();
            }
            in.fail(expected_after(last));
        }
        listing.designs.push_back(design(in));
    }
    return listing;
}

Listing read_listing(const std::filesystem::path &path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw std::runtime_error(path.string() + " is a folder, not a listing file");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + path.string());
    Listing listing = parse_listing(file);
    if (file.bad()) throw std::runtime_error("cannot read " + path.string());
    return listing;
}

} // namespace ringfocus::report
