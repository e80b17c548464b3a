// The reflectors' generating curves for CAD output, in double precision, and the meridian
// section of each reflector as a shell of given thickness, sampled for a given tolerance.
//
// Frame of every CAD file: z on the antenna axis, growing towards the subreflector, z = 0 at
// the main vertex (the main reflector's inner edge, at radius Ds/2); a point of a meridian
// half-plane is (radius from the axis, height z). Lengths in the design's unit.
//
// The curves are the design's conics evaluated from the stored single-precision design
// quantities widened to double, every intermediate in double, as the profile's double twin
// does (geometry/profile.cpp):
//   main reflector, parameter t = radius u in [Ds/2, D/2]:
//       z(u) = (x^2 - xi^2) / (4F),  x = u + d + Ds/2,  xi = Ds + d;
//   subreflector, parameter t = ray angle psi at the paraboloid's focus:
//       r = e p / (1 - e cos(psi - tau)),  p = (e^2 - 1) 2c / (2 e^2),
//       radius = Ds/2 + d - r sin(psi),    z = 2c cos(tau) + vf + r cos(psi),
//   from the psi where the radius is 0 (the subreflector comes to a point on the axis) to the
//   psi where it is Ds/2, both solved in double.
// Both arcs are exact rational quadratic Bezier curves (a parabola and a conic), which is how
// the solid model carries them.
//
// The shell lies behind the reflecting surface, away from the focal region: below the main
// reflector, above the subreflector. Its back is the reflecting curve offset by the thickness
// along that normal; the main reflector's edges and the subreflector's rim are closed by
// straight segments along the normal, the subreflector's back is cut at the axis.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "ringfocus/geometry/design.hpp"

namespace ringfocus::cad {

enum class Part { Subreflector, MainReflector };

// A point or a vector of a meridian half-plane: radius from the axis and height z.
struct MeridianPoint {
    double radius = 0;
    double height = 0;
};

// What a refused request got wrong: the design, or one of the options.
enum class CadSubject { Design, Unit, Formats, Thickness, Tolerance, Prefix };

// A request the CAD output cannot honour (bad options, a shell that cannot be made, a file
// that cannot be written). Nothing has been written when it is thrown.
class CadRefusal : public std::runtime_error {
  public:
    CadRefusal(CadSubject subject, const std::string &message)
        : std::runtime_error(message), subject_(subject) {}
    [[nodiscard]] CadSubject subject() const { return subject_; }

  private:
    CadSubject subject_;
};

// Rational quadratic Bezier arc: control points and weights (the end weights are 1).
struct RationalQuadratic {
    std::array<MeridianPoint, 3> poles;
    double middle_weight = 1;
    [[nodiscard]] MeridianPoint point(double s) const; // s in [0, 1]
};

class GeneratingCurve {
  public:
    static GeneratingCurve main_reflector(const Design &design);
    static GeneratingCurve subreflector(const Design &design);

    [[nodiscard]] Part part() const { return part_; }
    // Parameter domain of the reflecting surface (begin: inner edge or axis; end: rim).
    [[nodiscard]] double begin() const { return begin_; }
    [[nodiscard]] double end() const { return end_; }
    // The curve extends analytically beyond its domain (the subreflector's back needs it).
    [[nodiscard]] MeridianPoint point(double t) const;
    [[nodiscard]] MeridianPoint derivative(double t) const;
    // Unit normal away from the focal region.
    [[nodiscard]] MeridianPoint back_normal(double t) const;
    // Curvature, positive where the curve bends towards back_normal.
    [[nodiscard]] double back_curvature(double t) const;
    [[nodiscard]] MeridianPoint offset_point(double t, double thickness) const;
    // The reflecting arc over [begin, end] as one exact rational quadratic.
    [[nodiscard]] RationalQuadratic arc() const;

  private:
    Part part_ = Part::MainReflector;
    double begin_ = 0, end_ = 0;
    // Main reflector: F, Ds/2, d and xi = Ds + d; x = (u + Ds/2) + d, so that at u = Ds/2
    // it equals xi to the last bit.
    double focal_length_ = 0, half_sub_diameter_ = 0, axis_offset_ = 0, inner_x_ = 0;
    // Subreflector: e, p, tau, the focus's height above the feed 2c cos(tau), vf, and the
    // focus's radius Ds/2 + d.
    double eccentricity_ = 0, semi_latus_ = 0, tilt_ = 0, focus_height_ = 0;
    double vertex_to_feed_ = 0, focus_radius_ = 0;
};

// The meridian section of one reflector, sampled so that the chords between successive
// points stay within the chord tolerance of the curves.
struct ShellSection {
    Part part = Part::MainReflector;
    double thickness = 0;                 // 0: the reflecting surface alone
    std::vector<double> front_parameters; // reflecting curve, from begin to end
    std::vector<MeridianPoint> front;
    std::vector<double> back_parameters; // back curve (thick only), from its start to end
    std::vector<MeridianPoint> back;

    // The closed outline, counter-clockwise in the (radius, height) plane, so that revolving
    // it gives outward normals: front, rim, back reversed, closing edge. Without thickness
    // the front alone, ordered so that its revolved normal faces the focal region.
    [[nodiscard]] std::vector<MeridianPoint> outline() const;
};

// Parameters of the curve's back (offset) curve: from where it starts (offset of the inner
// edge; for the subreflector, where it meets the axis) to the offset of the rim.
// Throws CadRefusal when the thickness folds the back over (thicker than the radius of
// curvature on that side) or the back does not reach the axis.
[[nodiscard]] std::array<double, 2> back_domain(const GeneratingCurve &curve, double thickness);

// Parameters on [t0, t1] such that every chord of successive points lies within
// `chord_tolerance` of the curve t -> point(t) (offset by `thickness`; 0 for the curve itself).
[[nodiscard]] std::vector<double> chord_parameters(const GeneratingCurve &curve, double t0,
                                                   double t1, double thickness,
                                                   double chord_tolerance);

// thickness 0: the reflecting surface alone. Throws CadRefusal as back_domain does.
[[nodiscard]] ShellSection shell_section(const GeneratingCurve &curve, double thickness,
                                         double chord_tolerance);

} // namespace ringfocus::cad
