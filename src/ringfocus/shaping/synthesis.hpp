// Synthesis of a shaped ring-focus (displaced-axis) dual reflector: both meridians are
// computed together so that the subreflector redistributes the feed's power into the
// aperture distribution asked for, while the main reflector keeps every path equal and
// sends every ray out parallel to the axis.
//
// Method (geometrical optics, axially symmetric).
// - Frame: z on the antenna axis, growing towards the subreflector, z = 0 at the main
//   reflector's inner edge (the frame of the CAD files). The feed is on the axis at height
//   feed_height and radiates towards +z with the power pattern cos^2q(theta/2).
// - Topology kept from the classical design: a feed ray at angle theta meets the
//   subreflector at radius rho_s(theta) in one meridian half-plane, crosses the axis and meets
//   the main reflector at radius rho_m(theta) in the opposite half-plane; the axial ray
//   (theta = 0) goes to the main reflector's outer edge D/2, the rim ray (theta = theta0, at
//   the subreflector's rim Ds/2) to its inner edge Ds/2. Inside Ds/2 the aperture is dark.
// - Energy: the feed's power inside theta, as a fraction of its power on the subreflector,
//   equals the target's power between rho_m and D/2 as a fraction of its power on the lit
//   annulus:
//       (1 - cos^(2q+2)(theta/2)) / (1 - cos^(2q+2)(theta0/2))
//           = integral_{rho_m}^{D/2} a(rho)^2 rho d rho / integral_{Ds/2}^{D/2} a(rho)^2 rho d rho.
//   The right-hand side is integrated by 8-point Gauss-Legendre panels and inverted by a
//   safeguarded Newton iteration; this gives rho_m(theta).
// - Equal paths: every path feed -> subreflector -> main reflector -> plane z = 0 has the
//   length of the rim ray's path (the rim point and the main reflector's inner edge are fixed
//   by Ds, theta0 and the feed's height). With the subreflector's point S known, the main
//   reflector's point at radius rho_m follows in closed form from that condition.
// - Reflection at the subreflector: with u the feed ray's direction, u_theta = du/dtheta and
//   v the direction from S to the main reflector's point, the law of reflection is the ODE
//       dr/dtheta = r (v . u_theta) / (1 - u . v)
//   for the distance r(theta) from the feed to S. It is integrated from the rim (where r is
//   Ds/2 / sin theta0) to the axis by the classical fourth-order Runge-Kutta method on
//   integration_steps equal steps of theta.
// - The main reflector then reflects every ray parallel to the axis (the wavefront after the
//   subreflector is normal to the rays, and the main reflector is its equal-path surface);
//   its slope at each point is the one the law of reflection gives for v and the axis.
//
// Where the target keeps a nonzero amplitude at D/2, the main reflector's outer edge is a
// caustic of the mapping: the axial ray carries no power, so rho_m is stationary there
// (D/2 - rho_m grows as theta^2) while the ray directions turn linearly with theta; the main
// reflector's slope then varies as the square root of the distance from its edge, and its
// curvature grows without bound at the edge (the tables report the spline's finite value).
//
// Reported figures.
// - spillover_db: 10 log10 of the feed's power on the subreflector (theta <= theta0) over its
//   power on the whole sphere.
// - taper_db: 10 log10 of (integral a rho d rho)^2 / ((D/2)^2 / 2 integral a^2 rho d rho),
//   integrals over the lit annulus: the target's amplitude efficiency relative to uniform
//   illumination of the whole circle of diameter D (the hole counts as dark).
// - path_error: the largest difference, over the rays of the table, between a ray's path
//   recomputed from its points and the common path, in the design's length unit.
//
// Everything in double precision; lengths in one unit of the caller's choice.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace ringfocus::shaping {

// Shape of a tapered target's amplitude a(rho) across the whole circle, with C the edge level
// as an amplitude ratio and R = D/2; the level is relative to the centre of the circle.
enum class TaperForm {
    ParabolicOnPedestal, // a = C + (1 - C) (1 - (rho/R)^2)
    Gaussian,            // a = C^((rho/R)^2)
};

// One row of a tabulated target: radius and amplitude in dB (any reference).
struct TargetRow {
    double radius = 0, amplitude_db = 0;
};

// The aperture distribution asked for. A table is interpolated by a natural cubic spline of
// the dB values and must cover the lit annulus [Ds/2, D/2].
struct ApertureTarget {
    enum class Kind { Uniform, Taper, Table } kind = Kind::Uniform;
    double edge_db = 0; // taper: level at rho = D/2, at most 0
    TaperForm form = TaperForm::ParabolicOnPedestal;
    std::vector<TargetRow> rows; // table: radii strictly ascending
};

struct ShapingRequest {
    double diameter = 0;     // D, the main reflector's outer diameter
    double sub_diameter = 0; // Ds, the subreflector's diameter and the main's inner diameter
    double feed_angle = 0;   // degrees: the feed's full subtended angle 2 theta0 at the rim
    // The feed: cos^q(theta/2), |level| dB down at half the beamwidth (degrees) off its axis,
    // q as the program's feed model forms it (single precision).
    float beamwidth = 0, level = 0;
    double feed_height = 0; // the feed's z: above the main reflector's inner edge
    ApertureTarget target;
};

// Classical RK4 steps of the synthesis: the error of the surfaces is below 1e-13 D for the
// designs of the tests (halving the step changes no point by more than that), and the dense
// table lets the curves be interpolated to the same order.
inline constexpr std::size_t integration_steps = 1 << 14;

// One traced ray of the synthesis: feed angle, its points on both reflectors (radius from the
// axis, each in its own half-plane, and height), and the slopes dz/drho of both meridians
// there.
struct ShapedRay {
    double feed_angle = 0;
    double sub_radius = 0, sub_height = 0, sub_slope = 0;
    double main_radius = 0, main_height = 0, main_slope = 0;
};

// A meridian given by nodes of ascending radius with their heights and slopes dz/drho,
// interpolated by cubic Hermite pieces (value and slope continuous); curvature from a natural
// cubic spline through the slopes at nodes a 4096th of the span apart or more.
class ShapedMeridian {
  public:
    struct Node {
        double radius = 0, height = 0, slope = 0;
    };
    ShapedMeridian() = default;
    explicit ShapedMeridian(std::vector<Node> nodes);

    [[nodiscard]] const std::vector<Node> &nodes() const { return nodes_; }
    [[nodiscard]] double inner_radius() const { return nodes_.front().radius; }
    [[nodiscard]] double outer_radius() const { return nodes_.back().radius; }
    // Height and slope at a radius inside [inner_radius, outer_radius] (clamped to it).
    [[nodiscard]] double height(double radius) const;
    [[nodiscard]] double slope(double radius) const;
    // Signed curvature z'' / (1 + z'^2)^(3/2): positive where the curve bends upward.
    [[nodiscard]] double curvature(double radius) const;

  private:
    [[nodiscard]] std::size_t piece(double radius) const;
    std::vector<Node> nodes_;
    std::vector<double> x_, y_, b_, c_, d_; // spline of the slopes
};

struct ShapedDesign {
    ShapingRequest request;
    double feed_q = 0, half_angle = 0; // the feed's exponent q; theta0 in radians
    double path_length = 0;            // every path from the feed to the plane z = 0
    std::vector<ShapedRay> rays;       // from the axial ray (theta = 0) to the rim ray
    ShapedMeridian sub, main;
    double spillover_db = 0, taper_db = 0, path_error = 0;
};

// Feed angle ratio -> aperture radius: the target's power outside rho, integrated exactly
// as the synthesis does. Throws InputError for a target it cannot use.
class AperturePower {
  public:
    AperturePower(const ApertureTarget &target, double diameter, double sub_diameter);
    // Amplitude of the target (linear, the target's own reference).
    [[nodiscard]] double amplitude(double radius) const;
    // Power of the target between radius and D/2: integral a^2 rho d rho.
    [[nodiscard]] double outer_power(double radius) const;
    [[nodiscard]] double total() const { return cumulative_.front(); }
    // The radius whose outer power is `fraction` of the total (fraction in [0, 1]).
    [[nodiscard]] double radius_of(double fraction) const;

  private:
    ApertureTarget target_;
    double inner_ = 0, outer_ = 0;
    std::vector<double> bounds_;            // panel bounds, ascending from Ds/2 to D/2
    std::vector<double> cumulative_;        // outer power at each bound
    std::vector<double> x_, y_, b_, c_, d_; // table: spline of the dB values
};

// The shaped design for a request. Throws InputError naming the request's field for a value
// out of range, and naming "target" when the target cannot be realised with that feed and
// geometry (the rays miss the main reflector, or the subreflector folds over).
ShapedDesign synthesise(const ShapingRequest &request);

// The feed's height above the main reflector's inner edge in the classical ring-focus design
// of focal length F with the same D, Ds and feed angle (full, degrees): the classical twin
// whose feed position a shaped design takes by default. Throws InputError("focal_length")
// when that design cannot be solved.
double classical_feed_height(double focal_length, double diameter, double sub_diameter,
                             double feed_angle);

// The target a text names: "uniform", or "taper:EDGE_DB" with an optional ":parabolic"
// (the default) or ":gaussian". Nothing for any other text (a file name, for the faces);
// throws InputError("target") for a taper whose level or form does not read.
std::optional<ApertureTarget> named_target(std::string_view text);

// A tabulated target from text: one row per line of radius and amplitude in dB, separated
// by blanks, tabs or a comma; empty lines and lines starting with '#' are skipped. Throws
// InputError("target") naming the line that does not read.
ApertureTarget table_target(std::string_view text);

// One row of a meridian's table: radius, height, slope dz/drho and signed curvature.
struct MeridianRow {
    double radius = 0, height = 0, slope = 0, curvature = 0;
};
// The meridian at `count` equally spaced radii from its inner to its outer radius
// (count at least 2).
std::vector<MeridianRow> meridian_table(const ShapedMeridian &meridian, std::size_t count);

// The aperture distribution the synthesised rays give, in dB relative to its peak, at
// `count` equally spaced radii over the lit annulus (count at least 2): the feed's power
// between neighbouring rays over the aperture area between their main-reflector radii.
struct ApertureSample {
    double radius = 0, amplitude_db = 0;
};
std::vector<ApertureSample> achieved_aperture(const ShapedDesign &design, std::size_t count);

} // namespace ringfocus::shaping
