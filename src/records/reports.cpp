/*
 * Builds the listing's records from solved values. Each function passes render one Fortran-style
 * layout, with its values in field order, and returns the records for a console or file to frame.
 * Angles are divided by degree so that they print in degrees.
 */
#include "records/reports.hpp"

#include "analysis/units.hpp"

namespace ringfocus {

Records banner_records(const SolvedDesign &solved) {
    const DesignSpec &spec = solved.spec;
    // Slashes start new records, so the title stands apart from the figures. The values fill the F
    // fields in order: focal length, subreflector diameter, diameter, then theta0 in degrees.
    return render("/' Displaced axis double offset Cassegrain'//' '"
                  "/' Main reflector focal length',F9.4"
                  "/' Subreflector diameter:     ',F9.4"
                  "/' Main diameter:             ',F9.4"
                  "/' Feed half subtended angle: ',F9.2",
                  {spec.focal_length, spec.sub_diameter, spec.diameter, solved.theta0 / degree});
}

Records warning_records(const std::string &warning) {
    // Not rendered: the warning goes out as it is, behind one blank for the line-control column,
    // so the console shows it unchanged.
    return Records{{" " + warning}, false};
}

Records dimension_records(const SolvedDesign &solved) {
    const Design &g = solved.design;
    // The F9.5 fields keep five decimals for the offset, f/D and eccentricity. Vertex to
    // subreflector top comes from the solved profile, not from the design.
    return render(
        "' Axis offset d:             ',F9.5"
        "/' Effective f/D:             ',F9.5"
        "/' Main Vertex to feed:       ',F9.4"
        "/' Feed to subreflect.:       ',F9.4"
        "/' Main reflector depth:      ',F9.4"
        "/' Vertex to subr. Top:       ',F9.4"
        "/' Axis tilt:                 ',F9.2"
        "/' Ellipse 2*C:               ',F9.3"
        "/' Eccentricity:              ',F9.5",
        {g.d, g.fd, g.vf, g.fs, g.depth, solved.profile.highest, g.tau / degree, g.c2, g.e});
}

Records machining_heading_records() {
    return render("/' Subreflector dimensions'/'   Diameter   Depth   Rad. of Curvature'");
}

Records machining_row_records(const MachiningRow &row) {
    // Diameter, depth and radius print in fields 10, 9 and 17 wide, each with three decimals.
    return render("F10.3,F9.3,F17.3", {row.diameter, row.depth, row.radius_of_curvature});
}

Records aperture_heading_records() {
    return render("/' Aperture distribution calculations'");
}

Records feed_line_records(const FeedEvaluation &feed) {
    return render("' Feed Beamwidth: ',F8.2,' Level (dB): ',F8.2", {feed.beamwidth, feed.level});
}

Records feed_loss_records(const FeedEvaluation &feed) {
    return render("' Spillover Loss dB = ',F8.3/' Amplitude Taper   = ',F8.3",
                  {feed.spillover, feed.taper});
}

Records u_space_heading_records() {
    return render("' Sin(Theta)*dia/wavel  Amplitude dB'");
}

Records u_space_row_records(const PatternRow &row) {
    return render("F16.4,F16.3", {row.abscissa, row.amplitude_db});
}

Records angle_pattern_header_records(const SolvedDesign &solved, std::int32_t unit_code,
                                     float frequency_ghz, const AnglePatternHeader &header) {
    // The A3 field takes the label for unit_code after the diameter. The directivity printed
    // excludes diffraction loss, as the text says.
    return render("' Main diameter:       ',F9.3,A3"
                  "/' Frequency (GHz):     ',F9.4"
                  "/' Directivity:         ',F9.2,' dB without diffraction loss'",
                  {solved.design.D, unit_label(unit_code), frequency_ghz, header.directivity});
}

Records without_diffraction_records() {
    return render("/' Without Diffraction Loss from Finite Subreflector'");
}

Records angle_pattern_heading_records() {
    return render("/' Pattern Angle  Amplitude dB'");
}

Records angle_pattern_row_records(const PatternRow &row) {
    return render("F12.4,F13.2", {row.abscissa, row.amplitude_db});
}

Records sweep_heading_records(SweepMode mode, float fixed) {
    // Both headings print the value the mode holds fixed in one F8.2 field: the level for a
    // beamwidth sweep, the beamwidth otherwise.
    return render(mode == SweepMode::Beamwidth
                      ? "/' Beamwidth level dB = ',F8.2/' Beamwidth  Spillover  Taper Loss   Total'"
                      : "/' Beamwidth = ',F8.2/' Edge Taper Spillover  Taper Loss   Total'",
                  {fixed});
}

Records sweep_row_records(SweepMode mode, const SweepRow &row) {
    // The first column is whichever quantity the mode varies, the same one sweep_heading_records
    // left out of its heading.
    const float varied = mode == SweepMode::Beamwidth ? row.beamwidth : row.level;
    return render("F8.2,F11.3,F12.3,F10.3", {varied, row.spillover, row.taper, row.total});
}

} // namespace ringfocus
