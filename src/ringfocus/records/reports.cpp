/*
 * Builds each report's records by passing one layout from the listing's schema, and the values
 * that layout expects, to render. The values come from a solved design, a feed evaluation or a
 * table row. Headings take no values, and warnings are built as plain records. The caller decides
 * which records go where and in what order.
 */
#include "ringfocus/records/reports.hpp"

#include "ringfocus/common/units.hpp"
#include "ringfocus/layout/schema.hpp"

namespace ringfocus {

Records banner_records(const SolvedDesign &solved) {
    const DesignInput &input = solved.input;
    // The value order must match the banner layout's columns; the angle theta0 is divided by
    // degree to turn radians into degrees.
    return render(schema::banner,
                  {input.focal_length, input.sub_diameter, input.diameter, solved.theta0 / degree});
}

Records warning_records(const std::string &warning) {
    // The leading space sets the warning off from the left margin.
    return Records{{" " + warning}, false};
}

Records dimension_records(const SolvedDesign &solved) {
    const Design &g = solved.design;
    // Values follow the dimension layout's column order; tau is converted from radians to degrees.
    return render(schema::dimensions, {g.d, g.fd, g.vf, g.fs, g.depth, solved.profile.highest,
                                       g.tau / degree, g.c2, g.e});
}

Records machining_heading_records() {
    return render(schema::machining_heading);
}

Records machining_row_records(const MachiningRow &row) {
    return render(schema::machining_row, {row.diameter, row.depth, row.radius_of_curvature});
}

Records aperture_heading_records() {
    return render(schema::aperture_heading);
}

Records feed_line_records(const FeedEvaluation &feed) {
    return render(schema::feed_line, {feed.beamwidth, feed.level});
}

Records feed_loss_records(const FeedEvaluation &feed) {
    return render(schema::feed_losses, {feed.spillover, feed.taper});
}

Records u_space_heading_records() {
    return render(schema::u_space_heading);
}

Records u_space_row_records(const PatternRow &row) {
    return render(schema::u_space_row, {row.abscissa, row.amplitude_db});
}

Records angle_pattern_header_records(const SolvedDesign &solved, LengthUnit unit,
                                     float frequency_ghz, const AnglePatternHeader &header) {
    return render(schema::angle_pattern_header,
                  {solved.design.D, unit_label(unit), frequency_ghz, header.directivity});
}

Records without_diffraction_records() {
    return render(schema::without_diffraction);
}

Records angle_pattern_heading_records() {
    return render(schema::angle_pattern_heading);
}

Records angle_pattern_row_records(const PatternRow &row) {
    return render(schema::angle_pattern_row, {row.abscissa, row.amplitude_db});
}

Records backward_angles_records() {
    // Reuses the warning record so the note prints like any other warning.
    return warning_records(std::string(backward_angles_left_out));
}

Records sweep_heading_records(SweepMode mode, float fixed) {
    // The mode picks the heading; fixed is the value held constant across the sweep.
    return render(mode == SweepMode::Beamwidth ? schema::beamwidth_sweep_heading
                                               : schema::level_sweep_heading,
                  {fixed});
}

Records sweep_row_records(SweepMode mode, const SweepRow &row) {
    // In beamwidth mode the row's beamwidth fills the varied column, otherwise its level.
    const float varied = mode == SweepMode::Beamwidth ? row.beamwidth : row.level;
    return render(schema::sweep_row, {varied, row.spillover, row.taper, row.total});
}

} // namespace ringfocus
