// The program's question sequence.
#include "dialogue/session.hpp"

#include <memory>

#include "dialogue/dialogue.hpp"
#include "dialogue/state.hpp"
#include "dialogue/steps.hpp"

namespace ringfocus {
namespace {

// One design, from its f/D answer to the loss-sweep question.
void design_step(Dialogue &dialogue, RunState &s) {
    read_fd(dialogue, s.fd);
    s.solved = solve_design(DesignInput{s.F, s.D, s.Ds, s.fd});
    // The stored answer is replaced by the effective f/D, so a null f/D answer in the next design
    // reuses that value.
    s.fd = s.solved.design.fd; // the stored answer is the effective f/D
    design_reports(dialogue, s.solved);

    // Each export question is asked once per design, in this fixed order, and each is answered
    // independently of the others.
    if (dialogue.ask(" Output subreflector machining dimensions? "))
        machining_step(dialogue, s.solved, s.series);
    if (dialogue.ask(" Ticra output of subreflector? "))
        profile_file_step(dialogue, Reflector::Sub, s.solved, s.series);
    if (dialogue.ask(" CHAMP subreflector spline w/ variable Z? "))
        object_file_step(dialogue, Reflector::Sub, s.solved, s.series, s.unit);
    if (dialogue.ask(" Ticra output of main reflector? "))
        profile_file_step(dialogue, Reflector::Main, s.solved, s.series);
    if (dialogue.ask(" CHAMP main reflector spline w/ variable Z? "))
        object_file_step(dialogue, Reflector::Main, s.solved, s.series, s.unit);

    aperture_step(dialogue);
    while (dialogue.ask(" Aperture distribution with feed? ")) {
        // Each new feed evaluation resets reference_max, so the U-space tables that follow start
        // over with this feed.
        feed_step(dialogue, s.solved, s.answers, s.feed);
        s.reference_max = -5000.0F;
        while (dialogue.ask(" U-space pattern? "))
            u_space_step(dialogue, s.solved, s.feed, s.answers.u, s.reference_max);
        while (dialogue.ask(" Find pattern? "))
            angle_pattern_step(dialogue, s.solved, s.feed, s.answers, s.unit);
    }
    if (dialogue.ask(" Illumination losses as function of feed beamwidth? "))
        loss_sweep_step(dialogue, s.solved, s.answers);
}

// A focal length of zero or less ends the loop. A subreflector diameter of zero or less breaks
// back to the focal-length question. Any other answer runs one more design with the same F and D.
void main_loop(Dialogue &dialogue, RunState &s) {
    for (;;) {
        dialogue.console("' Displaced axis double offset Cassegrain dimensions'"
                         "/' Enter main reflector focal length (0 terminates) '$");
        dialogue.read({s.F});
        if (s.F <= 0.0F) return;
        dialogue.prompt(" Enter parabola diameter ");
        dialogue.read({s.D});
        for (;;) {
            dialogue.prompt(" Enter subreflector diameter (.LE. 0 new f/D) ");
            dialogue.read({s.Ds});
            if (s.Ds <= 0.0F) break;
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
        // The listing file is named and opened before any design question, so every report can go
        // to it.
        state->listing_name = dialogue.file_name();
        dialogue.open_listing(state->listing_name);
        main_loop(dialogue, *state);
        dialogue.console("'Stop - Program terminated.'");
        dialogue.finish_console();
        return 0;
    } catch (const RunAbort &abort) {
        // finish_console can itself throw. The inner catch swallows that, so the abort that ended
        // the run is the one reported.
        try {
            dialogue.finish_console();
        } catch (const RunAbort &) {
            // The console failed too (or was what failed): the first fault is reported.
        }
        diagnostics << "ringfocus: " << abort.what() << '\n';
        diagnostics.flush();
        // An abort returns 1 once the console is finished and the diagnostic is flushed; the
        // normal end returns 0.
        return 1;
    }
}

} // namespace ringfocus
