// The CAD geometry without OpenCASCADE: generating curves, shells, sampling, meshes, STL and
// DXF writers, options. Exact surfaces come from cad_support.hpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cad_support.hpp"
#include "ringfocus/cad/dxf.hpp"
#include "ringfocus/cad/meridian.hpp"
#include "ringfocus/cad/mesh.hpp"
#include "ringfocus/cad/model.hpp"
#include "ringfocus/cad/options.hpp"
#include "ringfocus/geometry/profile.hpp"

namespace ringfocus::cad {
namespace {

GeneratingCurve curve_of(const Design &g, Part part) {
    return part == Part::Subreflector ? GeneratingCurve::subreflector(g)
                                      : GeneratingCurve::main_reflector(g);
}

using testing::CadDesignCase;
using testing::ExactSurface;

const std::vector<CadDesignCase> designs{
    testing::dish,
    {"Worked_F10_D30_Ds3_fd04", 10.0F, 30.0F, 3.0F, 0.4F},
    {"LongFocus_F15_D40_Ds4_fd05", 15.0F, 40.0F, 4.0F, 0.5F},
    {"FeedAngle70_F10_D20_Ds3", 10.0F, 20.0F, 3.0F, -70.0F},
    {"Millimetres_F300_D1000_Ds120_fd05", 300.0F, 1000.0F, 120.0F, 0.5F},
};

std::string case_name(const ::testing::TestParamInfo<CadDesignCase> &info) {
    return info.param.name;
}

struct Both {
    Design design;
    GeneratingCurve sub, main;
    ExactSurface exact_sub, exact_main;
    explicit Both(const Design &g)
        : design(g), sub(GeneratingCurve::subreflector(g)),
          main(GeneratingCurve::main_reflector(g)), exact_sub(g, true), exact_main(g, false) {}
    [[nodiscard]] const ExactSurface &exact(Part part) const {
        return part == Part::Subreflector ? exact_sub : exact_main;
    }
    [[nodiscard]] const GeneratingCurve &curve(Part part) const {
        return part == Part::Subreflector ? sub : main;
    }
};

constexpr std::array<Part, 2> parts{Part::Subreflector, Part::MainReflector};

class CadCurves : public ::testing::TestWithParam<CadDesignCase> {};

TEST_P(CadCurves, EndsSitAtTheDesignsRadiiAndTheDimensionReportsHeights) {
    const Design g = testing::cad_design(GetParam());
    const Both b(g);
    const SubreflectorProfile profile = tabulate_profile(g);
    // The report's quantities are single precision: they agree to float rounding of the
    // largest length involved (a few units in the last place of a float).
    const double float_rounding = 8 * std::ldexp(1.0, -23) * g.D;

    EXPECT_EQ(b.main.point(b.main.begin()).radius, g.Ds / 2.0);
    EXPECT_EQ(b.main.point(b.main.begin()).height, 0.0); // the main vertex
    EXPECT_EQ(b.main.point(b.main.end()).radius, g.D / 2.0);
    EXPECT_NEAR(b.main.point(b.main.end()).height, g.depth, float_rounding);

    EXPECT_NEAR(b.sub.point(b.sub.begin()).radius, 0.0, 1e-12 * g.D);
    EXPECT_NEAR(b.sub.point(b.sub.end()).radius, g.Ds / 2.0, 1e-12 * g.D);
    // "Vertex to subr. Top": the subreflector's top is its point on the axis.
    EXPECT_NEAR(b.sub.point(b.sub.begin()).height, profile.highest, float_rounding);
    EXPECT_NEAR(b.sub.point(b.sub.begin()).height, g.vf + g.fs, float_rounding);
    // The rim's height as the machining table's spline gives it.
    EXPECT_NEAR(b.sub.point(b.sub.end()).height, profile.spline.eval(g.Ds / 2.0F).s,
                float_rounding);
    // And both curves are the exact ones.
    for (const Part part : parts) {
        const GeneratingCurve &c = b.curve(part);
        for (int i = 0; i <= 50; ++i) {
            const MeridianPoint p = c.point(c.begin() + (c.end() - c.begin()) * i / 50);
            EXPECT_LT(b.exact(part).distance(p.radius, p.height), 1e-12 * g.D) << i;
        }
    }
}

// A conic with foci at the feed (on the axis, vf above the main vertex) and at the
// paraboloid's focus: the difference of the focal distances is the ellipse's 2a. The stored
// quantities are single precision, so the property holds to about 1e-5 of F.
TEST_P(CadCurves, SubreflectorImagesTheFeedAtTheFocus) {
    const Design g = testing::cad_design(GetParam());
    const GeneratingCurve sub = GeneratingCurve::subreflector(g);
    const double focus_radius = g.Ds / 2.0 + g.d;
    const double focus_height = g.vf + g.c2 * std::cos(static_cast<double>(g.tau));
    for (int i = 0; i <= 20; ++i) {
        const MeridianPoint p = sub.point(sub.begin() + (sub.end() - sub.begin()) * i / 20);
        const double to_feed = std::hypot(p.radius, p.height - g.vf);
        const double to_focus = std::hypot(p.radius - focus_radius, p.height - focus_height);
        EXPECT_NEAR(to_feed - to_focus, g.a2, 1e-4 * g.F) << i;
    }
}

TEST_P(CadCurves, ArcIsTheExactConic) {
    const Design g = testing::cad_design(GetParam());
    const Both b(g);
    for (const Part part : parts) {
        const RationalQuadratic arc = b.curve(part).arc();
        for (int i = 0; i <= 200; ++i) {
            const MeridianPoint p = arc.point(i / 200.0);
            // Rounding of the control points only.
            EXPECT_LT(b.exact(part).distance(p.radius, p.height), 1e-10 * g.D) << i;
        }
    }
}

TEST_P(CadCurves, ShellSectionsKeepChordsWithinToleranceAndTheBackAtTheThickness) {
    const Design g = testing::cad_design(GetParam());
    const Both b(g);
    const double tolerance = 1e-5 * g.D;
    const double thickness = 0.01 * g.Ds;
    for (const Part part : parts) {
        const ShellSection s = shell_section(b.curve(part), thickness, tolerance);
        const ExactSurface &exact = b.exact(part);
        ASSERT_GE(s.front.size(), 9U);
        ASSERT_GE(s.back.size(), 9U);
        // Every chord, checked at 16 points, within the tolerance of its curve.
        auto chords_within = [&](const std::vector<MeridianPoint> &points, double offset) {
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                for (int k = 0; k <= 16; ++k) {
                    const double s16 = k / 16.0;
                    const double r =
                        points[i].radius + s16 * (points[i + 1].radius - points[i].radius);
                    const double h =
                        points[i].height + s16 * (points[i + 1].height - points[i].height);
                    ASSERT_LT(std::fabs(exact.distance(r, h) - offset), tolerance) << i << " " << k;
                }
            }
        };
        chords_within(s.front, 0.0);
        chords_within(s.back, thickness);
        // The back lies behind: above the subreflector, below the main reflector.
        for (const MeridianPoint &p : s.back) {
            const double above = exact.above(p.radius, p.height);
            EXPECT_TRUE(part == Part::Subreflector ? above > 0 : above < 0) << p.radius;
        }
        if (part == Part::Subreflector) {
            EXPECT_EQ(s.front.front().radius, 0.0);
            EXPECT_EQ(s.back.front().radius, 0.0);
        }
        // The rims along the normal: both ends of the back lie the thickness from the front's.
        EXPECT_NEAR(std::hypot(s.back.back().radius - s.front.back().radius,
                               s.back.back().height - s.front.back().height),
                    thickness, 1e-12 * g.D);
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, CadCurves, ::testing::ValuesIn(designs), case_name);

// Undirected edges and how often each direction is used.
std::map<std::pair<std::uint32_t, std::uint32_t>, std::array<int, 2>> edge_uses(const Mesh &mesh) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::array<int, 2>> uses;
    for (const auto &t : mesh.triangles) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = t[static_cast<std::size_t>(k)];
            const std::uint32_t c = t[static_cast<std::size_t>((k + 1) % 3)];
            auto &count = uses[{std::min(a, c), std::max(a, c)}];
            ++count[a < c ? 0 : 1];
        }
    }
    return uses;
}

double signed_volume(const Mesh &mesh) {
    double six_v = 0;
    for (const auto &t : mesh.triangles) {
        const auto &a = mesh.vertices[t[0]];
        const auto &b = mesh.vertices[t[1]];
        const auto &c = mesh.vertices[t[2]];
        six_v += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                 a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return six_v / 6;
}

class CadMesh : public ::testing::TestWithParam<CadDesignCase> {};

TEST_P(CadMesh, ThickMeshIsWatertightWithOutwardNormalsAndThePolygonsVolume) {
    const Design g = testing::cad_design(GetParam());
    const double tolerance = 1e-4 * g.D;
    for (const Part part : parts) {
        const ReflectorModel model = reflector_model(curve_of(g, part), 0.02 * g.Ds, tolerance);
        const Mesh mesh = revolve(model.section, model.segments);
        EXPECT_EQ(static_cast<std::int64_t>(mesh.triangles.size()), model.triangles);
        // Every edge shared by exactly two triangles, once in each direction: closed and
        // consistently oriented.
        for (const auto &[edge, count] : edge_uses(mesh)) {
            ASSERT_EQ(count[0], 1) << edge.first << "-" << edge.second;
            ASSERT_EQ(count[1], 1) << edge.first << "-" << edge.second;
        }
        // Outward: positive volume. The rings are regular polygons inscribed in the circles,
        // so the volume is the revolved outline's (Pappus) times the polygon's share of the
        // circle's area, n sin(2 pi / n) / (2 pi).
        double pappus = 0;
        const std::vector<MeridianPoint> loop = model.section.outline();
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const MeridianPoint p = loop[i];
            const MeridianPoint q = loop[(i + 1) % loop.size()];
            pappus += (p.radius + q.radius) * (p.radius * q.height - q.radius * p.height);
        }
        pappus *= std::numbers::pi / 3;
        const auto n = static_cast<double>(model.segments);
        const double share = n * std::sin(2 * std::numbers::pi / n) / (2 * std::numbers::pi);
        const double volume = signed_volume(mesh);
        EXPECT_GT(volume, 0.0);
        EXPECT_NEAR(volume, pappus * share, 1e-9 * pappus);
    }
}

TEST_P(CadMesh, SurfaceTrianglesStayWithinToleranceAndFaceTheFocalRegion) {
    const Design g = testing::cad_design(GetParam());
    const Both b(g);
    const double tolerance = 1e-4 * g.D;
    for (const Part part : parts) {
        const ReflectorModel model = reflector_model(curve_of(g, part), 0.0, tolerance);
        const Mesh mesh = revolve(model.section, model.segments);
        const ExactSurface &exact = b.exact(part);
        // Open along the rims only: the edges used once are the rings at the ends.
        std::size_t boundary = 0;
        for (const auto &[edge, count] : edge_uses(mesh)) {
            ASSERT_LE(count[0] + count[1], 2);
            ASSERT_LE(count[0], 1);
            ASSERT_LE(count[1], 1);
            if (count[0] + count[1] == 1) ++boundary;
        }
        const std::size_t rings = part == Part::Subreflector ? 1 : 2;
        EXPECT_EQ(boundary, rings * static_cast<std::size_t>(model.segments));
        // Vertices, centroids and edge midpoints of every triangle within the tolerance;
        // normals towards the focal region (up from the main reflector, down from the sub).
        for (std::size_t t = 0; t < mesh.triangles.size(); t += 7) {
            const auto &a = mesh.vertices[mesh.triangles[t][0]];
            const auto &c = mesh.vertices[mesh.triangles[t][1]];
            const auto &d = mesh.vertices[mesh.triangles[t][2]];
            for (const auto &w : {std::array{1.0, 0.0, 0.0}, std::array{1 / 3.0, 1 / 3.0, 1 / 3.0},
                                  std::array{0.5, 0.5, 0.0}, std::array{0.0, 0.5, 0.5},
                                  std::array{0.5, 0.0, 0.5}}) {
                const double x = w[0] * a[0] + w[1] * c[0] + w[2] * d[0];
                const double y = w[0] * a[1] + w[1] * c[1] + w[2] * d[1];
                const double z = w[0] * a[2] + w[1] * c[2] + w[2] * d[2];
                ASSERT_LT(exact.distance3(x, y, z), tolerance) << t;
            }
            const double nz = (c[0] - a[0]) * (d[1] - a[1]) - (c[1] - a[1]) * (d[0] - a[0]);
            ASSERT_TRUE(part == Part::Subreflector ? nz < 0 : nz > 0) << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, CadMesh, ::testing::ValuesIn(designs), case_name);

TEST(CadStl, BinaryFileHoldsEveryTriangleAndWeldsWatertight) {
    const Design g = testing::cad_design(testing::dish);
    const ReflectorModel model = reflector_model(GeneratingCurve::subreflector(g), 0.1, 1e-4 * g.D);
    const Mesh mesh = revolve(model.section, model.segments);
    std::ostringstream out;
    write_stl(out, mesh, "ringfocus subreflector");
    const std::string bytes = out.str();
    ASSERT_EQ(bytes.size(), 84 + 50 * mesh.triangles.size());
    EXPECT_EQ(bytes.substr(0, 22), "ringfocus subreflector");
    EXPECT_EQ(bytes.substr(22, 58), std::string(58, ' '));
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    ASSERT_EQ(count, mesh.triangles.size());
    // Weld corners by their single-precision coordinates, then count edge uses by direction.
    std::map<std::array<float, 3>, std::uint32_t> ids;
    Mesh welded;
    for (std::uint32_t t = 0; t < count; ++t) {
        std::array<float, 12> f{};
        std::memcpy(f.data(), bytes.data() + 84 + 50 * t, sizeof f);
        EXPECT_NEAR(std::hypot(f[0], f[1], f[2]), 1.0F, 1e-5F);
        std::array<std::uint32_t, 3> tri{};
        for (std::size_t k = 0; k < 3; ++k) {
            const std::array<float, 3> corner{f[3 + 3 * k], f[4 + 3 * k], f[5 + 3 * k]};
            tri[k] = ids.emplace(corner, static_cast<std::uint32_t>(ids.size())).first->second;
        }
        welded.triangles.push_back(tri);
        // The stored normal agrees with the corners' winding.
        const double ux = f[6] - f[3], uy = f[7] - f[4], uz = f[8] - f[5];
        const double vx = f[9] - f[3], vy = f[10] - f[4], vz = f[11] - f[5];
        const double dot =
            f[0] * (uy * vz - uz * vy) + f[1] * (uz * vx - ux * vz) + f[2] * (ux * vy - uy * vx);
        EXPECT_GT(dot, 0.0) << t;
    }
    EXPECT_EQ(ids.size(), mesh.vertices.size());
    for (const auto &[edge, uses] : edge_uses(welded)) {
        ASSERT_EQ(uses[0], 1);
        ASSERT_EQ(uses[1], 1);
    }
}

// The groups of a DXF file as (code, value) pairs.
std::vector<std::pair<int, std::string>> dxf_groups(const std::string &text) {
    std::vector<std::pair<int, std::string>> groups;
    std::istringstream in(text);
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        EXPECT_EQ(code.back(), '\r');
        EXPECT_EQ(value.back(), '\r');
        value.pop_back();
        groups.emplace_back(std::stoi(code), value);
    }
    return groups;
}

struct DxfCase {
    std::string name;
    Part part;
    double thickness;
    LengthUnit unit;
    int insunits;
    int measurement;
};
void PrintTo(const DxfCase &c, std::ostream *out) {
    *out << c.name;
}

class CadDxf : public ::testing::TestWithParam<DxfCase> {};

TEST_P(CadDxf, ProfileReadsBackWithinToleranceInItsUnit) {
    const DxfCase &c = GetParam();
    const Design g = testing::cad_design(testing::dish);
    const ExactSurface exact(g, c.part == Part::Subreflector);
    const double tolerance = 1e-6 * g.D;
    const ReflectorModel model = reflector_model(curve_of(g, c.part), c.thickness, tolerance);
    std::ostringstream out;
    write_dxf(out, model.section, c.unit, "test profile");
    const auto groups = dxf_groups(out.str());
    ASSERT_GE(groups.size(), 10U);
    EXPECT_EQ(groups.back(), std::make_pair(0, std::string("EOF")));
    std::map<std::string, int> header;
    std::vector<std::array<double, 2>> vertices;
    int polylines = 0, flags = -1;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto &[code, value] = groups[i];
        if (code == 9 && groups[i + 1].first == 70) header[value] = std::stoi(groups[i + 1].second);
        if (code == 0 && value == "POLYLINE") ++polylines;
        if (code == 70 && polylines == 1 && vertices.empty() && flags < 0) flags = std::stoi(value);
        if (code == 0 && value == "VERTEX") {
            ASSERT_EQ(groups[i + 2].first, 10);
            ASSERT_EQ(groups[i + 3].first, 20);
            vertices.push_back({std::stod(groups[i + 2].second), std::stod(groups[i + 3].second)});
        }
    }
    EXPECT_EQ(header["$INSUNITS"], c.insunits);
    EXPECT_EQ(header["$MEASUREMENT"], c.measurement);
    EXPECT_EQ(polylines, 1);
    EXPECT_EQ(flags, c.thickness > 0 ? 1 : 0);
    // Vertices on the front or the back; every segment on the front within the tolerance.
    std::size_t on_front = 0;
    const double expected_begin = c.part == Part::Subreflector ? 0.0 : g.Ds / 2.0;
    const double expected_end = c.part == Part::Subreflector ? g.Ds / 2.0 : g.D / 2.0;
    double least = 1e30, most = -1e30;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const double d = exact.distance(vertices[i][0], vertices[i][1]);
        if (d > 1e-9 * g.D) {
            EXPECT_NEAR(d, c.thickness, 1e-9 * g.D) << i;
            continue;
        }
        ++on_front;
        least = std::min(least, vertices[i][0]);
        most = std::max(most, vertices[i][0]);
        if (i + 1 == vertices.size() && flags != 1) break; // an open polyline ends here
        const auto &next = vertices[(i + 1) % vertices.size()];
        if (exact.distance(next[0], next[1]) > 1e-9 * g.D) continue;
        for (int k = 1; k < 16; ++k) {
            const double r = vertices[i][0] + k / 16.0 * (next[0] - vertices[i][0]);
            const double h = vertices[i][1] + k / 16.0 * (next[1] - vertices[i][1]);
            ASSERT_LT(exact.distance(r, h), tolerance) << i;
        }
    }
    EXPECT_EQ(on_front, model.section.front.size());
    EXPECT_NEAR(least, expected_begin, 1e-12 * g.D);
    EXPECT_NEAR(most, expected_end, 1e-12 * g.D);
    EXPECT_EQ(vertices.size(), model.section.front.size() + model.section.back.size());
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, CadDxf,
    ::testing::Values(
        DxfCase{"SubSurfaceInches", Part::Subreflector, 0.0, LengthUnit::Inch, 1, 0},
        DxfCase{"SubShellFeet", Part::Subreflector, 0.1, LengthUnit::Foot, 2, 0},
        DxfCase{"MainSurfaceMillimetres", Part::MainReflector, 0.0, LengthUnit::Millimetre, 4, 1},
        DxfCase{"MainShellMetres", Part::MainReflector, 0.1, LengthUnit::Metre, 6, 1}),
    [](const auto &info) { return info.param.name; });

struct RefusalCase {
    std::string name;
    std::optional<double> thickness;
    std::optional<double> tolerance;
    std::string formats;
    CadSubject subject; // what the refusal names
};
void PrintTo(const RefusalCase &c, std::ostream *out) {
    *out << c.name;
}

class CadRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CadRefusals, BadOptionsAreRefusedNamingWhatIsWrong) {
    const RefusalCase &c = GetParam();
    try {
        CadOptions options;
        options.prefix = "dish";
        options.thickness = c.thickness;
        options.tolerance = c.tolerance;
        options.formats = parse_formats(c.formats);
        check_options(options);
        ADD_FAILURE() << "not refused";
    } catch (const CadRefusal &refusal) {
        EXPECT_EQ(refusal.subject(), c.subject) << refusal.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, CadRefusals,
    ::testing::Values(
        RefusalCase{"ZeroThickness", 0.0, std::nullopt, "step", CadSubject::Thickness},
        RefusalCase{"NegativeThickness", -0.1, std::nullopt, "step", CadSubject::Thickness},
        RefusalCase{"NanThickness", std::nan(""), std::nullopt, "step", CadSubject::Thickness},
        RefusalCase{"ZeroTolerance", std::nullopt, 0.0, "step", CadSubject::Tolerance},
        RefusalCase{"NegativeTolerance", std::nullopt, -1e-6, "step", CadSubject::Tolerance},
        RefusalCase{"InfiniteTolerance", std::nullopt, HUGE_VAL, "step", CadSubject::Tolerance},
        RefusalCase{"UnknownFormat", std::nullopt, std::nullopt, "step,iges", CadSubject::Formats},
        RefusalCase{"RepeatedFormat", std::nullopt, std::nullopt, "stl,stl", CadSubject::Formats},
        RefusalCase{"EmptyFormat", std::nullopt, std::nullopt, "", CadSubject::Formats},
        RefusalCase{"TrailingComma", std::nullopt, std::nullopt, "dxf,", CadSubject::Formats}),
    [](const auto &info) { return info.param.name; });

TEST(CadOptionsParsing, FormatsReadAsWritten) {
    EXPECT_EQ(parse_formats("dxf,step"), (std::vector{CadFormat::Dxf, CadFormat::Step}));
    EXPECT_EQ(cad_file_name("out/dish", Part::MainReflector, CadFormat::Stl), "out/dish-main.stl");
    EXPECT_EQ(cad_file_name("dish", Part::Subreflector, CadFormat::Step), "dish-sub.step");
}

TEST(CadShell, RefusesABackThatFoldsOverOrAMeshTooFine) {
    // This subreflector is concave on its back: a shell thicker than the smallest radius of
    // curvature there (found here by central differences) would fold its back over.
    const Design g = testing::cad_design({"LongFocus", 15.0F, 40.0F, 4.0F, 0.5F});
    const ExactSurface exact(g, true);
    const GeneratingCurve sub = GeneratingCurve::subreflector(g);
    double most = 0;
    for (int i = 0; i <= 200; ++i) {
        const double t = sub.begin() + (sub.end() - sub.begin()) * i / 200, h = 1e-4;
        const auto a = exact.at(t - h), b = exact.at(t), c = exact.at(t + h);
        const double r1 = (c[0] - a[0]) / (2 * h), z1 = (c[1] - a[1]) / (2 * h);
        const double r2 = (c[0] - 2 * b[0] + a[0]) / (h * h),
                     z2 = (c[1] - 2 * b[1] + a[1]) / (h * h);
        // Bending towards the back (up, away from the feed) is bending to the left of the
        // outward-running curve: positive r1 z2 - z1 r2.
        most = std::max(most, (r1 * z2 - z1 * r2) / std::pow(r1 * r1 + z1 * z1, 1.5));
    }
    ASSERT_GT(most, 0.0);
    EXPECT_THROW((void)reflector_model(GeneratingCurve::subreflector(g), 1.02 / most, 1e-4 * g.D),
                 CadRefusal);
    // A tolerance far below the coordinates' resolution would need billions of triangles:
    // refused on the estimate, before any sampling, even when a large mesh is asked for.
    const double fine = 1e-12 * g.D;
    EXPECT_THROW(check_mesh_size(estimated_triangles(GeneratingCurve::main_reflector(g), 0.0, fine),
                                 fine, true),
                 CadRefusal);
}

} // namespace
} // namespace ringfocus::cad
