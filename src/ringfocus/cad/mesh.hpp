// Triangle meshes of the reflectors for STL: each point of the meridian section revolved into
// a ring of vertices (a point on the axis stays one vertex), successive rings joined by bands
// of triangles. A thick section's outline is closed, so its mesh is watertight: every edge is
// shared by exactly two triangles, and the counter-clockwise outline gives outward normals.
//
// Accuracy: the section's chords stay within meridian_share of the tolerance of the curves,
// and the polygon of every ring within circumferential_share of its circle, so a triangle
// deviates from the surface by at most about the sum.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "ringfocus/cad/meridian.hpp"

namespace ringfocus::cad {

inline constexpr double meridian_share = 0.45;
inline constexpr double circumferential_share = 0.45;

struct Mesh {
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};

// Segments around the axis for which the chord sag at the section's largest radius is at most
// `sag` (at least 8).
[[nodiscard]] std::int64_t circumferential_segments(const ShellSection &section, double sag);

// Triangles `revolve` would make with that many segments.
[[nodiscard]] std::int64_t triangle_count(const ShellSection &section, std::int64_t segments);

[[nodiscard]] Mesh revolve(const ShellSection &section, std::int64_t segments);

// Binary STL: an 80-byte header (the text given, cut or padded with blanks), the triangle
// count, and each triangle with its unit normal, in single precision, little-endian.
void write_stl(std::ostream &out, const Mesh &mesh, std::string_view header);

} // namespace ringfocus::cad
