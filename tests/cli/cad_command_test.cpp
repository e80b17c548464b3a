// ringfocus cad through the command line: the six files and their triangle counts, and
// refusals that name their flag, exit with status 2 and write nothing.
#ifdef RINGFOCUS_HAVE_CAD

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support.hpp"

namespace ringfocus::cli_test {
namespace {

// The cad command with the same design figures as the other CLI tests, in inches.
const std::vector<std::string> example{"cad", "--focal-length", "12", "--diameter",
                                       "36",  "--sub-diameter", "4",  "--fd",
                                       "0.4", "--unit",         "in"};

// Clears out whatever an earlier run left in the folder, so that names_in sees only files this run
// wrote. Each test and each refusal passes its own name, so they never share a folder.
std::filesystem::path fresh_folder(const std::string &name) {
    const auto folder = std::filesystem::temp_directory_path() / ("ringfocus-cli-cad-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Sorted because directory_iterator yields entries in no set order.
std::vector<std::string> names_in(const std::filesystem::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CadCommand, WritesSixFilesAndSaysHowManyTrianglesEachMeshTook) {
    const auto folder = fresh_folder("six");
    std::vector<std::string> args = example;
    // Each literal is copied into a std::string so that push_back receives strings.
    for (const std::string a : {"--tolerance", "0.001", "--thickness", "0.1", "--out"}) {
        args.push_back(a);
    }
    // --out takes a prefix; the files are named from it as prefix-main and prefix-sub with each
    // extension.
    args.push_back((folder / "dish").string());
    const CommandRun run = run_command(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(names_in(folder),
              (std::vector<std::string>{"dish-main.dxf", "dish-main.step", "dish-main.stl",
                                        "dish-sub.dxf", "dish-sub.step", "dish-sub.stl"}));
    EXPECT_NE(run.out.find(" CAD files in inches, within 0.001 of the surfaces, shells 0.1 thick"),
              std::string::npos);
    for (const std::string part : {"sub", "main"}) {
        const auto stl = folder / ("dish-" + part + ".stl");
        // A binary STL has an 80-byte header and a 4-byte triangle count, then 50 bytes per
        // triangle. For example, 5084 bytes gives (5084 - 84) / 50 = 100 triangles.
        const auto triangles = (std::filesystem::file_size(stl) - 84) / 50;
        const std::string reflector = part == "sub" ? "subreflector" : "main reflector";
        EXPECT_NE(run.out.find(" STL mesh of the " + reflector + ": " + stl.string() + ", " +
                               std::to_string(triangles) + " triangles, " +
                               std::to_string(std::filesystem::file_size(stl)) + " bytes"),
                  std::string::npos)
            << run.out;
    }
    std::filesystem::remove_all(folder);
}

// The tolerance in JSON is the number typed, in its shortest form; without one, the default
// 0.01 mm in the design's unit.
TEST(CadCommand, TheToleranceIsTheNumberTyped) {
    const auto folder = fresh_folder("typed");
    const std::vector<std::pair<std::string, std::string>> cases{
        {"0.01", "0.01"}, {"1e-3", "0.001"}, {"5D-4", "0.0005"}, {"", ""}};
    for (const auto &[typed, shown] : cases) {
        std::vector<std::string> args = example;
        // Only DXF is asked for, and the report is in JSON so the tolerance can be read back.
        for (const std::string a : {"--formats", "dxf", "--format", "json", "--out"}) {
            args.push_back(a);
        }
        args.push_back((folder / "dish").string());
        if (!typed.empty()) {
            args.push_back("--tolerance");
            args.push_back(typed);
        }
        const CommandRun run = run_command(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json out = nlohmann::json::parse(run.out);
        if (typed.empty()) {
            // Without --tolerance the default 0.01 mm is converted into the design's unit, inches,
            // giving 0.01 / 25.4.
            EXPECT_DOUBLE_EQ(out["cad"]["tolerance"].get<double>(), 0.01 / 25.4);
        } else {
            // dump() prints the number in its shortest form, so "1e-3" must come back as 0.001.
            EXPECT_EQ(out["cad"]["tolerance"].dump(), shown);
        }
    }
    std::filesystem::remove_all(folder);
}

// A cad refusal: extra flags appended to the example, and the flag the message must start with.
struct Refusal {
    std::string name;
    std::vector<std::string> extra;
    std::string flag;
};
void PrintTo(const Refusal &r, std::ostream *out) {
    *out << r.name;
}

class CadCommandRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(CadCommandRefusals, NameTheFlagExitWithTwoAndWriteNothing) {
    const Refusal &r = GetParam();
    const auto folder = fresh_folder(r.name);
    std::vector<std::string> args = example;
    args.insert(args.end(), r.extra.begin(), r.extra.end());
    args.push_back("--out");
    // For the --out case, the prefix points into a missing subfolder that fresh_folder does not
    // create, so the files cannot be written.
    args.push_back((folder / (r.flag == "--out" ? "missing/dish" : "dish")).string());
    const CommandRun run = run_command(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The message must begin with "ringfocus cad: ", then the flag, then ": ".
    EXPECT_EQ(run.err.rfind("ringfocus cad: " + r.flag + ": ", 0), 0U) << run.err;
    // An empty folder means no file was written, partial or whole.
    EXPECT_EQ(names_in(folder), std::vector<std::string>{});
    std::filesystem::remove_all(folder);
}

// The parameter names become the test names through the last argument.
INSTANTIATE_TEST_SUITE_P(
    Flags, CadCommandRefusals,
    ::testing::Values(
        Refusal{"ZeroThickness", {"--thickness", "0"}, "--thickness"},
        Refusal{"NegativeThickness", {"--thickness", "-0.1"}, "--thickness"},
        Refusal{"ZeroTolerance", {"--tolerance", "0"}, "--tolerance"},
        Refusal{"UnknownFormat", {"--formats", "step,iges"}, "--formats"},
        Refusal{"ShellTooThinForASolid", {"--thickness", "1e-8"}, "--thickness"},
        Refusal{"MeshBeyondTheBound", {"--tolerance", "1e-7"}, "--tolerance"},
        Refusal{"MeshBeyondEveryBound", {"--tolerance", "1e-20", "--large-mesh"}, "--tolerance"},
        Refusal{
            "ProfileBeyondTheBound", {"--tolerance", "1e-12", "--formats", "dxf"}, "--tolerance"},
        Refusal{"UnwritablePrefix", {}, "--out"}),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace ringfocus::cli_test

#endif
