#include "ringfocus/geometry/design.hpp"

#include <cmath>
#include <utility>

#include "ringfocus/geometry/design_internal.hpp"

namespace ringfocus {
namespace {

// DISTPT
float distance(const std::array<float, 2> &p, const std::array<float, 2> &q) {
    const float dx = p[0] - q[0];
    const float dz = p[1] - q[1];
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

void convert_fd(float &answer, float &theta0) {
    if (answer > 0.0F) {
        const float ratio = 0.25F / answer;
        theta0 = std::atan(ratio) * 2.0F;
    } else if (answer < 0.0F) {
        // Minus the full subtended angle in degrees.
        theta0 = -((answer * degree) / 2.0F);
        answer = 0.25F / std::tan(theta0 / 2.0F);
    }
}

// Path feed - rim - inner edge - aperture plane minus path feed - axial point - outer
// edge - aperture plane, for the trial offset d. P3 and P4 lie on the lines from the
// paraboloid's focus through the main reflector's edges P1 and P2, so the rays leaving
// the subreflector there appear to come from the focus.
// RAYTRAC
float ray_path_difference(const RaySet &set) {
    const float d = set[0];
    const float D = set[1];
    const float Ds = set[2];
    const float F = set[3];
    const float theta0 = set[4];

    const float A = (2.0F * d + Ds) + D; // twice the outer edge's x
    const float B = Ds + d;              // the inner edge's x
    const std::array<float, 2> p1{B, B * B / 4.0F / F - F};
    const std::array<float, 2> p2{A / 2.0F, A * A / 16.0F / F - F};
    const std::array<float, 2> p3{d, (B * B / 4.0F / F - F) * d / B};
    const std::array<float, 2> p4{(B + d) / 2.0F, (B + d) * (A * A / 16.0F / F - F) / A};
    const std::array<float, 2> p5{(B + d) / 2.0F, p3[1] - (Ds / 2.0F) / std::tan(theta0)};
    const std::array<float, 2> p6{B, 0.0F};
    const std::array<float, 2> p7{A / 2.0F, 0.0F};

    float sum = distance(p5, p3);
    sum = sum + distance(p3, p1);
    sum = sum + distance(p1, p6);
    sum = sum - distance(p5, p4);
    sum = sum - distance(p4, p2);
    sum = sum - distance(p2, p7);
    return sum;
}

// Regula falsi on [x1, x2], varying element k of the set. Without a bracket it gives
// 1.5 * x2, after 30 iterations without convergence 0.66 * x1.
// RTFLSP
float false_position_root(float (*f)(const RaySet &), float x1, float x2, RaySet &set,
                          std::size_t k, float tolerance, RootSearch *how) {
    constexpr int max_iterations = 30;
    const float unbracketed = 1.5F * x2;
    set[k] = x1;
    float fl = f(set);
    set[k] = x2;
    float fh = f(set);
    if (fl * fh > 0.0F) {
        if (how != nullptr) *how = RootSearch::NotBracketed;
        return unbracketed;
    }
    float xl = x1;
    float xh = x2;
    if (!(fl < 0.0F)) {
        xl = x2;
        xh = x1;
        std::swap(fl, fh);
    }
    float dx = xh - xl;
    for (int j = 0; j < max_iterations; ++j) {
        const float step = dx * fl / (fl - fh);
        const float rtf = step + xl;
        set[k] = rtf;
        const float fr = f(set);
        float del = 0.0F;
        if (fr < 0.0F) {
            del = xl - rtf;
            xl = rtf;
            fl = fr;
        } else {
            del = xh - rtf;
            xh = rtf;
            fh = fr;
        }
        dx = xh - xl;
        if (fr == 0.0F || std::fabs(del) < tolerance) {
            if (how != nullptr) *how = RootSearch::Converged;
            return rtf;
        }
    }
    if (how != nullptr) *how = RootSearch::NotConverged;
    return 0.66F * x1;
}

// Scans d = 0, Ds/5, 2Ds/5, ... 2Ds for the first sign change of the path difference,
// then solves on [0, first trial with a change] (or [0, 2Ds]).
float solve_axis_offset(RaySet &set, RootSearch &how) {
    constexpr int trials = 10;
    set[0] = 0.0F;
    const float y0 = ray_path_difference(set);
    float x2 = 0.0F;
    for (int i = 1; i <= trials; ++i) {
        set[0] = static_cast<float>(i) * (set[2] / 5.0F);
        x2 = set[0];
        const float yi = ray_path_difference(set);
        if (y0 * yi < 0.0F) break;
    }
    return false_position_root(ray_path_difference, 0.0F, x2, set, 0, 0.00001F, &how);
}

// DDCRP
ConicDimensions conic_dimensions(float D, float F, float Ds, float theta0, float d) {
    const float xi = Ds + d;             // the inner edge's x
    const float X = (D + Ds) + 2.0F * d; // twice the outer edge's x

    const float psi_o = std::atan(X * (8.0F * F) / ((F * F) * 16.0F - X * X));
    const float zp3 = ((xi * xi / 4.0F) / F - F) * d / xi;
    const float zp4 = ((2.0F * d + Ds) * ((X * X / 16.0F) / F - F)) / X;
    const float fs = ((Ds / 2.0F) / std::tan(theta0) + zp4) - zp3;
    const float a =
        (Ds / 4.0F) / std::sin(theta0) - ((F * F) * 4.0F + xi * xi) * d / (xi * (F * 8.0F));
    const float psi_i = std::atan((xi * (F * 4.0F)) / ((F * F) * 4.0F - xi * xi));
    const float vf = ((F - (xi * xi / 4.0F) / F) + zp3) - (Ds / 2.0F) / std::tan(theta0);
    // The denominator is -4F times the feed's z.
    const float tau =
        -std::atan(((2.0F * d + Ds) * (F * 2.0F)) / (((F * F) * 4.0F - xi * xi) - (F * 4.0F) * vf));
    const float c2 = ((((F * F) * 4.0F - xi * xi) - (F * 4.0F) * vf) / 4.0F / F) / std::cos(tau);
    const float a2 = a * 2.0F;
    return {vf, tau, fs, a2, c2, psi_o, psi_i};
}

float solve_axis_offset(float F, float D, float Ds, float theta0, RootSearch &how) {
    RaySet set{0.0F, D, Ds, F, theta0};
    return solve_axis_offset(set, how);
}

Design design_equations(float F, float D, float Ds, float fd, float d) {
    Design g;
    g.F = F;
    g.D = D;
    g.Ds = Ds;
    g.fd = fd;
    g.d = d;
    const float four_fd = fd * 4.0F;
    const float ratio = 1.0F / four_fd;
    g.theta0 = std::atan(ratio) * 2.0F;

    const ConicDimensions r = conic_dimensions(D, F, Ds, g.theta0, d);
    g.vf = r.vf;
    g.tau = r.tau;
    g.fs = r.fs;
    g.a2 = r.a2;
    g.c2 = r.c2;
    g.psi_o = r.psi_o;
    g.psi_i = r.psi_i;

    // Each term: the distance from the focal plane down to the parabola at the edge
    // angle, F cos(psi) / cos^2(psi/2).
    const float half_i = std::cos(g.psi_i / 2.0F);
    const float square_i = half_i * half_i;
    const float inner = std::cos(g.psi_i) * F / square_i;
    const float half_o = std::cos(g.psi_o / 2.0F);
    const float square_o = half_o * half_o;
    const float outer = std::cos(g.psi_o) * F / square_o;
    g.depth = inner - outer;
    g.e = g.c2 / g.a2;
    return g;
}

} // namespace ringfocus
