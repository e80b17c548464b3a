// The batch commands against the dialogue: the same design and the same steps, once as
// scripted answers to the dialogue and once as a command. The command's listing and files
// must equal the dialogue's byte for byte; its text output holds the listing's records;
// every JSON number, rendered with the listing's layout, gives the listing's digits; the
// CSV table holds the JSON document's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ringfocus/layout/layout.hpp"
#include "ringfocus/records/reports.hpp"
#include "support.hpp"

namespace ringfocus::cli_test {
namespace {

using nlohmann::json;

// A design as the dialogue's four answers and as the command's flags.
struct DesignInput {
    std::string name;
    std::string answers; // F, D, Ds and the f/D answer, one a line
    std::vector<std::string> flags;
    // Whether the main reflector's rim lies at or beyond its focal plane: the command line
    // then computes nothing on the design but only reports it (range_edges_test.cpp has the
    // refusals).
    bool rim_beyond = false;
};

const DesignInput designs[] = {
    {"fd",
     "12\n36\n4\n0.4\n",
     {"--focal-length", "12", "--diameter", "36", "--sub-diameter", "4", "--fd", "0.4"}},
    {"feed_angle",
     "24\n60\n6\n-100\n",
     {"--focal-length", "24", "--diameter", "60", "--sub-diameter", "6", "--feed-angle", "100"}},
    // The axis-offset search falls back (see the root_search_fallbacks session).
    {"root_search_fallback",
     "50.1\n28.3\n10.71\n1.64\n",
     {"--focal-length", "50.1", "--diameter", "28.3", "--sub-diameter", "10.71", "--fd", "1.64"}},
    // The main reflector's rim lies beyond its focal plane.
    {"rim_beyond_focal_plane",
     "90\n200\n60\n-100\n",
     {"--focal-length", "90", "--diameter", "200", "--sub-diameter", "60", "--feed-angle", "100"},
     true},
    // Degenerate: a subreflector wider than the main reflector (its rim beyond the focal
    // plane too).
    {"sub_wider_than_main",
     "10\n3\n6\n0.4\n",
     {"--focal-length", "10", "--diameter", "3", "--sub-diameter", "6", "--fd", "0.4"},
     true},
};

// What the table's rows are, for the JSON check.
enum class Table { None, Machining, Aperture, USpace, Angle, Sweep, Files };

// The steps after the design: the dialogue's answers from the machining question to the
// loss-sweep question, and the command.
struct Step {
    std::string name;
    std::string answers;
    std::vector<std::string> command; // the command's name, then its flags after the design's
    Table table;
    // Whether the command analyses a feed; one that does not leaves out the heading with
    // which the dialogue opens the analysis of every design.
    bool analysis = true;
};

const std::string no_exports = "n\nn\nn\nn\n";

const Step steps[] = {
    {"design", "n\n" + no_exports + "n\nn\n", {"design"}, Table::None, false},
    {"machining",
     "y\n0 6 1\n" + no_exports + "n\nn\n",
     {"machining", "--diameters", "0:6:1"},
     Table::Machining,
     false},
    {"machining_down",
     "y\n6 0 -0.75\n" + no_exports + "n\nn\n",
     {"machining", "--diameters=6:0:-0.75"},
     Table::Machining,
     false},
    {"feed",
     "n\n" + no_exports + "y\n100 12\nn\nn\nn\nn\n",
     {"feed", "--beamwidth", "100", "--level", "12"},
     Table::Aperture},
    {"u_space",
     "n\n" + no_exports + "y\n80 -10\ny\n0 3 0.5\nn\nn\nn\nn\n",
     {"pattern", "--beamwidth", "80", "--level=-10", "--u", "0:3:0.5"},
     Table::USpace},
    {"angle_normalized",
     "n\n" + no_exports + "y\n100 12\nn\ny\n20\n3\n0 2 0.25\ny\nn\nn\nn\n",
     {"pattern", "--beamwidth", "100", "--level", "12", "--angle", "0:2:0.25", "--frequency", "20",
      "--unit", "mm"},
     Table::Angle},
    {"angle_gain",
     "n\n" + no_exports + "y\n100 12\nn\ny\n11.7\n1\n-1 3 1\nn\nn\nn\nn\n",
     {"pattern", "--beamwidth", "100", "--level", "12", "--angle=-1:3:1", "--frequency", "11.7",
      "--unit", "in", "--gain"},
     Table::Angle},
    {"sweep_beamwidth",
     "n\n" + no_exports + "n\ny\n1\n12\n50 150 25\n",
     {"sweep", "--beamwidth", "50:150:25", "--level", "12"},
     Table::Sweep},
    {"sweep_level",
     "n\n" + no_exports + "n\ny\n2\n100\n-6 -18 -6\n",
     {"sweep", "--beamwidth", "100", "--level=-6:-18:-6"},
     Table::Sweep},
    {"export",
     "n\ny\nsub.prf\n0 6 4\ny\nsub.obj\n3\n0 6 3\ny\nmain.prf\n6 60 4\ny\nmain.obj\n3\n6 60 "
     "3\nn\nn\n",
     {"export", "--sub-profile", "sub.prf", "--sub-profile-points", "0:6:4", "--sub-object",
      "sub.obj", "--main-profile", "main.prf", "--main-profile-points", "6:60:4", "--main-object",
      "main.obj", "--main-object-points", "6:60:3", "--points", "0:6:3", "--unit", "mm"},
     Table::Files,
     false},
};

struct Case {
    const DesignInput *design;
    const Step *step;
};

void PrintTo(const Case &c, std::ostream *os) {
    *os << c.design->name << "_" << c.step->name;
}

std::vector<Case> all_cases() {
    std::vector<Case> out;
    for (const DesignInput &design : designs)
        for (const Step &step : steps)
            if (!design.rim_beyond || step.command.front() == "design")
                out.push_back({&design, &step});
    return out;
}

const std::string listing_name = "run.lst";

// The dialogue's run, its listing as the command writes it.
DialogueRun dialogue_of(const Case &c) {
    DialogueRun run =
        run_dialogue(listing_name + "\n" + c.design->answers + c.step->answers + "0\n0\n");
    const std::string analysis_heading = "\r\n Aperture distribution calculations\r\n";
    std::string &listing = run.files.files.at(listing_name);
    if (!c.step->analysis && listing.ends_with(analysis_heading))
        listing.resize(listing.size() - analysis_heading.size());
    return run;
}

CommandRun command_of(const Case &c, const std::string &format, bool listing) {
    std::vector<std::string> args{c.step->command.front()};
    args.insert(args.end(), c.design->flags.begin(), c.design->flags.end());
    args.insert(args.end(), c.step->command.begin() + 1, c.step->command.end());
    args.insert(args.end(), {"--format", format});
    if (listing) args.insert(args.end(), {"--listing", listing_name});
    return run_command(args);
}

std::vector<std::string> listing_lines(const DialogueRun &dialogue) {
    return lines_of(dialogue.files.files.at(listing_name));
}

// Whether `block` stands in `lines` as consecutive lines.
bool holds_block(const std::vector<std::string> &lines, const std::vector<std::string> &block) {
    if (block.empty()) return true;
    return std::search(lines.begin(), lines.end(), block.begin(), block.end()) != lines.end();
}

// A JSON number as the float it reads back as; null as NaN.
float value_of(const json &number) {
    return number.is_null() ? std::numeric_limits<float>::quiet_NaN() : number.get<float>();
}

// The non-finite spellings of a field all read as one word, so that a null (rendered as
// NaN) matches NaN and the infinities alike.
std::string without_non_finite(const std::string &line) {
    static const std::regex non_finite(R"( *-?(NaN|Infinity|Inf))");
    return std::regex_replace(line, non_finite, " ~");
}

class AgreementTest : public testing::TestWithParam<Case> {};

TEST_P(AgreementTest, ListingAndFilesEqualTheDialogues) {
    const DialogueRun dialogue = dialogue_of(GetParam());
    ASSERT_EQ(dialogue.status, 0) << dialogue.err;
    const CommandRun command = command_of(GetParam(), "json", true);
    ASSERT_EQ(command.status, 0) << command.err;
    EXPECT_EQ(command.err, "");
    ASSERT_EQ(command.files.files.size(), dialogue.files.files.size());
    for (const auto &[name, content] : dialogue.files.files) {
        ASSERT_TRUE(command.files.files.contains(name)) << name;
        EXPECT_EQ(command.files.files.at(name), content) << name;
    }
}

// The text format is the listing's records; the feed adds its exponent and aperture table,
// the angle pattern its warnings about the frequency, the export the files it wrote, each
// after the listing's records they follow.
TEST_P(AgreementTest, TextHoldsTheListingsRecords) {
    const std::vector<std::string> listing = listing_lines(dialogue_of(GetParam()));
    const CommandRun command = command_of(GetParam(), "text", false);
    ASSERT_EQ(command.status, 0) << command.err;
    const std::vector<std::string> text = lines_of(command.out);
    const Table table = GetParam().step->table;
    if (table == Table::USpace || table == Table::Angle) {
        // The listing's records (with, for the angle pattern, its warnings about the
        // frequency among them), then the summary of the read-offs after a blank line.
        const auto summary = std::find_if(text.begin(), text.end(), [](const std::string &line) {
            return line.rfind(" Read-offs", 0) == 0;
        });
        ASSERT_NE(summary, text.end());
        ASSERT_NE(summary, text.begin());
        EXPECT_EQ(*(summary - 1), "");
        std::size_t next = 0;
        for (auto line = text.begin(); line != summary - 1; ++line)
            if (next < listing.size() && *line == listing[next]) ++next;
        EXPECT_EQ(next, listing.size());
        return;
    }
    if (table != Table::Aperture && table != Table::Files && table != Table::Angle) {
        EXPECT_EQ(text, listing);
        return;
    }
    // The listing's lines are the text's lines in order, with the additions among them.
    std::size_t next = 0;
    for (const std::string &line : text)
        if (next < listing.size() && line == listing[next]) ++next;
    EXPECT_EQ(next, listing.size());
    EXPECT_GT(text.size(), listing.size());
}

// Checks the design's numbers against the banner and the dimension report.
void expect_design_as_listed(const json &design, const std::vector<std::string> &listing) {
    struct Field {
        const char *key;
        const char *label;
        int decimals;
    } fields[] = {
        {"focal_length", " Main reflector focal length", 4},
        {"sub_diameter", " Subreflector diameter:     ", 4},
        {"diameter", " Main diameter:             ", 4},
        {"feed_half_angle_deg", " Feed half subtended angle: ", 2},
        {"axis_offset", " Axis offset d:             ", 5},
        {"effective_fd", " Effective f/D:             ", 5},
        {"main_vertex_to_feed", " Main Vertex to feed:       ", 4},
        {"feed_to_subreflector", " Feed to subreflect.:       ", 4},
        {"main_reflector_depth", " Main reflector depth:      ", 4},
        {"vertex_to_subreflector_top", " Vertex to subr. Top:       ", 4},
        {"axis_tilt_deg", " Axis tilt:                 ", 2},
        {"ellipse_2c", " Ellipse 2*C:               ", 3},
        {"eccentricity", " Eccentricity:              ", 5},
    };
    ASSERT_TRUE(design.contains("warnings"));
    ASSERT_TRUE(design.at("warnings").is_array());
    EXPECT_EQ(design.size(), std::size(fields) + 1);
    for (const Field &field : fields) {
        ASSERT_TRUE(design.contains(field.key)) << field.key;
        const std::string label = field.label;
        const auto line = std::find_if(listing.begin(), listing.end(), [&](const std::string &l) {
            return l.size() == label.size() + 9 && l.rfind(label, 0) == 0;
        });
        ASSERT_NE(line, listing.end()) << field.key;
        const json &number = design.at(field.key);
        const std::string rendered = field_F(value_of(number), 9, field.decimals);
        EXPECT_EQ(without_non_finite(label + rendered), without_non_finite(*line)) << field.key;
        if (number.is_null()) {
            // A note in the warnings names the quantity.
            const std::string warnings = design.at("warnings").dump();
            EXPECT_NE(warnings.find(field.key), std::string::npos) << field.key;
        }
    }
    // The warning records of the listing, as the design's warnings.
    for (const json &warning : design.at("warnings")) {
        const std::string text = warning.get<std::string>();
        if (text.rfind("Warning", 0) == 0) {
            EXPECT_NE(std::find(listing.begin(), listing.end(), " " + text), listing.end()) << text;
        }
    }
    for (const std::string &line : listing) {
        if (line.rfind(" Warning", 0) == 0) {
            EXPECT_NE(design.at("warnings").dump().find(line.substr(1)), std::string::npos) << line;
        }
    }
}

// The rows rendered through the listing's row layouts.
std::vector<std::string> rows_as_records(const json &document, Table table) {
    std::vector<std::string> out;
    auto add = [&](const Records &records) {
        for (const std::string &line : records.lines) out.push_back(without_non_finite(line));
    };
    for (const json &row : document.at("rows")) {
        switch (table) {
        case Table::Machining:
            add(machining_row_records({value_of(row.at("diameter")), value_of(row.at("depth")),
                                       value_of(row.at("radius_of_curvature"))}));
            break;
        case Table::USpace:
            add(u_space_row_records({value_of(row.at("u")), value_of(row.at("amplitude_db"))}));
            break;
        case Table::Angle:
            // A gain with --gain, else the level relative to the axis.
            add(angle_pattern_row_records(
                {value_of(row.at("angle_deg")),
                 value_of(row.contains("gain_dbi") ? row.at("gain_dbi")
                                                   : row.at("amplitude_db"))}));
            break;
        case Table::Sweep: {
            const SweepMode mode =
                document.at("vary") == "beamwidth" ? SweepMode::Beamwidth : SweepMode::Level;
            add(sweep_row_records(mode,
                                  {value_of(row.at("beamwidth_deg")), value_of(row.at("level_db")),
                                   value_of(row.at("spillover_db")), value_of(row.at("taper_db")),
                                   value_of(row.at("total_db"))}));
            break;
        }
        default:
            ADD_FAILURE() << "no rows expected";
        }
    }
    return out;
}

FeedEvaluation feed_of(const json &feed) {
    FeedEvaluation out;
    out.beamwidth = value_of(feed.at("beamwidth_deg"));
    out.level = value_of(feed.at("level_db"));
    out.q = value_of(feed.at("exponent_q"));
    out.spillover = value_of(feed.at("spillover_db"));
    out.taper = value_of(feed.at("taper_db"));
    return out;
}

void expect_feed_as_listed(const json &feed, const std::vector<std::string> &listing) {
    std::vector<std::string> normalized;
    for (const std::string &line : listing) normalized.push_back(without_non_finite(line));
    std::vector<std::string> expected;
    for (const Records &records :
         {feed_line_records(feed_of(feed)), feed_loss_records(feed_of(feed))})
        for (const std::string &line : records.lines) expected.push_back(without_non_finite(line));
    EXPECT_TRUE(holds_block(normalized, expected)) << feed.dump();
}

TEST_P(AgreementTest, JsonNumbersRenderAsTheListing) {
    const std::vector<std::string> listing = listing_lines(dialogue_of(GetParam()));
    const CommandRun command = command_of(GetParam(), "json", false);
    ASSERT_EQ(command.status, 0) << command.err;
    const json document = json::parse(command.out);
    const Table table = GetParam().step->table;
    if (table == Table::None) {
        expect_design_as_listed(document, listing);
        return;
    }
    ASSERT_TRUE(document.contains("design"));
    expect_design_as_listed(document.at("design"), listing);
    ASSERT_TRUE(document.contains("warnings"));
    ASSERT_TRUE(document.at("warnings").is_array());
    std::vector<std::string> normalized;
    for (const std::string &line : listing) normalized.push_back(without_non_finite(line));
    switch (table) {
    case Table::Aperture: {
        expect_feed_as_listed(document, listing);
        ASSERT_EQ(document.at("aperture").size(), aperture_rows);
        for (const json &row : document.at("aperture")) {
            EXPECT_EQ(row.size(), 3U);
            for (const char *key : {"radius", "feed_angle_deg", "amplitude"})
                EXPECT_TRUE(row.contains(key)) << key;
        }
        break;
    }
    case Table::USpace:
    case Table::Angle:
        expect_feed_as_listed(document.at("feed"), listing);
        if (table == Table::Angle) {
            for (const char *key : {"wavelength", "gain_dbi"})
                EXPECT_TRUE(document.contains(key)) << key;
            const std::string directivity =
                " Directivity:         " + field_F(value_of(document.at("gain_dbi")), 9, 2) +
                " dB without diffraction loss";
            EXPECT_TRUE(holds_block(normalized, {without_non_finite(directivity)}));
        }
        [[fallthrough]];
    case Table::Machining:
    case Table::Sweep: {
        const std::vector<std::string> rows = rows_as_records(document, table);
        EXPECT_FALSE(rows.empty());
        EXPECT_TRUE(holds_block(normalized, rows));
        break;
    }
    case Table::Files: {
        ASSERT_EQ(document.at("files").size(), 4U);
        for (const json &file : document.at("files"))
            EXPECT_TRUE(dialogue_of(GetParam()).files.files.contains(file.at("file")));
        break;
    }
    case Table::None:
        break;
    }
}

// The CSV table: the JSON document's table under the same names, value for value.
TEST_P(AgreementTest, CsvHoldsTheJsonTable) {
    const Table table = GetParam().step->table;
    if (table == Table::Files) return;
    const CommandRun csv = command_of(GetParam(), "csv", false);
    ASSERT_EQ(csv.status, 0) << csv.err;
    const json document = json::parse(command_of(GetParam(), "json", false).out);
    json rows;
    if (table == Table::None) {
        json design = document;
        design.erase("warnings");
        rows = json::array({design});
    } else {
        rows = document.at(table == Table::Aperture ? "aperture" : "rows");
    }
    // The table ends at the first blank line (the read-offs follow it).
    std::vector<std::string> lines = lines_of(csv.out);
    lines.erase(std::find(lines.begin(), lines.end(), ""), lines.end());
    ASSERT_EQ(lines.size(), rows.size() + 1);
    std::vector<std::string> names;
    std::stringstream header(lines[0]);
    for (std::string name; std::getline(header, name, ',');) names.push_back(name);
    ASSERT_EQ(names.size(), rows.at(0).size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<std::string> fields;
        std::stringstream line(lines[i + 1] + ",");
        for (std::string field; std::getline(line, field, ',');) fields.push_back(field);
        ASSERT_EQ(fields.size(), names.size()) << lines[i + 1];
        for (std::size_t k = 0; k < names.size(); ++k) {
            const json &value = rows[i].at(names[k]);
            if (value.is_null()) {
                EXPECT_EQ(fields[k], "") << names[k];
            } else {
                EXPECT_EQ(std::strtof(fields[k].c_str(), nullptr), value.get<float>()) << names[k];
            }
        }
    }
}

// The read-offs of a pattern, digit for digit the same in the JSON document, the CSV
// section after the table and the text summary; a read-off without a value has its reason.
TEST_P(AgreementTest, ReadOffsAreTheSameInEveryFormat) {
    const Table table = GetParam().step->table;
    if (table != Table::USpace && table != Table::Angle) return;
    const CommandRun json_run = command_of(GetParam(), "json", false);
    ASSERT_EQ(json_run.status, 0) << json_run.err;
    const json read_offs = json::parse(json_run.out).at("read_offs");
    const json &reasons = read_offs.at("not_covered");
    const std::string suffix = table == Table::USpace ? "_u" : "_deg";
    const std::vector<std::string> names{"half_power_beamwidth" + suffix, "beamwidth_10db" + suffix,
                                         "first_null" + suffix,           "first_sidelobe_db",
                                         "first_sidelobe" + suffix,       "peak_sidelobe_db",
                                         "peak_sidelobe" + suffix,        "pointing" + suffix};
    ASSERT_EQ(read_offs.size(), names.size() + 1);

    const std::vector<std::string> csv = lines_of(command_of(GetParam(), "csv", false).out);
    const auto blank = std::find(csv.begin(), csv.end(), "");
    ASSERT_NE(blank, csv.end());
    ASSERT_EQ(csv.end() - blank, static_cast<std::ptrdiff_t>(names.size() + 2));
    EXPECT_EQ(*(blank + 1), "read_off,value,reason");

    const std::vector<std::string> text = lines_of(command_of(GetParam(), "text", false).out);
    ASSERT_GE(text.size(), names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string &name = names[k];
        ASSERT_TRUE(read_offs.contains(name)) << name;
        const json &value = read_offs.at(name);
        // The same double (each face writes its shortest decimal), or the reason.
        const std::string &csv_line = *(blank + 2 + static_cast<std::ptrdiff_t>(k));
        const std::string &text_line = text[text.size() - names.size() + k];
        ASSERT_EQ(csv_line.rfind(name + ",", 0), 0U) << csv_line;
        ASSERT_EQ(text_line.rfind("   " + name + " ", 0), 0U) << text_line;
        const std::string csv_fields = csv_line.substr(name.size() + 1);
        const std::string text_value =
            text_line.substr(text_line.find_first_not_of(' ', 3 + name.size()));
        if (value.is_null()) {
            ASSERT_TRUE(reasons.contains(name)) << name;
            const std::string reason = reasons.at(name).get<std::string>();
            EXPECT_FALSE(reason.empty());
            EXPECT_EQ(csv_fields, "," + reason);
            EXPECT_EQ(text_value, "not covered: " + reason);
        } else {
            EXPECT_FALSE(reasons.contains(name)) << name;
            const double number = value.get<double>();
            EXPECT_EQ(csv_fields.back(), ',');
            EXPECT_EQ(std::strtod(csv_fields.c_str(), nullptr), number) << csv_line;
            EXPECT_EQ(std::strtod(text_value.c_str(), nullptr), number) << text_line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, AgreementTest, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<Case> &info) {
                             return info.param.design->name + "_" + info.param.step->name;
                         });

// The example of the documentation: the axis offset of this design renders in the
// dimension report's F9.5 as 0.95800.
TEST(DesignJson, AxisOffsetOfTheDocumentedExample) {
    const CommandRun run = run_command({"design", "--focal-length", "12", "--diameter", "36",
                                        "--sub-diameter", "4", "--fd", "0.4", "--format", "json"});
    ASSERT_EQ(run.status, 0);
    const json document = json::parse(run.out);
    EXPECT_EQ(field_F(document.at("axis_offset").get<float>(), 9, 5), "  0.95800");
    EXPECT_EQ(document.at("warnings"), json::array());
}

} // namespace
} // namespace ringfocus::cli_test
