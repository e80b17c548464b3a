// Shared pieces of the CAD tests: designs solved the way a run solves them, and the
// reflectors' exact surfaces written out here, apart from the code under test, with a
// nearest-point search for the distance of any point from them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

#include "ringfocus/geometry/design.hpp"
#include "ringfocus/analysis/solve.hpp"

namespace ringfocus::testing {

struct CadDesignCase {
    std::string name;
    float F, D, Ds, fd; // fd < 0: minus the feed's full subtended angle in degrees
};

inline void PrintTo(const CadDesignCase &c, std::ostream *out) {
    *out << c.name;
}

// A design from its four inputs, solved as a run solves it.
inline Design cad_design(const CadDesignCase &c) {
    return solve_design(DesignInput{c.F, c.D, c.Ds, c.fd}).design;
}

// The design of the example: F 12, D 36, Ds 4, f/D 0.4 (inches).
inline const CadDesignCase dish{"Dish_F12_D36_Ds4_fd04", 12.0F, 36.0F, 4.0F, 0.4F};

// The exact generating curves, as height against a parameter (the radius for the main
// reflector, the ray angle at the paraboloid's focus for the subreflector).
class ExactSurface {
  public:
    ExactSurface(const Design &g, bool sub) : g_(g), sub_(sub) {}

    [[nodiscard]] std::array<double, 2> at(double t) const {
        const double d = g_.d, Ds = g_.Ds;
        if (!sub_) {
            const double x = t + Ds / 2 + d, xi = Ds + d;
            return {t, (x * x - xi * xi) / (4.0 * g_.F)};
        }
        const double e = g_.e, c2 = g_.c2, tau = g_.tau;
        const double p = (e * e - 1) * c2 / (e * e) / 2;
        const double r = e * p / (1 - e * std::cos(t - tau));
        return {Ds / 2 + d - r * std::sin(t), c2 * std::cos(tau) + r * std::cos(t) + g_.vf};
    }

    // The parameter at which the curve reaches a radius (the radius grows with it), over a
    // range reaching somewhat beyond the reflector on both sides.
    [[nodiscard]] double parameter(double radius) const {
        if (!sub_) return radius;
        const double span = g_.psi_o - g_.psi_i;
        double lo = std::numbers::pi - g_.psi_o - 0.5 * span;
        double hi = std::numbers::pi - g_.psi_i + 0.5 * span;
        for (int i = 0; i < 200; ++i) {
            const double mid = (lo + hi) / 2;
            (at(mid)[0] < radius ? lo : hi) = mid;
        }
        return (lo + hi) / 2;
    }

    // Distance of the meridian point (radius, height) from the curve: the nearest point lies
    // within the vertical gap's radius window, where the squared distance is searched by
    // golden sections.
    [[nodiscard]] double distance(double radius, double height) const {
        const double gap = std::fabs(at(parameter(radius))[1] - height);
        double lo = parameter(radius - gap - 1e-12);
        double hi = parameter(radius + gap + 1e-12);
        auto d2 = [&](double t) {
            const auto p = at(t);
            return (p[0] - radius) * (p[0] - radius) + (p[1] - height) * (p[1] - height);
        };
        const double ratio = (std::sqrt(5.0) - 1) / 2;
        for (int i = 0; i < 120; ++i) {
            const double a = hi - ratio * (hi - lo), b = lo + ratio * (hi - lo);
            if (d2(a) < d2(b)) {
                hi = b;
            } else {
                lo = a;
            }
        }
        return std::sqrt(d2((lo + hi) / 2));
    }

    // Signed height of a point above the curve at its radius (positive: above).
    [[nodiscard]] double above(double radius, double height) const {
        return height - at(parameter(radius))[1];
    }

    // Distance of a 3-D point from the surface of revolution.
    [[nodiscard]] double distance3(double x, double y, double z) const {
        return distance(std::hypot(x, y), z);
    }

  private:
    Design g_;
    bool sub_;
};

} // namespace ringfocus::testing
