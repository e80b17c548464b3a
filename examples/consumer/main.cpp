// Solves one design, evaluates a feed on it and computes a few pattern rows with the
// installed library, printing them in the listing's own layouts. The project has a
// geometry/ folder of its own, as many projects do, beside the library's.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include <ringfocus/ringfocus.hpp>

#include "geometry/design.hpp"

namespace {

void print(const ringfocus::Records &records) {
    for (const std::string &line : records.lines) std::cout << line << '\n';
}

} // namespace

int main() {
    const consumer::Design own{12.0, 36.0};
    std::cout << " Own f/D: " << own.focal_ratio() << '\n';
    // F 12, D 36, Ds 4 (one length unit), effective f/D 0.4.
    const ringfocus::SolvedDesign solved = ringfocus::solve_design({12.0F, 36.0F, 4.0F, 0.4F});
    print(ringfocus::dimension_records(solved));
    for (const std::string &warning : solved.warnings) std::cout << warning << '\n';

    // A feed of 128 degrees beamwidth at its 10 dB level.
    const ringfocus::FeedEvaluation feed = ringfocus::evaluate_feed(solved, 128.0F, -10.0F);
    print(ringfocus::feed_loss_records(feed));

    // The pattern normalised to the axis, 0 to 2 degrees at 12 GHz with lengths in inches.
    const ringfocus::AnglePatternHeader header =
        ringfocus::angle_pattern_header(solved, feed, 12.0F, ringfocus::LengthUnit::Inch);
    const ringfocus::Series angles{0.0F, 2.0F, 0.5F};
    bool finite = true;
    ringfocus::angle_pattern_rows(solved, feed, header, angles, true,
                                  [&](const ringfocus::PatternRow &row) {
                                      finite = finite && std::isfinite(row.amplitude_db);
                                      print(ringfocus::angle_pattern_row_records(row));
                                  });
    // The wavelength that physical optics takes, from the same headers.
    std::cout << " Wavelength at 12 GHz: "
              << ringfocus::physics::wavelength_in_unit(12.0, ringfocus::LengthUnit::Inch)
              << " in\n";
    return finite && solved.warnings.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}
