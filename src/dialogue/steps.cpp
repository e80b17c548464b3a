/*
 * Carries out the dialogue's steps, each asking its questions in a fixed order, fetching values
 * from the analysis and record builders, and sending the records to the listing, the console or an
 * export file. Each step's order of output matters: some steps send records to the listing first
 * and then to the console, and others the reverse, fixed per call. Export files are opened before
 * their point counts are asked, and records stream into them through a sink as they are built. The
 * caller's structures (series, answers, feed, unit) keep each step's answers so that later steps
 * can use them.
 */
#include "dialogue/steps.hpp"

#include <string_view>

#include "ringfocus/analysis/rows.hpp"
#include "ringfocus/analysis/warnings.hpp"
#include "ringfocus/records/reports.hpp"

namespace ringfocus {
namespace {

// The most points a file takes, and the note that refuses more.
struct PointLimit {
    std::int32_t most;
    std::string_view note;
};
// Limit for profile files, checked against the count in read_points.
constexpr PointLimit profile_file_points{max_profile_points,
                                         "' Too many points (more than 9999).'"};
// Limit for object files, checked against the count in read_points.
constexpr PointLimit object_file_points{max_points, "' Too many points (more than 100000).'"};

// start, stop and the point count, until the count is within the limit; then the step
// between consecutive points.
void read_points(Dialogue &dialogue, DiameterSeries &series, const PointLimit &limit) {
    // A refused count prints the limit's note and asks for all three values again, so start and
    // stop are re-entered too.
    for (;;) {
        dialogue.prompt(" Enter diameter  start,stop,# ");
        dialogue.read({series.start, series.stop, series.count});
        if (series.count <= limit.most) break;
        dialogue.console(limit.note);
    }
    // The step is derived only once the count is accepted.
    set_point_step(series);
}

// Writes each record to the file as it comes.
RecordSink into(RecordFile &file) {
    // The sink holds a reference to the file, so it may only be used while that file lives; each
    // step below uses it inside the same function that owns the file.
    return [&file](const std::string &line) { file.put(Records{{line}, false}); };
}

} // namespace

void read_fd(Dialogue &dialogue, float &fd) {
    for (;;) {
        dialogue.prompt(" Enter effective f/D (or -feed subtended angle) ");
        dialogue.read({fd});
        // Only zero is refused; a negative answer passes, which the prompt offers as a feed
        // subtended angle.
        if (fd != 0.0F) return;
        dialogue.console("' The f/D must not be zero.'");
    }
}

void design_reports(Dialogue &dialogue, const SolvedDesign &solved) {
    dialogue.listing(banner_records(solved));
    // root_search_warning yields nothing for a converged search, so only a fallen-back search adds
    // these records.
    if (const auto warning = root_search_warning(solved.search, solved.design.d))
        dialogue.listing_then_console(warning_records(*warning));
    dialogue.listing_then_console(dimension_records(solved));
    // Warns when D/2 + Ds/2 + d >= 2F; e.g. D=10, Ds=2, d=0, F=3 gives 5+1+0=6 >= 6, so the
    // warning is written and the run carries on.
    if (const auto warning = rim_warning(solved.design))
        dialogue.listing_then_console(warning_records(*warning));
}

void machining_step(Dialogue &dialogue, const SolvedDesign &solved, DiameterSeries &series) {
    // The count comes from the series answer checked under the machining rule and is kept in the
    // caller's series.
    series.count = dialogue.series(" Enter diameter  start,stop,step ", series.start, series.stop,
                                   series.step, RowRule::Machining);
    dialogue.listing_then_console(machining_heading_records());
    machining_rows(solved, Series{series.start, series.stop, series.step},
                   [&](const MachiningRow &row) {
                       // Rows go to the console first and then the listing, the reverse of the
                       // heading above.
                       dialogue.console_then_listing(machining_row_records(row));
                   });
}

void profile_file_step(Dialogue &dialogue, Reflector reflector, const SolvedDesign &solved,
                       DiameterSeries &series) {
    // The file is named and opened before the points are asked.
    RecordFile file = dialogue.open_file(dialogue.file_name());
    read_points(dialogue, series, profile_file_points);
    profile_file_records(reflector, solved, series, into(file));
    // The flush hands on any records still gathered before the file closes at the end of the step.
    file.flush();
}

void object_file_step(Dialogue &dialogue, Reflector reflector, const SolvedDesign &solved,
                      DiameterSeries &series, std::int32_t &unit) {
    RecordFile file = dialogue.open_file(dialogue.file_name());
    // The unit menu comes before the header records are written, and the chosen code stays in
    // `unit` for later steps of the run.
    const LengthUnit length_unit = dialogue.unit_menu(unit);
    object_file_head_records(into(file));
    read_points(dialogue, series, object_file_points);
    object_file_body_records(reflector, solved, series, length_unit, into(file));
    file.flush();
}

void aperture_step(Dialogue &dialogue) {
    dialogue.listing_then_console(aperture_heading_records());
}

void feed_step(Dialogue &dialogue, const SolvedDesign &solved, AnalysisAnswers &answers,
               FeedEvaluation &feed) {
    // Twice theta0, divided by degree, is shown in the console prompt below.
    const float subtended = 2.0F * solved.design.theta0 / degree;
    dialogue.console("' Subreflector subtended angle: ',F8.3/' Enter beamwidth, level (dB) '$",
                     {subtended});
    dialogue.read({answers.beamwidth, answers.level});
    // Deliberate deviation: a beamwidth of 0 would make the exponent a division by zero;
    // it is refused and asked again.
    while (answers.beamwidth == 0.0F) {
        dialogue.console("' The beamwidth must not be zero.'");
        dialogue.prompt(" Enter beamwidth, level (dB) ");
        dialogue.read({answers.beamwidth, answers.level});
    }
    // The evaluation is stored in the caller's feed, which the U-space and angle-pattern steps
    // take as input.
    feed = evaluate_feed(solved, answers.beamwidth, answers.level);
    dialogue.listing(feed_line_records(feed));
    dialogue.listing_then_console(feed_loss_records(feed));
}

void u_space_step(Dialogue &dialogue, const SolvedDesign &solved, const FeedEvaluation &feed,
                  Series &u, float &reference_max) {
    // The row count from the series answer is not kept here.
    dialogue.series(" Enter U (sin(theta)*dia/wavel)  start,stop,step ", u.start, u.stop, u.step,
                    RowRule::Table);
    dialogue.console_then_listing(u_space_heading_records());
    u_space_rows(feed, solved, u, reference_max, [&](const PatternRow &row) {
        dialogue.listing_then_console(u_space_row_records(row));
    });
}

void angle_pattern_step(Dialogue &dialogue, const SolvedDesign &solved, const FeedEvaluation &feed,
                        AnalysisAnswers &answers, std::int32_t &unit) {
    dialogue.prompt(" Enter frequency (GHz) ");
    dialogue.read({answers.frequency});
    const LengthUnit length_unit = dialogue.unit_menu(unit);
    const AnglePatternHeader header =
        angle_pattern_header(solved, feed, answers.frequency, length_unit);
    dialogue.console_then_listing(
        angle_pattern_header_records(solved, length_unit, answers.frequency, header));

    Series &angle = answers.angle;
    dialogue.series(" Enter angle  start,stop,step ", angle.start, angle.stop, angle.step,
                    RowRule::Table);
    const bool normalized = dialogue.ask(" Normalized pattern? ");
    // The note about the missing diffraction is printed only for an unnormalized pattern, before
    // the heading.
    if (!normalized) dialogue.console_then_listing(without_diffraction_records());
    dialogue.console_then_listing(angle_pattern_heading_records());
    const std::int32_t left_out =
        angle_pattern_rows(solved, feed, header, angle, normalized, [&](const PatternRow &row) {
            dialogue.console_then_listing(angle_pattern_row_records(row));
        });
    // Deliberate deviation: an angle beyond 90 degrees has no value of the aperture
    // pattern (taken with sin|theta| it would repeat the forward pattern behind the dish);
    // its row is left out, and one line after the table says so.
    if (left_out > 0) dialogue.console_then_listing(backward_angles_records());
}

void loss_sweep_step(Dialogue &dialogue, const SolvedDesign &solved, AnalysisAnswers &answers) {
    // Deliberate deviation: a mode other than 1 or 2 has no meaning; it is refused and
    // asked again.
    for (;;) {
        dialogue.prompt(" Vary: 1 beamwidth, 2 beamwidth level ");
        dialogue.read({answers.sweep_mode});
        if (answers.sweep_mode == 1 || answers.sweep_mode == 2) break;
        dialogue.console("' Enter 1 or 2.'");
    }
    // Mode 1 varies the beamwidth with a fixed level; mode 2 varies the level with a fixed
    // beamwidth.
    const SweepMode mode = answers.sweep_mode == 1 ? SweepMode::Beamwidth : SweepMode::Level;
    const bool vary_beamwidth = mode == SweepMode::Beamwidth;
    dialogue.prompt(vary_beamwidth ? " Enter beamwdth level dB " : " Enter beamwidth ");
    // sweep_fixed holds the level in mode 1 and the beamwidth in mode 2.
    dialogue.read({answers.sweep_fixed});
    Series &sweep = answers.sweep;
    dialogue.series(vary_beamwidth ? " Enter feed beamwidth  start, stop, step "
                                   : " Enter beamwidth level dB  start, stop, step ",
                    sweep.start, sweep.stop, sweep.step, RowRule::Table);
    dialogue.listing_then_console(sweep_heading_records(mode, answers.sweep_fixed));
    sweep_rows(solved, mode, answers.sweep_fixed, sweep, [&](const SweepRow &row) {
        dialogue.listing_then_console(sweep_row_records(mode, row));
    });
}

} // namespace ringfocus
