/*
 * Turns a meridian section into a triangle mesh and streams it as binary STL.
 * circumferential_segments picks how many segments a ring needs for a given sag. triangle_count
 * gives exactly how many triangles revolve will emit for that count, and revolve reserves with it.
 * revolve builds one vertex ring per outline point and joins neighbouring rings with bands of
 * triangles. write_stl derives each triangle's normal from its vertices and writes fixed 50-byte
 * records in batches.
 */
#include "ringfocus/cad/mesh.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace ringfocus::cad {
namespace {

// Floor on the segments around the axis; it is also returned whenever the sag leaves no finer
// polygon to compute.
constexpr std::int64_t fewest_segments = 8;
constexpr std::size_t stl_header_bytes = 80;
// Each STL record holds 12 floats (the normal and three vertices, 48 bytes) and a 2-byte attribute
// word.
constexpr std::size_t stl_triangle_bytes = 50;
// Records per buffered write, so the buffer is 4096 x 50 = 204800 bytes.
constexpr std::size_t triangles_per_write = 4096;

// A thick section's outline joins its last point back to its first, so it has one band more than
// an open outline with the same points.
bool closed(const ShellSection &section) {
    return section.thickness > 0;
}

void put_float(char *&at, double value) {
    const auto single = static_cast<float>(value);
    // Copying the float's bytes yields STL's little-endian order only on a little-endian host,
    // hence the compile-time check; write_stl's raw write of the triangle count relies on the same
    // check.
    static_assert(std::endian::native == std::endian::little, "STL is little-endian");
    std::memcpy(at, &single, sizeof single);
    at += sizeof single;
}

} // namespace

std::int64_t circumferential_segments(const ShellSection &section, double sag) {
    double largest = 0;
    for (const MeridianPoint &p : section.front) largest = std::max(largest, p.radius);
    for (const MeridianPoint &p : section.back) largest = std::max(largest, p.radius);
    // A chord of half-angle a on radius R sags R (1 - cos a).
    const double ratio = sag / largest;
    // A ratio of 1 or more returns the floor, as does a zero largest radius, which makes the ratio
    // infinite or NaN.
    if (!(ratio < 1)) return fewest_segments;
    // A full turn cut into chords of angle 2a needs pi / a of them: R = 100 and sag = 0.01 give
    // ratio 1e-4, a ≈ 0.014142, pi / a ≈ 222.1, so 223 segments.
    const double half_angle = std::acos(1 - ratio);
    return std::max(fewest_segments,
                    static_cast<std::int64_t>(std::ceil(std::numbers::pi / half_angle)));
}

std::int64_t triangle_count(const ShellSection &section, std::int64_t segments) {
    const std::vector<MeridianPoint> loop = section.outline();
    // The modulo below wraps the closing band of a thick section back to point 0.
    const std::size_t bands = closed(section) ? loop.size() : loop.size() - 1;
    std::int64_t count = 0;
    for (std::size_t i = 0; i < bands; ++i) {
        const bool a_on_axis = loop[i].radius == 0;
        const bool b_on_axis = loop[(i + 1) % loop.size()].radius == 0;
        // Mirrors revolve: each band end off the axis adds one triangle per segment. An
        // axis-to-ring band gives n (a fan), a ring-to-ring band gives 2n and an axis-to-axis band
        // gives 0.
        count += (a_on_axis ? 0 : segments) + (b_on_axis ? 0 : segments);
    }
    return count;
}

Mesh revolve(const ShellSection &section, std::int64_t segments) {
    const std::vector<MeridianPoint> loop = section.outline();
    // Indices are 32-bit, so the segment count times the number of rings has to stay below 2^32.
    const auto n = static_cast<std::uint32_t>(segments);
    std::vector<double> cosines(n);
    std::vector<double> sines(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        const double angle = 2 * std::numbers::pi * k / n;
        // Angle 0 is set exactly so seam vertices lie exactly in the xz half-plane; every ring
        // reads the same tables, so neighbouring rings share identical angles.
        cosines[k] = k == 0 ? 1.0 : std::cos(angle);
        sines[k] = k == 0 ? 0.0 : std::sin(angle);
    }
    Mesh mesh;
    // First vertex of each loop point's ring (one vertex for a point on the axis).
    std::vector<std::uint32_t> first(loop.size());
    for (std::size_t i = 0; i < loop.size(); ++i) {
        first[i] = static_cast<std::uint32_t>(mesh.vertices.size());
        const MeridianPoint p = loop[i];
        if (p.radius == 0) {
            mesh.vertices.push_back({0.0, 0.0, p.height});
        } else {
            for (std::uint32_t k = 0; k < n; ++k) {
                mesh.vertices.push_back({p.radius * cosines[k], p.radius * sines[k], p.height});
            }
        }
    }
    // triangle_count gives the exact count, so the vector never regrows.
    mesh.triangles.reserve(static_cast<std::size_t>(triangle_count(section, segments)));
    const std::size_t bands = closed(section) ? loop.size() : loop.size() - 1;
    for (std::size_t i = 0; i < bands; ++i) {
        const std::size_t j = (i + 1) % loop.size();
        const bool a_on_axis = loop[i].radius == 0;
        const bool b_on_axis = loop[j].radius == 0;
        if (a_on_axis && b_on_axis) continue; // a band along the axis has no area
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint32_t k1 = (k + 1) % n;
            // An axis point has a single vertex, so both of its corners collapse onto it (a0 == a1
            // or b0 == b1); the triangle that would then have no area is skipped below, leaving a
            // fan.
            const std::uint32_t a0 = first[i] + (a_on_axis ? 0 : k);
            const std::uint32_t a1 = first[i] + (a_on_axis ? 0 : k1);
            const std::uint32_t b0 = first[j] + (b_on_axis ? 0 : k);
            const std::uint32_t b1 = first[j] + (b_on_axis ? 0 : k1);
            // Both triangles split the quad a0 a1 b1 b0 with the same winding, so all facets of a
            // band are oriented alike.
            if (!a_on_axis) mesh.triangles.push_back({a0, a1, b1});
            if (!b_on_axis) mesh.triangles.push_back({a0, b1, b0});
        }
    }
    return mesh;
}

void write_stl(std::ostream &out, const Mesh &mesh, std::string_view header) {
    // The header is exactly 80 bytes: shorter text is padded with blanks and longer text is cut.
    std::string head(stl_header_bytes, ' ');
    std::copy_n(header.begin(), std::min(header.size(), stl_header_bytes), head.begin());
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    const auto count = static_cast<std::uint32_t>(mesh.triangles.size());
    // The count is written in host byte order, which the static_assert in put_float makes
    // little-endian.
    out.write(reinterpret_cast<const char *>(&count), sizeof count);

    std::vector<char> buffer(triangles_per_write * stl_triangle_bytes);
    std::size_t done = 0;
    while (done < mesh.triangles.size()) {
        // Example: 10000 triangles go out as batches of 4096, 4096 and 1808.
        const std::size_t batch = std::min(triangles_per_write, mesh.triangles.size() - done);
        char *at = buffer.data();
        for (std::size_t t = done; t < done + batch; ++t) {
            const auto &v0 = mesh.vertices[mesh.triangles[t][0]];
            const auto &v1 = mesh.vertices[mesh.triangles[t][1]];
            const auto &v2 = mesh.vertices[mesh.triangles[t][2]];
            const std::array<double, 3> e1{v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2]};
            const std::array<double, 3> e2{v2[0] - v0[0], v2[1] - v0[1], v2[2] - v0[2]};
            // The cross product e1 x e2 follows the triangle's winding, so revolve's vertex order
            // decides which side the normal faces.
            std::array<double, 3> normal{e1[1] * e2[2] - e1[2] * e2[1],
                                         e1[2] * e2[0] - e1[0] * e2[2],
                                         e1[0] * e2[1] - e1[1] * e2[0]};
            const double length = std::hypot(normal[0], normal[1], normal[2]);
            // A triangle with no area has zero length, and its normal is written as zeros instead
            // of dividing by zero.
            for (double &c : normal) c = length > 0 ? c / length : 0.0;
            for (const double c : normal) put_float(at, c);
            for (const auto *v : {&v0, &v1, &v2}) {
                for (const double c : *v) put_float(at, c);
            }
            const std::uint16_t attributes = 0;
            std::memcpy(at, &attributes, sizeof attributes);
            at += sizeof attributes;
        }
        // Write errors stay in the stream's state; write_cad tests them when it closes the file.
        out.write(buffer.data(), static_cast<std::streamsize>(batch * stl_triangle_bytes));
        done += batch;
    }
}

} // namespace ringfocus::cad
