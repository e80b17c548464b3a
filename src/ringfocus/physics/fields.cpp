// Fields and currents on bodies of revolution; see fields.hpp for the forms and methods.
#include "ringfocus/physics/fields.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "ringfocus/physics/bessel.hpp"
#include "ringfocus/physics/constants.hpp"
#include "ringfocus/physics/trig_internal.hpp"

namespace ringfocus::physics {
namespace {

constexpr Complex j{0.0, 1.0};

// Azimuthal trapezoid nodes per turn for the near field: the phase k R(alpha) of the
// integrand turns at most at the rate `bandwidth` (below), so its harmonics reach about that
// order and then fall off faster than exponentially over a transition of width ~
// bandwidth^(1/3) (an Airy-function tail). The constant margin covers the amplitude's own
// harmonics (1/R^3, and the cos^3 factors of the kernels).
constexpr double near_field_airy_margin = 3.0;
constexpr double near_field_node_margin = 24.0;

// The largest rate k dR/dalpha of the distance R(alpha) between a source ring of radius
// rs and an observation point at radius rho, height difference dz: with
// R^2 = P - Q cos(alpha), P = rho^2 + rs^2 + dz^2, Q = 2 rho rs, the rate k Q sin / (2 R)
// peaks where cos(alpha) = (P - sqrt(P^2 - Q^2)) / Q.
double azimuthal_bandwidth(double k, double rho, double rs, double dz) {
    const double P = rho * rho + rs * rs + dz * dz;
    const double Q = 2.0 * rho * rs;
    if (Q <= 0.0) return 0.0;
    const double c = std::min(1.0, (P - std::sqrt(std::max(0.0, P * P - Q * Q))) / Q);
    const double s = std::sqrt(std::max(0.0, 1.0 - c * c));
    const double r = std::sqrt(std::max(P - Q * c, 1e-300));
    return k * 0.5 * Q * s / r;
}

// Spacing of the feed-power quadrature panels, degrees.
constexpr double feed_power_panel_deg = 0.5;

// The feed's far-field coefficients about the antenna's z axis at the polar angle theta
// (from +z): E_theta = t cos(phi), E_phi = p sin(phi). A feed radiating toward -z is the
// +z feed turned by pi about the x axis, which maps theta^ and phi^ to minus themselves.
FarField feed_coefficients(const Feed &feed, double theta) {
    if (feed.direction >= 0) {
        const FeedPattern::Planes planes = feed.pattern.at(theta);
        return {planes.e_plane, -planes.h_plane};
    }
    const FeedPattern::Planes planes = feed.pattern.at(pi - theta);
    return {-planes.e_plane, -planes.h_plane};
}

} // namespace

void parallel_for(std::size_t count, unsigned threads,
                  const std::function<void(std::size_t)> &body) {
    constexpr std::size_t block = 4;
    const unsigned workers = static_cast<unsigned>(
        std::min<std::size_t>(std::max(threads, 1U), (count + block - 1) / block));
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i) body(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (;;) {
            const std::size_t first = next.fetch_add(block);
            if (first >= count) return;
            const std::size_t last = std::min(count, first + block);
            for (std::size_t i = first; i < last; ++i) body(i);
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    for (unsigned t = 1; t < workers; ++t) pool.emplace_back(work);
    work();
    for (std::thread &t : pool) t.join();
}

FieldSample feed_field(const Feed &feed, double k, double rho, double z) {
    const double dz = z - feed.z;
    const double distance = std::hypot(rho, dz);
    const double theta = std::atan2(rho, dz);
    const FarField f = feed_coefficients(feed, theta);
    const Complex wave = std::polar(1.0 / distance, -k * distance);
    const double cos_t = std::cos(theta);
    const double sin_t = std::sin(theta);
    const Complex e_theta = f.theta_part * wave; // times cos(phi)
    const Complex e_phi = f.phi_part * wave;     // times sin(phi)
    FieldSample s;
    // theta^ = cos(theta) rho^ - sin(theta) z^;  H = r^ x E / eta.
    s.e_rho = e_theta * cos_t;
    s.e_z = -e_theta * sin_t;
    s.e_phi = e_phi;
    s.h_phi = e_theta / free_space_impedance;
    s.h_rho = -e_phi * cos_t / free_space_impedance;
    s.h_z = e_phi * sin_t / free_space_impedance;
    return s;
}

SurfaceCurrents po_currents(std::vector<SurfaceNode> nodes, std::span<const FieldSample> fields,
                            const double *source_z) {
    SurfaceCurrents out;
    const std::size_t n = nodes.size();
    out.a.assign(n, 0.0);
    out.b.assign(n, 0.0);
    out.c.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const SurfaceNode &p = nodes[i];
        if (source_z != nullptr && p.n_rho * (-p.rho) + p.n_z * (*source_z - p.z) <= 0.0) continue;
        const FieldSample &h = fields[i];
        // 2 n^ x H with n^ = n_rho rho^ + n_z z^.
        out.a[i] = -2.0 * p.n_z * h.h_phi;
        out.b[i] = 2.0 * p.n_rho * h.h_phi;
        out.c[i] = 2.0 * (p.n_z * h.h_rho - p.n_rho * h.h_z);
    }
    out.nodes = std::move(nodes);
    return out;
}

double intercepted_power(std::span<const SurfaceNode> nodes, std::span<const FieldSample> fields) {
    double sum = 0.0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const SurfaceNode &p = nodes[i];
        const FieldSample &f = fields[i];
        // Azimuthal integral of (E x H*) . n^: cos^2 and sin^2 each give pi.
        const Complex flux = p.n_rho * (f.e_phi * std::conj(f.h_z) - f.e_z * std::conj(f.h_phi)) +
                             p.n_z * (f.e_rho * std::conj(f.h_phi) - f.e_phi * std::conj(f.h_rho));
        sum += p.weight * p.rho * pi * flux.real();
    }
    return -0.5 * sum;
}

namespace {

// The near field, with or without its electric part (the magnetic part alone is what PO
// currents need); the magnetic part is the same to the last bit either way.
template <bool with_electric>
std::vector<FieldSample> near_field_of(const SurfaceCurrents &currents, double k,
                                       std::span<const SurfaceNode> at, double sampling,
                                       unsigned threads) {
    std::vector<FieldSample> out(at.size());
    const Complex e_factor = -j * free_space_impedance / k;
    const double k2 = k * k;
    parallel_for(at.size(), threads, [&](std::size_t o) {
        const double rho = at[o].rho;
        const double z = at[o].z;
        Complex h_rho, h_phi, h_z, e_rho, e_phi, e_z;
        for (std::size_t i = 0; i < currents.nodes.size(); ++i) {
            const SurfaceNode &src = currents.nodes[i];
            const Complex A = currents.a[i];
            const Complex B = currents.b[i];
            const Complex C = currents.c[i];
            if (A == 0.0 && B == 0.0 && C == 0.0) continue;
            const double rs = src.rho;
            const double dz = z - src.z;
            const double bandwidth = azimuthal_bandwidth(k, rho, rs, dz);
            const double half_nodes =
                std::ceil(0.5 * sampling *
                          (bandwidth + near_field_airy_margin * std::cbrt(bandwidth) +
                           near_field_node_margin));
            const std::size_t m = static_cast<std::size_t>(std::max(half_nodes, 4.0));
            const double step = pi / static_cast<double>(m);
            const double cos_step = std::cos(step);
            const double sin_step = std::sin(step);
            double c = 1.0;
            double s = 0.0;
            Complex s_h_rho, s_h_phi, s_h_z, s_e_rho, s_e_phi, s_e_z;
            for (std::size_t q = 0; q <= m; ++q) {
                // The angle alpha = q pi / m between source and observer azimuths, by rotation;
                // trapezoid weights of the even integrand over the whole turn.
                const double w = (q == 0 || q == m) ? 1.0 : 2.0;
                const double r_rho = rho - rs * c;
                const double r_phi = -rs * s;
                const double r_z = dz;
                const double r2 = r_rho * r_rho + r_phi * r_phi + r_z * r_z;
                const double r = std::sqrt(r2);
                const double inv_r2 = 1.0 / r2;
                const SinCos turn = sin_cos(k * r);
                const double magnitude = w / (4.0 * pi * r);
                const Complex green(magnitude * turn.cos, -magnitude * turn.sin);
                const Complex jkr1 = Complex(1.0, k * r);
                const Complex gh = jkr1 * green * inv_r2;
                Complex g1, g2;
                if constexpr (with_electric) {
                    g1 = green * (k2 - jkr1 * inv_r2);
                    g2 = green * Complex(3.0 - k2 * r2, 3.0 * k * r) * (inv_r2 * inv_r2);
                }
                const double cc = c * c;
                const double ss = s * s;
                const double sc = s * c;
                // Observer at azimuth 0: the components that go with cos / sin of phi there.
                {
                    const Complex j_rho = A * cc - C * ss;
                    const Complex j_phi = (A + C) * sc;
                    const Complex j_z = B * c;
                    s_h_phi += gh * (j_z * r_rho - j_rho * r_z);
                    if constexpr (with_electric) {
                        const Complex rj = j_rho * r_rho + j_phi * r_phi + j_z * r_z;
                        s_e_rho += g1 * j_rho + g2 * (r_rho * rj);
                        s_e_z += g1 * j_z + g2 * (r_z * rj);
                    }
                }
                // Observer at azimuth pi/2.
                {
                    const Complex j_rho = -(A + C) * sc;
                    const Complex j_phi = C * cc - A * ss;
                    const Complex j_z = -B * s;
                    s_h_rho += gh * (j_phi * r_z - j_z * r_phi);
                    s_h_z += gh * (j_rho * r_phi - j_phi * r_rho);
                    if constexpr (with_electric) {
                        const Complex rj = j_rho * r_rho + j_phi * r_phi + j_z * r_z;
                        s_e_phi += g1 * j_phi + g2 * (r_phi * rj);
                    }
                }
                const double next_c = c * cos_step - s * sin_step;
                s = s * cos_step + c * sin_step;
                c = next_c;
            }
            const double weight = src.weight * rs * step;
            h_rho += weight * s_h_rho;
            h_phi += weight * s_h_phi;
            h_z += weight * s_h_z;
            e_rho += weight * s_e_rho;
            e_phi += weight * s_e_phi;
            e_z += weight * s_e_z;
        }
        out[o] = FieldSample{e_factor * e_rho, e_factor * e_phi, e_factor * e_z, h_rho, h_phi, h_z};
    });
    return out;
}

} // namespace

std::vector<FieldSample> near_field(const SurfaceCurrents &currents, double k,
                                    std::span<const SurfaceNode> at, double sampling,
                                    unsigned threads) {
    return near_field_of<true>(currents, k, at, sampling, threads);
}

std::vector<FieldSample> near_magnetic_field(const SurfaceCurrents &currents, double k,
                                             std::span<const SurfaceNode> at, double sampling,
                                             unsigned threads) {
    return near_field_of<false>(currents, k, at, sampling, threads);
}

FarField far_field(const SurfaceCurrents &currents, double k, double theta) {
    const double cos_t = std::cos(theta);
    const double sin_t = std::sin(theta);
    Complex t, p;
    for (std::size_t i = 0; i < currents.nodes.size(); ++i) {
        const SurfaceNode &n = currents.nodes[i];
        const Complex A = currents.a[i];
        const Complex B = currents.b[i];
        const Complex C = currents.c[i];
        const Bessel012 J = bessel012(k * n.rho * sin_t);
        const SinCos turn = sin_cos(k * n.z * cos_t);
        const Complex phase(n.weight * n.rho * turn.cos, n.weight * n.rho * turn.sin);
        // Azimuthal integrals of e^{jx cos b} times cos^2 b, sin^2 b, cos b:
        // pi (J0 - J2), pi (J0 + J2), 2 pi j J1.
        t += phase * (cos_t * (A * (J.j0 - J.j2) - C * (J.j0 + J.j2)) - 2.0 * j * B * sin_t * J.j1);
        p += phase * (C * (J.j0 - J.j2) - A * (J.j0 + J.j2));
    }
    const Complex factor = -j * k * free_space_impedance / 4.0; // (-j k eta / 4 pi) times pi
    return {factor * t, factor * p};
}

FarField feed_far_field(const Feed &feed, double k, double theta) {
    const FarField f = feed_coefficients(feed, theta);
    const Complex shift = std::polar(1.0, k * feed.z * std::cos(theta));
    return {f.theta_part * shift, f.phi_part * shift};
}

double feed_power(const Feed &feed) {
    const auto panels = static_cast<std::size_t>(std::lround(180.0 / feed_power_panel_deg));
    double sum = 0.0;
    for (std::size_t p = 0; p < panels; ++p) {
        const double lower = static_cast<double>(p) * feed_power_panel_deg * degree;
        const double upper = static_cast<double>(p + 1) * feed_power_panel_deg * degree;
        gauss_panel(lower, upper, [&](double theta, double w) {
            const FeedPattern::Planes planes = feed.pattern.at(theta);
            sum += w * std::sin(theta) * (std::norm(planes.e_plane) + std::norm(planes.h_plane));
        });
    }
    // (1 / 2 eta) times the integral of |E|^2 over the sphere; cos^2 and sin^2 of phi give pi.
    return pi / (2.0 * free_space_impedance) * sum;
}

VectorFarField direct_far_field(const SurfaceCurrents &currents, double k, double theta, double phi,
                                std::size_t azimuth_nodes) {
    const double cos_t = std::cos(theta);
    const double sin_t = std::sin(theta);
    const double step = 2.0 * pi / static_cast<double>(azimuth_nodes);
    Complex jx, jy, jz;
    for (std::size_t i = 0; i < currents.nodes.size(); ++i) {
        const SurfaceNode &n = currents.nodes[i];
        for (std::size_t q = 0; q < azimuth_nodes; ++q) {
            const double az = static_cast<double>(q) * step;
            const double ca = std::cos(az);
            const double sa = std::sin(az);
            const Complex j_rho = currents.a[i] * ca;
            const Complex j_phi = currents.c[i] * sa;
            const Complex j_z = currents.b[i] * ca;
            const Complex phase = std::polar(
                n.weight * n.rho * step, k * (n.rho * sin_t * std::cos(phi - az) + n.z * cos_t));
            jx += (j_rho * ca - j_phi * sa) * phase;
            jy += (j_rho * sa + j_phi * ca) * phase;
            jz += j_z * phase;
        }
    }
    const double cp = std::cos(phi);
    const double sp = std::sin(phi);
    const Complex factor = -j * k * free_space_impedance / (4.0 * pi);
    return {factor * (jx * cos_t * cp + jy * cos_t * sp - jz * sin_t),
            factor * (-jx * sp + jy * cp)};
}

} // namespace ringfocus::physics
