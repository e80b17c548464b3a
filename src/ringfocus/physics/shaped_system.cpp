#include "ringfocus/physics/shaped_system.hpp"

#include <memory>
#include <utility>

namespace ringfocus::physics {

ReflectorSystem shaped_system(const shaping::ShapedDesign &design, FeedPattern pattern) {
    ReflectorSystem system;
    const double feed_z = design.request.feed_height;
    system.feed = Feed{std::move(pattern), feed_z, 1};
    system.aperture_diameter = design.request.diameter;

    // The curves keep their own copies of the meridians: a system outlives the design.
    const auto main = std::make_shared<const shaping::ShapedMeridian>(design.main);
    const double inner = main->inner_radius();
    const double span = main->outer_radius() - inner;
    system.main.point = [main, inner, span](double t) {
        const double rho = inner + t * span;
        return CurvePoint{rho, main->height(rho), span, span * main->slope(rho)};
    };
    system.main.lit_side = -1; // the normal (dz, -drho) points down; the lit side is up

    const auto sub = std::make_shared<const shaping::ShapedMeridian>(design.sub);
    const double rim = sub->outer_radius();
    GeneratingCurve curve{[sub, rim](double t) {
                              const double rho = t * rim;
                              return CurvePoint{rho, sub->height(rho), rim, rim * sub->slope(rho)};
                          },
                          1};
    // The lit side faces the feed.
    const CurvePoint middle = curve.point(0.5);
    if (middle.dz * (0.0 - middle.rho) - middle.drho * (feed_z - middle.z) < 0) curve.lit_side = -1;
    system.sub = std::move(curve);
    return system;
}

} // namespace ringfocus::physics
