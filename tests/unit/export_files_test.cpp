/*
 * Checks the steps that write a profile file or an object file. write() solves one fixed design,
 * runs object_file_step or profile_file_step on scripted answers, and returns the console text,
 * the file named "out" and the design. lines() splits that file on CR LF and fails the test if any
 * text follows the last CR LF. The tests check that object files are capped at 999 nodes, that
 * main-reflector object heights are profile heights less vf, and the order of the questions.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "io/memory_files.hpp"
#include "dialogue/steps.hpp"
#include "ringfocus/export/export.hpp"

namespace ringfocus {
namespace {

struct Exported {
    std::string console;
    std::string file;
    Design design;
};

// Writes one export file of the F = 10, D = 20, Ds = 3, f/D 0.4 design from the given
// answers (file name first) and returns it.
Exported write(bool object, Reflector reflector, const std::string &answers) {
    // Every call solves the same design, so a profile run and an object run in one test see the
    // same numbers.
    const SolvedDesign solved = solve_design(DesignInput{10, 20, 3, 0.4F});

    std::istringstream in(answers);
    std::ostringstream out;
    MemoryFileSystem files;
    // With false the console holds only the prompts, with no answers and no line ends, which is
    // what the last test expects.
    Dialogue dialogue(in, out, false, files);
    DiameterSeries series;
    std::int32_t unit = 0;
    if (object) {
        object_file_step(dialogue, reflector, solved, series, unit);
    } else {
        profile_file_step(dialogue, reflector, solved, series);
    }
    return {out.str(), files.files.at("out"), solved.design};
}

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Each pass takes the text up to the next CR LF and moves start past it. A last line with no
    // CR LF is left out, and the check below catches it.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        out.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return out;
}

TEST(ObjectFile, WritesAtMost999NodesSoEveryRowRefersToAVariable) {
    // The answers are file out, unit 1, and diameters 0 to 3 in 1000 points; only 999 nodes come
    // out.
    const Exported e = write(true, Reflector::Sub, "out\n1\n0 3 1000\n");
    const std::vector<std::string> l = lines(e.file);
    // Focal-point variable, 999 node variables, header, 999 node rows, closing.
    ASSERT_EQ(l.size(), 5U + 5U * 999U + 6U + 999U + 3U);
    // Five records per node variable after the five of the focal-point variable, so this is the
    // first record of the 999th node.
    EXPECT_EQ(l[5 + 5 * 998], "zsub999   real_variable");
    EXPECT_EQ(e.file.find("zsub1000"), std::string::npos);
    const std::string &last_row = l[5 + 5 * 999 + 6 + 998];
    EXPECT_EQ(last_row.substr(0, 4), "    ");
    EXPECT_EQ(last_row.substr(17), "   \"ref(zsub999)\"");
    // The last node written lies short of stop: at 998 of 999 steps of 3/999.
    EXPECT_NEAR(std::stod(last_row.substr(4, 13)), 998.0 * 3.0 / 999.0 / 2.0, 1e-6);
    EXPECT_EQ(l.back(), "");
    EXPECT_EQ(l[l.size() - 3], "    )");
}

TEST(ObjectFile, MainReflectorHeightsAreTheProfileHeightsMeasuredFromTheFeed) {
    const Exported profile = write(false, Reflector::Main, "out\n3 20 4\n");
    const Exported object = write(true, Reflector::Main, "out\n3\n3 20 4\n");
    const std::vector<std::string> p = lines(profile.file);
    const std::vector<std::string> o = lines(object.file);
    ASSERT_EQ(p.size(), 2U + 4U);
    const float vf = object.design.vf;
    for (int k = 0; k < 4; ++k) {
        // Columns from 18 hold the height field of a profile record; columns from 14 hold the
        // value in the third record of a node variable.
        const float h = std::stof(p[2 + k].substr(18));
        const float node = std::stof(o[5 + 5 * k + 2].substr(14));
        EXPECT_NEAR(node, h - vf, 1e-4F) << k;
    }
    // Start at the inner edge: height 0 in the profile file, -vf in the object file.
    EXPECT_EQ(p[2], "  0.1500000000E+01  0.0000000000E+00");
    EXPECT_EQ(o[7], "   value    : " + field_E(-vf, 13, 6, 1));
}

TEST(ExportFiles, AskForTheFileThenTheUnitThenThePoints) {
    const Exported e = write(true, Reflector::Sub, "out\n4\n0 3 2\n");
    EXPECT_EQ(e.console, "Enter output file Enter length units: 1 in., 2 ft., 3 mm, 4 m "
                         "Enter diameter  start,stop,# ");
    const Exported p = write(false, Reflector::Sub, "out\n0 3 2\n");
    EXPECT_EQ(p.console, "Enter output file Enter diameter  start,stop,# ");
}

} // namespace
} // namespace ringfocus
