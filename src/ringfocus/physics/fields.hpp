// Fields and currents of the physical-optics analysis on bodies of revolution.
//
// Symmetry. The feed excites only the azimuthal orders +-1, with x polarisation. Every
// field then has the form (unit vectors of the cylinder coordinates rho, phi, z)
//     E = E_rho cos(phi) rho^ + E_phi sin(phi) phi^ + E_z cos(phi) z^,
//     H = H_rho sin(phi) rho^ + H_phi cos(phi) phi^ + H_z sin(phi) z^,
// and every surface current the form
//     J = (a rho^ + b z^) cos(phi) + c sin(phi) phi^,
// so a field is six complex numbers at a point of the meridian half-plane and a current
// three per node of a generating curve.
//
// Methods.
// - Physical optics: J = 2 n^ x H on the lit side, zero on the shadowed side.
// - Near field of a current (the subreflector's field on the main reflector): the full
//   free-space Green's function; after substituting the forms above, the azimuthal
//   integral of each component is one integral over the angle between source and
//   observer, even in that angle, done by the trapezoid rule on [0, pi] (exponentially
//   convergent for a smooth periodic integrand) with a node count set by the largest rate
//   k dR/dalpha of the integrand's phase.
// - Far field: the azimuthal integrals in closed form with Bessel functions J0, J1, J2 of
//   k rho' sin(theta); the far field is again E_theta = T(theta) cos(phi),
//   E_phi = P(theta) sin(phi), each times e^{-jkr}/r.
// - A direct two-dimensional integration of the same far field over the surface (node by
//   node and azimuth by azimuth), for checks and for the benchmark's comparison.
//
// Time dependence e^{jwt}; lengths in any one unit, k = 2 pi / wavelength in its inverse.
#pragma once

#include <complex>
#include <span>
#include <vector>

#include "ringfocus/physics/feed_pattern.hpp"
#include "ringfocus/physics/surface.hpp"

namespace ringfocus::physics {

struct FieldSample {
    Complex e_rho, e_phi, e_z; // times cos, sin, cos of phi
    Complex h_rho, h_phi, h_z; // times sin, cos, sin of phi
};

struct SurfaceCurrents {
    std::vector<SurfaceNode> nodes;
    std::vector<Complex> a, b, c; // J = (a rho^ + b z^) cos(phi) + c sin(phi) phi^
};

// Far field: E_theta = theta_part cos(phi), E_phi = phi_part sin(phi), times e^{-jkr}/r.
struct FarField {
    Complex theta_part, phi_part;
};

// The feed's field (its far-field form) at the point (rho, z) of the meridian half-plane.
FieldSample feed_field(const Feed &feed, double k, double rho, double z);

// PO currents 2 n^ x H on the nodes. With `source_z` given (a point source on the axis), a
// node is lit when its normal faces that point, else every node is lit.
SurfaceCurrents po_currents(std::vector<SurfaceNode> nodes, std::span<const FieldSample> fields,
                            const double *source_z = nullptr);

// Power flowing into the surface from its lit side, (1/2) Re of the Poynting vector's flux.
double intercepted_power(std::span<const SurfaceNode> nodes, std::span<const FieldSample> fields);

// Near field of the currents at the observation points, on `threads` threads. `sampling`
// multiplies the azimuthal node count (1 is the default density).
std::vector<FieldSample> near_field(const SurfaceCurrents &currents, double k,
                                    std::span<const SurfaceNode> at, double sampling,
                                    unsigned threads);
// The same near field's magnetic part only (the electric part zero), bit for bit as above:
// all that PO currents need, at about half the work.
std::vector<FieldSample> near_magnetic_field(const SurfaceCurrents &currents, double k,
                                             std::span<const SurfaceNode> at, double sampling,
                                             unsigned threads);

// Far field of the currents, and of the feed, at the polar angle theta (radians, 0 to pi).
FarField far_field(const SurfaceCurrents &currents, double k, double theta);
FarField feed_far_field(const Feed &feed, double k, double theta);

// Power radiated by the feed.
double feed_power(const Feed &feed);

// The far field E_theta, E_phi (times e^{-jkr}/r) of the currents at (theta, phi) by direct
// two-dimensional integration: the trapezoid rule over the azimuth, `azimuth_nodes` per turn.
struct VectorFarField {
    Complex e_theta, e_phi;
};
VectorFarField direct_far_field(const SurfaceCurrents &currents, double k, double theta, double phi,
                                std::size_t azimuth_nodes);

// Runs body(i) for i in [0, count) on up to `threads` threads (blocks of indices taken in
// turn); with one thread, or one index, on the calling thread.
void parallel_for(std::size_t count, unsigned threads,
                  const std::function<void(std::size_t)> &body);

} // namespace ringfocus::physics
