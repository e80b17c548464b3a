/*
 * Drives a whole run: it reads the listing file name, opens that file, then loops over designs
 * until the focal length answer is zero or negative. Any RunAbort becomes a message on diagnostics
 * and exit status 1. A focal length and main diameter stay in place while subreflector diameters
 * are entered; a positive one runs one design step, and one at or below zero returns to a new
 * focal length. RunState carries the answers, the ray array and the design's tables across steps,
 * so later questions in a step see what earlier ones set.
 */
#include "app/run.hpp"

#include <memory>

#include "analysis/analysis.hpp"
#include "app/state.hpp"
#include "dialogue/dialogue.hpp"
#include "export/export.hpp"
#include "geometry/report.hpp"

namespace ringfocus {
namespace {

// Reads a nonzero f/D answer: zero makes no design.
void read_fd(Dialogue &dialogue, float &fd) {
    for (;;) {
        dialogue.prompt(" Enter effective f/D (or -feed subtended angle) ");
        dialogue.read({fd});
        // Only zero is refused; a negative answer is taken, as the prompt allows.
        if (fd != 0.0F) return;
        dialogue.console("' The f/D must not be zero.'");
    }
}

// One design, from its f/D answer to the loss-sweep question.
void design_step(Dialogue &dialogue, RunState &s) {
    read_fd(dialogue, s.fd);
    convert_fd(s.fd, s.theta0);
    // With theta0 in place, the ray array passed to solve_axis_offset holds this design's D, Ds, F
    // and angle in entries 1 to 4, the first three set by main_loop.
    s.ray[4] = s.theta0;

    RootSearch how = RootSearch::Converged;
    const float d = solve_axis_offset(s.ray, how);
    listing_banner(dialogue, s.F, s.Ds, s.D, s.theta0);
    root_search_warning(dialogue, how, d);
    s.design = design_equations(s.F, s.D, s.Ds, s.fd, d);
    s.profile = tabulate_profile(s.design);
    dimension_report(dialogue, s.design, s.profile.highest);
    rim_warning(dialogue, s.design);

    if (dialogue.ask(" Output subreflector machining dimensions? "))
        machining_table(dialogue, s.profile, s.series);
    if (dialogue.ask(" Ticra output of subreflector? "))
        profile_file(dialogue, Reflector::Sub, s.design, s.profile, s.series);
    if (dialogue.ask(" CHAMP subreflector spline w/ variable Z? "))
        object_file(dialogue, Reflector::Sub, s.design, s.profile, s.series, s.unit);
    if (dialogue.ask(" Ticra output of main reflector? "))
        profile_file(dialogue, Reflector::Main, s.design, s.profile, s.series);
    if (dialogue.ask(" CHAMP main reflector spline w/ variable Z? "))
        object_file(dialogue, Reflector::Main, s.design, s.profile, s.series, s.unit);

    // The aperture table is filled once per design, before any feed evaluation, whose amplitude
    // and taper are computed from it.
    aperture_distribution(dialogue, s.design, s.analysis);
    while (dialogue.ask(" Aperture distribution with feed? ")) {
        feed_evaluation(dialogue, s.design, s.analysis);
        // The reset follows each feed evaluation, so U-space tables share one reference maximum
        // only while they use the same feed. Since -5000 lies below any magnitude, the first
        // table's largest value replaces it.
        s.analysis.reference_max = -5000.0F;
        while (dialogue.ask(" U-space pattern? ")) u_space_table(dialogue, s.design, s.analysis);
        while (dialogue.ask(" Find pattern? ")) {
            angle_pattern(dialogue, s.design, s.analysis, s.unit);
        }
    }
    if (dialogue.ask(" Illumination losses as function of feed beamwidth? ")) {
        loss_sweep(dialogue, s.design, s.analysis);
    }
}

void main_loop(Dialogue &dialogue, RunState &s) {
    for (;;) {
        dialogue.console("' Displaced axis double offset Cassegrain dimensions'"
                         "/' Enter main reflector focal length (0 terminates) '$");
        dialogue.read({s.F});
        // An answer of zero, or a negative one, ends the run normally.
        if (s.F <= 0.0F) return;
        s.ray[3] = s.F;
        dialogue.prompt(" Enter parabola diameter ");
        dialogue.read({s.D});
        s.ray[1] = s.D;
        for (;;) {
            dialogue.prompt(" Enter subreflector diameter (.LE. 0 new f/D) ");
            dialogue.read({s.Ds});
            if (s.Ds <= 0.0F) break;
            s.ray[2] = s.Ds;
            design_step(dialogue, s);
        }
    }
}

} // namespace

int run(std::istream &answers, std::ostream &console, std::ostream &diagnostics, FileSystem &files,
        bool echo_answers) {
    // The run's tables are large; they live on the heap, owned here for the whole run.
    const auto state = std::make_unique<RunState>();
    Dialogue dialogue(answers, console, echo_answers, files);
    try {
        // The file name is read inside the try, so a failure to read or open it is reported like
        // any later fault.
        state->listing_name = dialogue.file_name();
        dialogue.open_listing(state->listing_name);
        main_loop(dialogue, *state);
        dialogue.console("'Stop - Program terminated.'");
        dialogue.finish_console();
        return 0;
    } catch (const RunAbort &abort) {
        // A failing console must not hide the fault that ended the run.
        try {
            dialogue.finish_console();
        } catch (const RunAbort &) {
            // The console failed too (or was what failed): the first fault is reported.
        }
        diagnostics << "ringfocus: " << abort.what() << '\n';
        diagnostics.flush();
        return 1;
    }
}

} // namespace ringfocus
