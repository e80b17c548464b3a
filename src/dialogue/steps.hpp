// The dialogue's steps: each asks its questions, calls the library for the values and
// writes the records of its report to the console and the listing file, in the order the
// run has always written them. The session (dialogue/session.cpp) calls them in the
// program's question sequence.
#pragma once

#include <cstdint>

#include "ringfocus/analysis/feed.hpp"
#include "dialogue/dialogue.hpp"
#include "dialogue/state.hpp"
#include "ringfocus/export/export.hpp"
#include "ringfocus/analysis/solve.hpp"

namespace ringfocus {

// " Enter effective f/D (or -feed subtended angle) " until the answer is not zero.
void read_fd(Dialogue &dialogue, float &fd);

// The listing banner, a root-search warning, the dimension report and a rim warning.
void design_reports(Dialogue &dialogue, const SolvedDesign &solved);

// After a yes to " Output subreflector machining dimensions? ".
void machining_step(Dialogue &dialogue, const SolvedDesign &solved, DiameterSeries &series);

// After a yes to " Ticra output of subreflector? " or " Ticra output of main reflector? ".
void profile_file_step(Dialogue &dialogue, Reflector reflector, const SolvedDesign &solved,
                       DiameterSeries &series);
// After a yes to one of the " CHAMP ... spline w/ variable Z? " questions; `unit` is the
// run's one length unit code.
void object_file_step(Dialogue &dialogue, Reflector reflector, const SolvedDesign &solved,
                      DiameterSeries &series, std::int32_t &unit);

// The heading of the analysis, once per design without a question.
void aperture_step(Dialogue &dialogue);
// After a yes to " Aperture distribution with feed? ".
void feed_step(Dialogue &dialogue, const SolvedDesign &solved, AnalysisAnswers &answers,
               FeedEvaluation &feed);
// After a yes to " U-space pattern? ".
void u_space_step(Dialogue &dialogue, const SolvedDesign &solved, const FeedEvaluation &feed,
                  Series &u, float &reference_max);
// After a yes to " Find pattern? "; `unit` is the run's one length unit code.
void angle_pattern_step(Dialogue &dialogue, const SolvedDesign &solved, const FeedEvaluation &feed,
                        AnalysisAnswers &answers, std::int32_t &unit);
// After a yes to " Illumination losses as function of feed beamwidth? ".
void loss_sweep_step(Dialogue &dialogue, const SolvedDesign &solved, AnalysisAnswers &answers);

} // namespace ringfocus
