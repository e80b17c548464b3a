// The physical-optics engine against independent computations: Bessel functions against
// the C library, the feed's power against its closed form, the azimuthally reduced near and
// far fields against direct two-dimensional integrations (the near field's E and H derived
// from the vector potential by finite differences), and a uniform aperture's pattern
// against its classical figures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "physics_support.hpp"
#include "ringfocus/common/error.hpp"
#include "ringfocus/physics/bessel.hpp"
#include "ringfocus/physics/fields.hpp"
#include "ringfocus/physics/po.hpp"
#include "ringfocus/physics/trig_internal.hpp"

namespace ringfocus::physics {
namespace {

constexpr Complex j{0.0, 1.0};

TEST(PhysicsBessel, MatchesTheCLibraryEverywhere) {
    // Absolute error 1e-14 (the contract), across the switch to the asymptotic form at 25.
    for (double x = 0.0; x < 400.0; x += 0.0137) {
        const Bessel012 b = bessel012(x);
        ASSERT_NEAR(b.j0, ::j0(x), 1e-14) << x;
        ASSERT_NEAR(b.j1, ::j1(x), 1e-14) << x;
        ASSERT_NEAR(b.j2, ::jn(2, x), 1e-14) << x;
    }
    EXPECT_EQ(bessel012(0.0).j2, 0.0);
}

TEST(PhysicsTrig, SineAndCosineMatchTheCLibrary) {
    // Absolute error 4e-16 over the phases the integrals meet (up to 1e5 radians), and the
    // C library's values beyond the reduction's range.
    for (double x = -1.0e5; x < 1.0e5; x += 0.37) {
        const SinCos t = sin_cos(x);
        ASSERT_NEAR(t.sin, std::sin(x), 4e-16) << x;
        ASSERT_NEAR(t.cos, std::cos(x), 4e-16) << x;
    }
    EXPECT_EQ(sin_cos(1e7).sin, std::sin(1e7));
}

TEST(PhysicsFeed, CosinePowerRadiatesItsClosedFormPower) {
    // P = (pi / 2 eta) integral of 2 cos^2q(theta/2) sin(theta) = 4 pi / (eta (2q + 2)).
    for (const double q : {0.5, 2.0, 8.379, 30.0}) {
        const Feed feed{FeedPattern::cosine_power(q), 0.0, 1};
        const double expected = 4.0 * pi / (free_space_impedance * (2.0 * q + 2.0));
        EXPECT_NEAR(feed_power(feed) / expected, 1.0, 1e-10) << q;
    }
}

TEST(PhysicsFeed, TableInterpolatesDecibelsAndPhase) {
    const std::vector<FeedTableRow> rows =
        parse_feed_table("# angle E H phase\n0 0 0 0\n10, -2, -4, 20\n\n20 -6 -10 40\n");
    const FeedPattern pattern = FeedPattern::measured(rows);
    const FeedPattern::Planes at5 = pattern.at(5.0 * degree);
    EXPECT_NEAR(std::abs(at5.e_plane), std::pow(10.0, -1.0 / 20.0), 1e-12);
    EXPECT_NEAR(std::abs(at5.h_plane), std::pow(10.0, -2.0 / 20.0), 1e-12);
    EXPECT_NEAR(std::arg(at5.e_plane), 10.0 * degree, 1e-12);
    // Beyond the last row the feed radiates nothing.
    EXPECT_EQ(std::abs(pattern.at(21.0 * degree).e_plane), 0.0);
}

struct BadTable {
    const char *name;
    const char *text;
    const char *message_part;
};
void PrintTo(const BadTable &t, std::ostream *os) {
    *os << t.name;
}

class PhysicsFeedTableRefuses : public ::testing::TestWithParam<BadTable> {};

TEST_P(PhysicsFeedTableRefuses, NamingTheProblem) {
    try {
        parse_feed_table(GetParam().text);
        FAIL() << "accepted";
    } catch (const InputError &e) {
        EXPECT_EQ(e.field(), "feed_pattern");
        EXPECT_NE(e.reason().find(GetParam().message_part), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, PhysicsFeedTableRefuses,
    ::testing::Values(BadTable{"TwoNumbers", "0 0 0\n5 -1\n", "line 2"},
                      BadTable{"Word", "0 0 0\n5 -1 x\n", "line 2"},
                      BadTable{"FiveNumbers", "0 0 0 0 0\n", "line 1"},
                      BadTable{"NotFromZero", "1 0 0\n5 -1 -1\n", "angle 0"},
                      BadTable{"Descending", "0 0 0\n5 -1 -1\n4 -2 -2\n", "ascend"},
                      BadTable{"BeyondHalfTurn", "0 0 0\n181 -1 -1\n", "180"},
                      BadTable{"OneRow", "0 0 0\n", "two rows"}),
    [](const ::testing::TestParamInfo<BadTable> &info) { return std::string(info.param.name); });

// A stream of zero bytes that never ends, counting what is taken from it.
class EndlessZeros : public std::streambuf {
  public:
    std::size_t taken = 0;

  protected:
    int_type underflow() override {
        std::fill(buffer_.begin(), buffer_.end(), '\0');
        setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
        taken += buffer_.size();
        return traits_type::to_int_type('\0');
    }

  private:
    std::array<char, 4096> buffer_{};
};

TEST(PhysicsFeedTableBounds, EndlessStreamRefusedAfterTheByteBound) {
    EndlessZeros zeros;
    std::istream in(&zeros);
    EXPECT_THROW((void)read_feed_table(in), InputError);
    // Read no further than the bound and one buffer beyond it.
    EXPECT_LE(zeros.taken, max_feed_table_bytes + 2 * 4096);
}

TEST(PhysicsFeedTableBounds, MoreRowsThanTheBoundRefused) {
    std::string text;
    for (std::size_t i = 0; i <= max_feed_table_rows; ++i)
        text += std::to_string(static_cast<double>(i) * 0.005) + " 0 0\n";
    ASSERT_LE(text.size(), max_feed_table_bytes);
    std::istringstream in(text);
    EXPECT_THROW((void)read_feed_table(in), InputError);
    // One row fewer is a table.
    text.resize(text.rfind('\n', text.size() - 2) + 1);
    std::istringstream shorter(text);
    EXPECT_EQ(read_feed_table(shorter).size(), max_feed_table_rows);
}

// A small test body: a shallow cap z = rho^2 / 8 (lengths in wavelengths, k = 2 pi) out to
// rho = 1.5, with smooth, arbitrary currents of the symmetric form.
SurfaceCurrents cap_currents() {
    GeneratingCurve cap;
    cap.point = [](double t) {
        const double rho = 1.5 * t;
        return CurvePoint{rho, rho * rho / 8.0, 1.5, 1.5 * rho / 4.0};
    };
    cap.lit_side = -1;
    SurfaceCurrents c;
    c.nodes = sample_curve(cap, 0.25);
    for (const SurfaceNode &n : c.nodes) {
        c.a.push_back(Complex(1.0 + 0.3 * n.rho, 0.2 - n.rho * n.rho));
        c.b.push_back(Complex(0.4 * n.rho, -0.1));
        c.c.push_back(Complex(-0.8, 0.5 * n.rho));
    }
    return c;
}

using Vector = std::array<Complex, 3>;

// Vector potential A = integral of J e^{-jkR} / (4 pi R) by the trapezoid rule over a fine
// azimuth grid, in Cartesian components.
Vector vector_potential(const SurfaceCurrents &c, double k, const std::array<double, 3> &r) {
    constexpr std::size_t azimuths = 1440;
    Vector a{};
    for (std::size_t i = 0; i < c.nodes.size(); ++i) {
        const SurfaceNode &n = c.nodes[i];
        for (std::size_t q = 0; q < azimuths; ++q) {
            const double phi = 2.0 * pi * static_cast<double>(q) / azimuths;
            const double cp = std::cos(phi), sp = std::sin(phi);
            const double dx = r[0] - n.rho * cp, dy = r[1] - n.rho * sp, dz = r[2] - n.z;
            const double R = std::sqrt(dx * dx + dy * dy + dz * dz);
            const Complex g =
                std::exp(-j * k * R) / (4.0 * pi * R) * n.weight * n.rho * (2.0 * pi / azimuths);
            const Complex j_rho = c.a[i] * cp, j_phi = c.c[i] * sp, j_z = c.b[i] * cp;
            a[0] += g * (j_rho * cp - j_phi * sp);
            a[1] += g * (j_rho * sp + j_phi * cp);
            a[2] += g * j_z;
        }
    }
    return a;
}

TEST(PhysicsNearField, MatchesFieldsDerivedFromTheVectorPotential) {
    // H = curl A and E = (k^2 A + grad div A) / (j w eps) by central differences of step
    // h = 0.004 wavelengths: truncation (kh)^2 / 6 ~ 1e-4 of the field, the tolerance's scale.
    const double k = 2.0 * pi;
    const SurfaceCurrents c = cap_currents();
    const double h = 0.004;
    for (const std::array<double, 3> point :
         {std::array<double, 3>{2.5, 0.0, -3.0}, std::array<double, 3>{0.8, 0.0, -2.0},
          std::array<double, 3>{4.0, 0.0, 1.0}}) {
        const double phi = 0.6; // observer azimuth
        const double rho = point[0];
        const std::array<double, 3> r{rho * std::cos(phi), rho * std::sin(phi), point[2]};
        const auto at = [&](int dx, int dy, int dz) {
            return vector_potential(c, k, {r[0] + dx * h, r[1] + dy * h, r[2] + dz * h});
        };
        const Vector a0 = at(0, 0, 0);
        std::array<std::array<Vector, 2>, 3> axis{};
        for (int d = 0; d < 3; ++d)
            for (int s = 0; s < 2; ++s) {
                const int sign = s == 0 ? -1 : 1;
                axis[d][s] = at(d == 0 ? sign : 0, d == 1 ? sign : 0, d == 2 ? sign : 0);
            }
        const auto first = [&](int comp, int d) {
            return (axis[d][1][comp] - axis[d][0][comp]) / (2.0 * h);
        };
        // Second derivative d/dd1 d/dd2 of component comp.
        const auto second = [&](int comp, int d1, int d2) {
            if (d1 == d2) return (axis[d1][1][comp] - 2.0 * a0[comp] + axis[d1][0][comp]) / (h * h);
            Complex sum;
            for (const int s1 : {-1, 1})
                for (const int s2 : {-1, 1}) {
                    std::array<int, 3> o{0, 0, 0};
                    o[d1] = s1;
                    o[d2] = s2;
                    sum += static_cast<double>(s1 * s2) * at(o[0], o[1], o[2])[comp];
                }
            return sum / (4.0 * h * h);
        };
        const Vector H{first(2, 1) - first(1, 2), first(0, 2) - first(2, 0),
                       first(1, 0) - first(0, 1)};
        Vector E{};
        for (int d = 0; d < 3; ++d) {
            Complex grad_div;
            for (int m = 0; m < 3; ++m) grad_div += second(m, d, m);
            E[d] = -j * free_space_impedance / k * (k * k * a0[d] + grad_div);
        }

        const SurfaceNode observer{rho, point[2], 0, 1, 1};
        const FieldSample f = near_field(c, k, std::span(&observer, 1), 1.0, 1).front();
        const double cp = std::cos(phi), sp = std::sin(phi);
        const Complex h_rho = f.h_rho * sp, h_phi = f.h_phi * cp, e_rho = f.e_rho * cp,
                      e_phi = f.e_phi * sp;
        const Vector H_forms{h_rho * cp - h_phi * sp, h_rho * sp + h_phi * cp, f.h_z * sp};
        const Vector E_forms{e_rho * cp - e_phi * sp, e_rho * sp + e_phi * cp, f.e_z * cp};
        double h_scale = 0, e_scale = 0;
        for (int d = 0; d < 3; ++d) {
            h_scale = std::max(h_scale, std::abs(H[d]));
            e_scale = std::max(e_scale, std::abs(E[d]));
        }
        for (int d = 0; d < 3; ++d) {
            EXPECT_NEAR(std::abs(H_forms[d] - H[d]) / h_scale, 0.0, 3e-4) << rho << " H" << d;
            EXPECT_NEAR(std::abs(E_forms[d] - E[d]) / e_scale, 0.0, 3e-4) << rho << " E" << d;
        }
    }
}

TEST(PhysicsFarField, BesselReductionMatchesDirectIntegration) {
    // The closed-form azimuthal integrals against the trapezoid rule on 720 azimuths (exact
    // to rounding for the harmonics of a 1.5-wavelength body): 1e-10 of the largest field.
    const double k = 2.0 * pi;
    const SurfaceCurrents c = cap_currents();
    const double scale = std::abs(far_field(c, k, 0.0).theta_part);
    for (const double theta : {0.0, 0.05, 0.4, 1.2, 1.9, 2.8, pi}) {
        const FarField f = far_field(c, k, theta);
        for (const double phi : {0.0, 0.3, pi / 4, pi / 2, 2.0}) {
            const VectorFarField d = direct_far_field(c, k, theta, phi, 720);
            EXPECT_NEAR(std::abs(f.theta_part * std::cos(phi) - d.e_theta) / scale, 0.0, 1e-10)
                << theta << " " << phi;
            EXPECT_NEAR(std::abs(f.phi_part * std::sin(phi) - d.e_phi) / scale, 0.0, 1e-10)
                << theta << " " << phi;
        }
    }
}

TEST(PhysicsFarField, UniformApertureHasTheAiryPattern) {
    // A disc of diameter 100 wavelengths carrying a uniform x-directed current: first
    // sidelobe -17.57 dB (to 0.01 dB), half-power width 1.029 wavelength / D (to 0.001).
    const double diameter = 100.0;
    const double k = 2.0 * pi;
    GeneratingCurve disc;
    disc.point = [=](double t) { return CurvePoint{t * diameter / 2, 0.0, diameter / 2, 0.0}; };
    SurfaceCurrents c;
    c.nodes = sample_curve(disc, 0.5);
    c.a.assign(c.nodes.size(), 1.0);
    c.b.assign(c.nodes.size(), 0.0);
    c.c.assign(c.nodes.size(), -1.0); // rho^ cos - phi^ sin = x^
    const auto co_db = [&](double theta) {
        const double peak = std::abs(far_field(c, k, 0.0).theta_part);
        return 20.0 * std::log10(std::abs(far_field(c, k, theta).theta_part) / peak);
    };
    // Half power: bisection on the main beam's slope.
    double lo = 0.0, hi = 1.0 / diameter;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (co_db(mid) > 10.0 * std::log10(0.5) ? lo : hi) = mid;
    }
    EXPECT_NEAR(2.0 * lo * diameter, 1.029, 0.001);
    // First sidelobe: the largest value between the first and second nulls (u = 3.83, 7.02).
    double sidelobe = -1000.0;
    for (double u = 3.9; u < 7.0; u += 0.001)
        sidelobe = std::max(sidelobe, co_db(std::asin(u / (pi * diameter))));
    EXPECT_NEAR(sidelobe, -17.57, 0.01);
}

} // namespace
} // namespace ringfocus::physics
