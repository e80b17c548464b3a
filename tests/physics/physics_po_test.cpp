// The PO analysis proven against physics: an independent PO computation of one design,
// conservation of power, the geometric-optics limit, symmetry, convergence of the sampling,
// and the textbook efficiencies of focus-fed paraboloids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "physics_support.hpp"
#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/pattern.hpp"
#include "ringfocus/common/error.hpp"
#include "ringfocus/physics/po.hpp"

namespace ringfocus::physics {
namespace {

using testing::independent_design;
using testing::independent_feed;
using testing::settings_for;

double db_of_ratio(double ratio) {
    return 10.0 * std::log10(ratio);
}

// An independent PO computation of the design F 10, D 30, Ds 3 (feed half-angle 64.01 deg,
// q = 8.379) gives, with Ds 10 wavelengths: spillover past the subreflector -0.2017 dB, past
// the main reflector -0.0963 dB, aperture efficiency 0.7540; with Ds 40 wavelengths: past
// the main reflector -0.030 dB, efficiency 0.7784. Agreement within 0.03 dB.
struct IndependentCase {
    double waves;
    double spillover_main_db;
    double efficiency;
};
void PrintTo(const IndependentCase &c, std::ostream *os) {
    *os << c.waves << " wavelengths";
}

class PhysicsIndependentComputation : public ::testing::TestWithParam<IndependentCase> {};

TEST_P(PhysicsIndependentComputation, SpilloversAndEfficiencyAgree) {
    RINGFOCUS_HEAVY_CASE();
    const IndependentCase c = GetParam();
    const PoResult r =
        physical_optics(independent_design(), independent_feed(), settings_for(c.waves));
    constexpr double tolerance_db = 0.03;
    EXPECT_NEAR(r.efficiency.spillover_sub_db, -0.2017, tolerance_db);
    EXPECT_NEAR(r.efficiency.spillover_main_db, c.spillover_main_db, tolerance_db);
    EXPECT_NEAR(r.efficiency.aperture_db, db_of_ratio(c.efficiency), tolerance_db);
    // The breakdown adds up, and the gain is the full aperture's ideal directivity plus it.
    const PoEfficiency &e = r.efficiency;
    EXPECT_NEAR(e.spillover_sub_db + e.spillover_main_db + e.taper_db + e.cross_polar_db +
                    e.diffraction_db,
                e.aperture_db, 1e-9);
    EXPECT_NEAR(r.gain_dbi, db_of_ratio(std::pow(pi * 30.0 / r.wavelength, 2)) + e.aperture_db,
                1e-9);
}

INSTANTIATE_TEST_SUITE_P(Design, PhysicsIndependentComputation,
                         ::testing::Values(IndependentCase{10.0, -0.0963, 0.7540},
                                           IndependentCase{40.0, -0.030, 0.7784}),
                         [](const ::testing::TestParamInfo<IndependentCase> &info) {
                             return "Ds" + std::to_string(static_cast<int>(info.param.waves)) +
                                    "Wavelengths";
                         });

// Power over the far-field sphere against the feed's power. PO does not conserve power
// exactly on small scatterers: about 1 % over at 10 wavelengths and 4 % at 5; from 20
// wavelengths on within 1 %.
struct BalanceCase {
    double waves;
    double tolerance;
    bool heavy;
};
void PrintTo(const BalanceCase &c, std::ostream *os) {
    *os << c.waves << " wavelengths";
}

class PhysicsPowerBalance : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(PhysicsPowerBalance, FarFieldPowerEqualsFeedPower) {
    if (GetParam().heavy) {
        RINGFOCUS_HEAVY_CASE();
    }
    const PoResult r =
        physical_optics(independent_design(), independent_feed(), settings_for(GetParam().waves));
    EXPECT_NEAR(r.radiated_over_feed_power, 1.0, GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(Design, PhysicsPowerBalance,
                         ::testing::Values(BalanceCase{5.0, 0.05, false},
                                           BalanceCase{10.0, 0.015, true},
                                           BalanceCase{20.0, 0.01, true}),
                         [](const ::testing::TestParamInfo<BalanceCase> &info) {
                             return "Ds" + std::to_string(static_cast<int>(info.param.waves)) +
                                    "Wavelengths";
                         });

// A measured table of the program's own feed model (cos^q(theta/2) in both planes, every
// 0.25 deg) gives the model's results: gain, spillovers and patterns within 0.005 dB (the
// table's linear interpolation of dB).
TEST(PhysicsMeasuredFeed, BalancedTableActsAsTheModel) {
    const SolvedDesign design = independent_design();
    const PoSettings s = settings_for(3.0);
    const FeedChoice model = independent_feed();
    const FeedEvaluation go = evaluate_feed(design, model.beamwidth, model.level);
    std::vector<FeedTableRow> table;
    for (int i = 0; i <= 720; ++i) {
        const double angle = 0.25 * i;
        const double db = 20.0 * go.q * std::log10(std::cos(angle * degree / 2.0));
        table.push_back({angle, db, db, 0.0});
    }
    const PoResult from_model = physical_optics(design, model, s);
    const PoResult from_table =
        physical_optics(design, FeedChoice{model.beamwidth, model.level, table}, s);
    EXPECT_NEAR(from_table.gain_dbi, from_model.gain_dbi, 0.005);
    EXPECT_NEAR(from_table.efficiency.spillover_sub_db, from_model.efficiency.spillover_sub_db,
                0.005);
    EXPECT_NEAR(from_table.efficiency.spillover_main_db, from_model.efficiency.spillover_main_db,
                0.005);
    for (std::size_t p = 0; p < from_model.planes.size(); ++p)
        for (std::size_t i = 0; i < from_model.planes[p].rows.size(); ++i)
            EXPECT_NEAR(from_table.planes[p].rows[i].co_db, from_model.planes[p].rows[i].co_db,
                        0.005);
    // GO keeps the model whatever PO is fed with: its pattern is the model's to the bit, one
    // row per pattern angle (rounded to single precision, as the GO pattern takes angles).
    const std::vector<PoPatternRow> &angles = from_model.planes[0].rows;
    ASSERT_EQ(from_model.go.pattern.size(), angles.size());
    ASSERT_EQ(from_table.go.pattern.size(), angles.size());
    for (std::size_t i = 0; i < angles.size(); ++i) {
        EXPECT_EQ(from_model.go.pattern[i].angle_deg,
                  static_cast<double>(static_cast<float>(angles[i].angle_deg)));
        EXPECT_EQ(from_table.go.pattern[i].angle_deg, from_model.go.pattern[i].angle_deg);
        EXPECT_EQ(from_table.go.pattern[i].db, from_model.go.pattern[i].db);
    }
}

// Settings that cannot be analysed, each spoiling one member of a good set; all are refused
// before any current is computed (the frequency of the last two cases would otherwise ask
// for millions of panels).
struct BadSettings {
    const char *name;
    void (*spoil)(PoSettings &);
    const char *field; // the input refused
};
void PrintTo(const BadSettings &b, std::ostream *os) {
    *os << b.name;
}

class PhysicsSettingsRefused : public ::testing::TestWithParam<BadSettings> {};

TEST_P(PhysicsSettingsRefused, BeforeAnyComputation) {
    PoSettings s = settings_for(3.0);
    GetParam().spoil(s);
    try {
        (void)physical_optics(independent_design(), independent_feed(), s);
        FAIL() << "accepted";
    } catch (const InputError &e) {
        EXPECT_EQ(e.field(), GetParam().field) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PhysicsSettingsRefused,
    ::testing::Values(
        BadSettings{"ZeroFrequency", [](PoSettings &s) { s.frequency_ghz = 0.0; }, "frequency_ghz"},
        BadSettings{"NegativeFrequency", [](PoSettings &s) { s.frequency_ghz = -1.0; },
                    "frequency_ghz"},
        BadSettings{"NaNFrequency", [](PoSettings &s) { s.frequency_ghz = std::nan(""); },
                    "frequency_ghz"},
        BadSettings{"UnitZero", [](PoSettings &s) { s.unit = static_cast<LengthUnit>(0); }, "unit"},
        BadSettings{"UnitFive", [](PoSettings &s) { s.unit = static_cast<LengthUnit>(5); }, "unit"},
        BadSettings{"ZeroSampling", [](PoSettings &s) { s.sampling = 0.0; }, "sampling"},
        BadSettings{"NaNAngleStart", [](PoSettings &s) { s.angle_start = std::nan(""); },
                    "angle_deg"},
        BadSettings{"InfiniteAngleStep",
                    [](PoSettings &s) { s.angle_step = std::numeric_limits<double>::infinity(); },
                    "angle_deg"},
        BadSettings{"NaNPlane", [](PoSettings &s) { s.planes_deg[1] = std::nan(""); },
                    "planes_deg"},
        BadSettings{"NaNListedAngle",
                    [](PoSettings &s) {
                        s.angles_deg = {0.0, std::nan("")};
                    },
                    "angle_deg"},
        BadSettings{
            "MoreListedAnglesThanRows",
            [](PoSettings &s) { s.angles_deg.assign(static_cast<std::size_t>(max_rows) + 1, 0.0); },
            "angle_deg"},
        BadSettings{"MoreAnglesThanRows",
                    [](PoSettings &s) {
                        s.angle_start = -180.0;
                        s.angle_stop = 180.0;
                        s.angle_step = 1e-6;
                    },
                    "angle_deg"},
        BadSettings{"PanelsBeyondTheLimit", [](PoSettings &s) { s.frequency_ghz = 1e5; },
                    "frequency_ghz"},
        BadSettings{"NearFieldPairsBeyondTheLimit", [](PoSettings &s) { s.frequency_ghz *= 200.0; },
                    "frequency_ghz"}),
    [](const ::testing::TestParamInfo<BadSettings> &info) { return std::string(info.param.name); });

TEST(PhysicsFeedRefused, CosinePowerThatIsNegativeOrNotFinite) {
    EXPECT_THROW(FeedPattern::cosine_power(-1.0), std::invalid_argument);
    EXPECT_THROW(FeedPattern::cosine_power(std::numeric_limits<double>::infinity()),
                 std::invalid_argument);
    EXPECT_THROW(FeedPattern::cosine_power(std::nan("")), std::invalid_argument);
}

TEST(PhysicsDesignRefused, SubreflectorNotSmallerThanTheMainReflector) {
    // F 10, D 3, Ds 30: the design equations give numbers, but no antenna.
    const SolvedDesign solved = solve_design(DesignInput{10.0F, 3.0F, 30.0F, 0.5F});
    try {
        (void)physical_optics(solved, independent_feed(), settings_for(3.0));
        FAIL() << "accepted";
    } catch (const InputError &e) {
        EXPECT_EQ(e.field(), "design") << e.what();
    }
}

TEST(PhysicsDesignRefused, ConicThatMissesTheRim) {
    // F 5, D 40, Ds 4, f/D 0.3: the axis-offset search finds no bracket and the conic of the
    // design equations never reaches rho = Ds/2.
    const SolvedDesign solved = solve_design(DesignInput{5.0F, 40.0F, 4.0F, 0.3F});
    EXPECT_EQ(solved.search, RootSearch::NotBracketed);
    try {
        (void)physical_optics(solved, independent_feed(), settings_for(3.0));
        FAIL() << "accepted";
    } catch (const InputError &e) {
        EXPECT_EQ(e.field(), "design") << e.what();
    }
}

// The first sidelobe of a pattern: the largest value after the first local minimum.
double first_sidelobe(const std::vector<PoPatternRow> &rows) {
    std::size_t i = 1;
    while (i + 1 < rows.size() &&
           !(rows[i].co_db < rows[i - 1].co_db && rows[i].co_db <= rows[i + 1].co_db))
        ++i;
    double best = -1000.0;
    for (; i + 1 < rows.size(); ++i) {
        if (rows[i].co_db > rows[i - 1].co_db && rows[i].co_db >= rows[i + 1].co_db)
            return rows[i].co_db;
        best = std::max(best, rows[i].co_db);
    }
    return best;
}

TEST(PhysicsSymmetry, NoCrossPolarInThePrincipalPlanesAndEvenPatterns) {
    RINGFOCUS_HEAVY_CASE();
    // The analysis of the 10-wavelength design, and a direct two-dimensional integration of
    // its currents: in phi = 0 and 90 the cross-polar field stays 200 dB below the peak (the
    // direct integration: 100 dB, its rounding), in phi = 45 both agree to 1e-6 of the peak;
    // each plane's pattern is even in angle to the last bit.
    PoSettings s = settings_for(10.0);
    s.angle_start = -20.0;
    s.angle_stop = 20.0;
    s.angle_step = 0.25;
    const SolvedDesign design = independent_design();
    const PoResult r = physical_optics(design, independent_feed(), s);
    for (const PoPlane &plane : r.planes) {
        const std::size_t n = plane.rows.size();
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(plane.rows[i].co_db, plane.rows[n - 1 - i].co_db) << plane.phi_deg;
            EXPECT_EQ(plane.rows[i].cross_db, plane.rows[n - 1 - i].cross_db) << plane.phi_deg;
            if (plane.phi_deg == 0.0 || plane.phi_deg == 90.0) {
                EXPECT_LT(plane.rows[i].cross_db, r.gain_dbi - 200.0) << plane.rows[i].angle_deg;
            }
        }
    }

    const PoSolution solution = solve_currents(
        ring_focus_system(design.design, FeedPattern::cosine_power(8.379)), r.wavelength, 1.0, 2);
    const double peak = std::abs(total_far_field(solution, 0.0).theta_part);
    for (const double angle : {1.0, 3.0, 7.0}) {
        const double theta = angle * degree;
        const FarField reduced = total_far_field(solution, theta);
        const auto direct = [&](double phi) {
            VectorFarField sum{};
            const FarField feed = feed_far_field(solution.feed, solution.k, theta);
            sum.e_theta = feed.theta_part * std::cos(phi);
            sum.e_phi = feed.phi_part * std::sin(phi);
            for (const SurfaceCurrents *c : {&solution.main, &*solution.sub}) {
                const VectorFarField f = direct_far_field(*c, solution.k, theta, phi, 2048);
                sum.e_theta += f.e_theta;
                sum.e_phi += f.e_phi;
            }
            return sum;
        };
        for (const double phi : {0.0, pi / 2}) {
            const VectorFarField d = direct(phi);
            const Complex cross = d.e_theta * std::sin(phi) + d.e_phi * std::cos(phi);
            EXPECT_LT(std::abs(cross) / peak, 1e-5) << angle << " " << phi;
        }
        const VectorFarField d = direct(pi / 4);
        const double c = std::cos(pi / 4);
        const Complex direct_cross = (d.e_theta + d.e_phi) * c;
        const Complex reduced_cross = (reduced.theta_part * c + reduced.phi_part * c) * c;
        EXPECT_NEAR(std::abs(direct_cross - reduced_cross) / peak, 0.0, 1e-6) << angle;
        EXPECT_GT(std::abs(direct_cross) / peak, 1e-4) << angle; // there is cross-polarisation
    }
}

TEST(PhysicsConvergence, DoublingTheSamplingChangesLittle) {
    RINGFOCUS_HEAVY_CASE();
    // Doubling every sampling density: directivity within 0.01 dB, first sidelobe 0.1 dB.
    PoSettings s = settings_for(10.0);
    s.angle_start = 0.0;
    s.angle_stop = 6.0;
    s.angle_step = 0.02;
    s.planes_deg = {0.0};
    const PoResult once = physical_optics(independent_design(), independent_feed(), s);
    s.sampling = 2.0;
    const PoResult twice = physical_optics(independent_design(), independent_feed(), s);
    EXPECT_NEAR(once.directivity_dbi, twice.directivity_dbi, 0.01);
    EXPECT_NEAR(once.gain_dbi, twice.gain_dbi, 0.01);
    EXPECT_NEAR(first_sidelobe(once.planes[0].rows), first_sidelobe(twice.planes[0].rows), 0.1);
}

TEST(PhysicsGeometricOpticsLimit, LargeDesignApproachesTheGoFigures) {
    RINGFOCUS_HEAVY_CASE();
    // Ds of 60 wavelengths: PO spillover plus taper within 0.1 dB of the GO feed evaluation,
    // and the main beam down to -10 dB within 0.2 dB of the U-space pattern of the GO
    // aperture distribution.
    //
    // Deliberate deviation: the first sidelobe is held to 0.5 dB here, not 0.2 dB. PO's
    // first sidelobe lies 0.41 dB above GO's at 60 wavelengths, 0.34 dB at 100 and 0.23 dB
    // at 200 (0.2 dB near 250), falling like (Ds / wavelength)^(-1/2). It is diffraction
    // that GO leaves out: mostly (0.34 of the 0.41 dB) the subreflector's edge wave, which
    // rounds GO's step from the peak amplitude to zero at the aperture's inner edge over a
    // Fresnel zone, the rest the rounding of GO's square-root fall to zero at the rim. A
    // Fresnel zone's share of the aperture shrinks only like the square root of the
    // wavelength. PhysicsEdgeDiffraction below shows that the edge zones, and nothing else,
    // make the difference.
    PoSettings s = settings_for(60.0);
    const double diameter_waves = 600.0;
    // U = sin(theta) D / wavelength from 0 to 3.5 (main beam and two sidelobes).
    s.angle_start = 0.0;
    s.angle_stop = std::asin(3.5 / diameter_waves) / degree;
    s.angle_step = s.angle_stop / 350.0;
    s.planes_deg = {0.0, 90.0};
    const SolvedDesign design = independent_design();
    const PoResult r = physical_optics(design, independent_feed(), s);
    ASSERT_EQ(r.go.pattern.size(), r.planes[0].rows.size());
    const PoEfficiency &e = r.efficiency;
    EXPECT_NEAR(e.spillover_sub_db + e.spillover_main_db + e.taper_db,
                r.go.spillover_db + r.go.taper_db, 0.1);

    // The U-space pattern's integral (rows normalised to the axis here).
    const FeedEvaluation go = evaluate_feed(design, 128.02F, 12.0F);
    const PatternRadii radii = pattern_radii(design.aperture);
    const double on_axis = on_axis_integral(radii, go.amplitude);
    for (const PoPlane &plane : r.planes) {
        std::vector<PoPatternRow> u_space;
        for (const PoPatternRow &row : plane.rows) {
            const double u = std::sin(row.angle_deg * degree) * diameter_waves;
            const double value = pattern_integral(radii, go.amplitude, static_cast<float>(pi * u));
            u_space.push_back({row.angle_deg, 20.0 * std::log10(std::fabs(value / on_axis)), 0.0});
            // Main beam down to -10 dB, against this integral and against the GO pattern the
            // analysis gives beside PO (each relative to its own axis value).
            const double po = row.co_db - r.gain_dbi;
            if (u_space.back().co_db > -10.0) {
                EXPECT_NEAR(po, u_space.back().co_db, 0.2) << u;
                const std::size_t i = u_space.size() - 1;
                EXPECT_NEAR(po, r.go.pattern[i].db - r.go.pattern[0].db, 0.2) << u;
            }
        }
        std::vector<PoPatternRow> po_rows = plane.rows;
        for (PoPatternRow &row : po_rows) row.co_db -= r.gain_dbi;
        EXPECT_NEAR(first_sidelobe(po_rows), first_sidelobe(u_space), 0.5) << plane.phi_deg;
    }
}

// The PO and GO aperture distributions of the design at 60 wavelengths, compared node by
// node on the main reflector's generating curve. PO's aperture field is the transverse
// current J_x = a at phi = 0 per unit of aperture area, a e^{jkz} / |n_z| (the phase
// e^{jkz} is the far field's on the axis); GO's is the feed evaluation's amplitude column,
// interpolated linearly between the aperture table's radii.
class PhysicsEdgeDiffraction : public ::testing::Test {
  protected:
    static constexpr double waves = 60.0;
    static constexpr double wavelength = 3.0 / waves;
    static constexpr double diameter = 30.0, inner_radius = 1.5;

    void SetUp() override {
        RINGFOCUS_HEAVY_CASE();
        design_ = independent_design();
        go_ = evaluate_feed(design_, 128.02F, 12.0F);
        solution_ =
            solve_currents(ring_focus_system(design_.design, FeedPattern::cosine_power(go_.q)),
                           wavelength, 1.0, 2);
        // The edge zones: five Fresnel zone widths sqrt(wavelength F) from either edge.
        edge_zone_ = 5.0 * std::sqrt(wavelength * 10.0);
    }

    [[nodiscard]] bool in_edge_zone(double rho) const {
        return rho < inner_radius + edge_zone_ || rho > diameter / 2.0 - edge_zone_;
    }
    [[nodiscard]] double go_amplitude(double rho) const {
        const auto &r = design_.aperture.rho;
        if (rho <= r.front() || rho >= r.back()) return 0.0;
        const std::size_t i = static_cast<std::size_t>(
            std::upper_bound(r.begin(), r.end(), static_cast<float>(rho)) - r.begin() - 1);
        const double t = (rho - r[i]) / (r[i + 1] - r[i]);
        return (1.0 - t) * go_.amplitude[i] + t * go_.amplitude[i + 1];
    }
    [[nodiscard]] Complex po_aperture_field(std::size_t n) const {
        const SurfaceNode &node = solution_.main.nodes[n];
        return solution_.main.a[n] * std::polar(1.0, solution_.k * node.z) / std::fabs(node.n_z);
    }
    // The far-field integral of an aperture field over the nodes (aperture element
    // rho |n_z| ds) at U = sin(theta) D / wavelength, with the C library's J0.
    template <class Field> [[nodiscard]] Complex aperture_integral(Field field, double u) const {
        Complex sum = 0.0;
        for (std::size_t n = 0; n < solution_.main.nodes.size(); ++n) {
            const SurfaceNode &node = solution_.main.nodes[n];
            sum += field(n) * std::cyl_bessel_j(0.0, pi * u * 2.0 * node.rho / diameter) *
                   node.rho * std::fabs(node.n_z) * node.weight;
        }
        return sum;
    }
    // Highest level of the first sidelobe, U from 1.7 to 2.1 by 0.01, in dB below the axis.
    template <class Pattern> static double first_sidelobe_of(Pattern pattern) {
        const double axis = std::abs(pattern(0.0));
        double best = -1000.0;
        for (int i = 0; i <= 40; ++i)
            best = std::max(best, 20.0 * std::log10(std::abs(pattern(1.7 + 0.01 * i)) / axis));
        return best;
    }

    SolvedDesign design_;
    FeedEvaluation go_;
    PoSolution solution_;
    double edge_zone_ = 0;
};

TEST_F(PhysicsEdgeDiffraction, PoDiffersFromGoOnlyWithinTheEdgeZones) {
    // Between the edge zones PO's aperture field is GO's amplitude times one complex
    // constant: within 0.5 dB in amplitude (measured 0.37 dB, the ripple of the
    // subreflector's edge wave) and 0.3 rad in phase.
    std::vector<double> ratios;
    Complex bulk_sum = 0.0, go_sum = 0.0;
    for (std::size_t n = 0; n < solution_.main.nodes.size(); ++n) {
        const double rho = solution_.main.nodes[n].rho;
        if (in_edge_zone(rho)) continue;
        ratios.push_back(std::abs(po_aperture_field(n)) / go_amplitude(rho));
        bulk_sum += po_aperture_field(n);
        go_sum += go_amplitude(rho);
    }
    ASSERT_GT(ratios.size(), 1000U);
    std::vector<double> sorted = ratios;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double median = sorted[sorted.size() / 2];
    for (const double r : ratios) ASSERT_NEAR(20.0 * std::log10(r / median), 0.0, 0.5);
    const double bulk_phase = std::arg(bulk_sum);
    for (std::size_t n = 0; n < solution_.main.nodes.size(); ++n) {
        if (in_edge_zone(solution_.main.nodes[n].rho)) continue;
        ASSERT_NEAR(std::remainder(std::arg(po_aperture_field(n)) - bulk_phase, 2.0 * pi), 0.0,
                    0.3);
    }

    // PO's aperture field in the two edge zones and GO's elsewhere gives PO's first sidelobe
    // within 0.05 dB; GO's everywhere gives the U-space pattern's within 0.01 dB (the node
    // integral against the program's 201-row integral). So the 0.41 dB between PO and GO is
    // made within five Fresnel zones of the edges, by diffraction.
    const Complex po_to_go = go_sum / bulk_sum; // the constant between the two in the bulk
    const auto go_field = [&](std::size_t n) {
        return Complex(go_amplitude(solution_.main.nodes[n].rho));
    };
    const auto hybrid_field = [&](std::size_t n) {
        return in_edge_zone(solution_.main.nodes[n].rho) ? po_aperture_field(n) * po_to_go
                                                         : go_field(n);
    };
    const double diameter_waves = diameter / wavelength;
    const double po = first_sidelobe_of([&](double u) {
        return total_far_field(solution_, std::asin(u / diameter_waves)).theta_part;
    });
    const double hybrid =
        first_sidelobe_of([&](double u) { return aperture_integral(hybrid_field, u); });
    const double go = first_sidelobe_of([&](double u) { return aperture_integral(go_field, u); });
    const PatternRadii radii = pattern_radii(design_.aperture);
    const double u_space = first_sidelobe_of([&](double u) {
        return Complex(pattern_integral(radii, go_.amplitude, static_cast<float>(pi * u)));
    });
    EXPECT_NEAR(go, u_space, 0.01);
    EXPECT_NEAR(hybrid, po, 0.05);
    EXPECT_GT(po - go, 0.3) << "the difference the edge zones explain is there to explain";
}

// Focus-fed paraboloids with a feed whose power pattern is cos^n(theta) (a balanced table,
// zero beyond 90 deg): the classical aperture efficiency peaks at 0.8290 (spillover 0.9326)
// for n = 2 at a subtended half-angle of 65.99 deg, and at 0.8196 for n = 4 at 53.31 deg.
// PO of D = 100 wavelengths within 0.1 dB.
struct TextbookCase {
    int n;
    double half_angle_deg;
    double efficiency;
};
void PrintTo(const TextbookCase &c, std::ostream *os) {
    *os << "cos^" << c.n;
}

class PhysicsTextbookParaboloid : public ::testing::TestWithParam<TextbookCase> {};

TEST_P(PhysicsTextbookParaboloid, PeakEfficiencyIsTheClassicalOne) {
    RINGFOCUS_HEAVY_CASE();
    const TextbookCase c = GetParam();
    std::vector<FeedTableRow> table;
    for (int i = 0; i < 360; ++i) {
        const double angle = 0.25 * i;
        const double db = 10.0 * c.n * std::log10(std::cos(angle * degree));
        table.push_back({angle, db, db, 0.0});
    }
    const double diameter = 100.0; // wavelengths
    const double focal_length = diameter / (4.0 * std::tan(c.half_angle_deg * degree / 2.0));
    PoSettings s;
    s.angle_start = 0.0;
    s.angle_stop = 1.0;
    s.angle_step = 1.0;
    const PoResult r = analyse_system(
        focus_fed_paraboloid(focal_length, diameter, FeedPattern::measured(table)), 1.0, s);
    EXPECT_NEAR(r.efficiency.aperture_db, db_of_ratio(c.efficiency), 0.1);
    if (c.n == 2) {
        EXPECT_NEAR(r.efficiency.spillover_sub_db, db_of_ratio(0.9326), 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(CosinePowerFeeds, PhysicsTextbookParaboloid,
                         ::testing::Values(TextbookCase{2, 65.99, 0.8290},
                                           TextbookCase{4, 53.31, 0.8196}),
                         [](const ::testing::TestParamInfo<TextbookCase> &info) {
                             return "CosinePower" + std::to_string(info.param.n);
                         });

} // namespace
} // namespace ringfocus::physics
