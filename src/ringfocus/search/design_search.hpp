// Design search: the ring-focus geometry of highest aperture efficiency for a given main
// diameter and feed, over bounds of the subreflector diameter Ds, the focal length F and the
// feed's full subtended angle.
//
// Method: a deterministic global stage, DIRECT-L (Gablonsky and Kelley's locally biased
// DIviding RECTangles, from NLopt) over the bounds scaled to the unit cube, then a local
// polish by BOBYQA (Powell's bound-constrained quadratic models, from NLopt) from the best
// few mutually distant points the global stage found. Both methods are deterministic, so
// the same arguments give the same result.
//
// Every candidate is evaluated exactly as a feed evaluation of the program evaluates it:
// the search moves in double, each candidate is rounded to single precision, solved with
// the f/D answer minus the feed angle, and its feed evaluated at the beamwidth and level;
// its efficiency is the single-precision sum spillover + taper (dB). A design printed by
// the search therefore reproduces digit for digit when solved and evaluated again.
//
// Only buildable candidates count: the axis-offset search converged, the main reflector's
// rim lies inside its focal plane, every dimension and loss is finite, and the feed lies
// strictly between the main reflector's vertex and the subreflector (0 < vf and 0 < fs).
// The others are rejected and counted by reason.
//
// Beside the best design the search gives the trade-off: the best efficiency for each of
// 21 equally spaced Ds across the bounds (F and feed angle optimised for each), and the
// efficiency against feed angle around the best (its Ds and F held).
//
// Objectives. Geometric optics (GO) maximises the efficiency above. GO has no diffraction,
// so a smaller subreflector always looks better to it; physical optics (PO) maximises the
// gain on the axis instead (physics/po.hpp: the feed's power in, both spillovers, taper,
// diffraction and cross-polarisation out), each buildable candidate analysed at the
// request's frequency with the cosine-power feed of its feed evaluation, exactly as the po
// subcommand analyses the same design, so the gain printed reproduces to the last bit. A PO
// search first runs the GO search (cheap), analyses the GO optimum, and starts its own
// local polish from it as well as from a short global stage; its budgets (below, in the
// source) are about a tenth of GO's, and its trade-off has fewer rows (po_tradeoff_rows).
//
// Where the optimum lies. A variable whose value at the best is within bound_tolerance of
// its range's width from a bound is named active at that bound. The sensitivity is what
// the objective loses when one free variable is moved by +-5 % of its value, the others
// held (bounds ignored; none where that neighbour is not buildable).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/solve.hpp"
#include "ringfocus/common/error.hpp"
#include "ringfocus/common/units.hpp"

namespace ringfocus {

// A closed interval; min == max holds the variable fixed.
struct SearchRange {
    double min = 0;
    double max = 0;
};

// The box the search explores.
struct SearchBounds {
    SearchRange sub_diameter;
    SearchRange focal_length;
    SearchRange feed_angle_deg; // full subtended angle, degrees
};

// What a caller asks for. Unset bounds take their defaults: Ds from 0.05 D to 0.25 D,
// F from 0.25 D to 0.6 D, feed angle from 60 to 200 degrees. With a frequency, the lower
// bound of Ds is raised to min_sub_wavelengths wavelengths (default 5) in the length unit
// of the dimensions: geometric optics ignores
// diffraction, so a subreflector of a few wavelengths would otherwise look best.
// The limits engineers set besides the box, each optional. A buildable candidate outside
// one is rejected (verdict OutsideConstraint) with its shortfall, so that the optimisers
// are drawn back inside.
struct SearchConstraints {
    // The feed's level at the subreflector's rim, dB below the feed's peak (positive): the
    // edge taper of the cosine-power feed, -20 q log10(cos(theta0 / 2)).
    std::optional<SearchRange> rim_level_db;
    std::optional<double> max_length;         // main vertex plane to the subreflector's top
    std::optional<double> max_depth;          // the main reflector's depth
    std::optional<SearchRange> feed_position; // main vertex plane to the feed (phase centre)
};

// What the search maximises.
enum class SearchObjective {
    GeometricOptics, // spillover + taper, dB
    PhysicalOptics,  // gain on the axis, dBi (needs the frequency)
};

struct SearchRequest {
    float diameter = 0;  // D
    float beamwidth = 0; // feed beamwidth, degrees (not 0)
    float level = 0;     // dB at which the beamwidth is taken
    std::optional<SearchRange> sub_diameter;
    std::optional<SearchRange> focal_length;
    std::optional<SearchRange> feed_angle_deg;
    std::optional<float> frequency_ghz;
    LengthUnit unit = LengthUnit::Inch;
    std::optional<double> min_sub_wavelengths;
    // Ds as a fraction of D, and F over D: these narrow the bounds of Ds and F.
    std::optional<SearchRange> sub_fraction;
    std::optional<SearchRange> focal_ratio;
    SearchConstraints constraints;
    SearchObjective objective = SearchObjective::GeometricOptics;
    unsigned threads = 2; // of each PO analysis (0 counts as 1)
};

inline constexpr double default_min_sub_wavelengths = 5.0;

// The bounds of a request with its defaults and the wavelength rule applied. Throws
// InputError (fields diameter, beamwidth, level, sub_diameter, focal_length, feed_angle,
// frequency_ghz, unit, min_sub_wavelengths, sub_fraction, focal_ratio, rim_level,
// feed_position, max_length, max_depth, objective) for a diameter that is not positive, a
// beamwidth of 0, a range with MIN > MAX or MIN not positive (or a feed angle of 360 degrees
// or more), a frequency that is not positive, a unit code outside 1 to 4, a negative
// wavelength count, a raised lower bound of Ds above its upper bound, a fraction or
// constraint that leaves no value, and the PO objective without a frequency.
SearchBounds resolve_bounds(const SearchRequest &request);

// What resolve_bounds changed of the request's bounds, one sentence each for people (the
// lower bound of Ds raised to the least number of wavelengths, whether typed or default).
std::vector<std::string> bound_changes(const SearchRequest &request);

// Why a candidate counts or not, in the order the checks are made.
enum class CandidateVerdict {
    Buildable,
    AxisOffsetNotBracketed,
    AxisOffsetNotConverged,
    RimBeyondFocalPlane,
    NotFinite,
    FeedOutside,
    ConicShortOfRim,   // PO only: the subreflector's conic does not reach its rim
    OutsideConstraint, // buildable, but outside a SearchConstraints limit
};
inline constexpr std::size_t candidate_verdicts = 8;

// snake_case key of a verdict (JSON, CSV) and its text for people.
std::string_view verdict_key(CandidateVerdict verdict);
std::string_view verdict_text(CandidateVerdict verdict);

// The verdict on a solved design, and for a rim or feed rejection how far the design misses
// being buildable, as a fraction of D (the search steers by it): rim minus 2F, or how far
// the feed lies below the main vertex plus how far above the subreflector.
struct Judgement {
    CandidateVerdict verdict = CandidateVerdict::Buildable;
    float shortfall = 0;
};

// Judges a solved design and its feed evaluation.
Judgement judge_candidate(const SolvedDesign &solved, const FeedEvaluation &feed);

// One evaluated candidate: the single-precision values that were solved and evaluated.
struct Candidate {
    CandidateVerdict verdict = CandidateVerdict::Buildable;
    float sub_diameter = 0;
    float focal_length = 0;
    float feed_angle_deg = 0;
    float spillover = 0;  // dB
    float taper = 0;      // dB
    float efficiency = 0; // spillover + taper, dB
    float shortfall = 0;  // of a rejected candidate, as judged
    // PO gain on the axis, dBi, of a buildable candidate of a PO search.
    std::optional<double> gain_dbi;
    // The feed's level at the subreflector's rim, dB below its peak (see SearchConstraints).
    double rim_level_db = 0;
};

// Judges a buildable candidate against the constraints: the verdict stays Buildable inside
// them, else becomes OutsideConstraint with the sum of the misses as its shortfall (lengths
// as a fraction of D, levels in dB over 100).
void apply_constraints(Candidate &candidate, const SolvedDesign &solved,
                       const SearchConstraints &constraints);

// What the search maximises of a candidate: its PO gain where it has one, else its GO
// efficiency.
double objective_value(const Candidate &candidate);

// Evaluates the candidate nearest to (Ds, F, feed angle) in single precision.
using CandidateEvaluator =
    std::function<Candidate(double sub_diameter, double focal_length, double feed_angle_deg)>;

struct RejectionCounts {
    std::array<std::int64_t, candidate_verdicts> by_verdict{}; // Buildable's entry stays 0
    [[nodiscard]] std::int64_t total() const;
    [[nodiscard]] std::int64_t of(CandidateVerdict verdict) const {
        return by_verdict[static_cast<std::size_t>(verdict)];
    }
};

inline constexpr std::size_t tradeoff_rows = 21;
inline constexpr std::size_t po_tradeoff_rows = 6;
// A variable this close to a bound (as a fraction of its range's width) is at the bound.
inline constexpr double bound_tolerance = 1e-3;
// The relative move of the sensitivity.
inline constexpr double sensitivity_step = 0.05;

// A bound holding the optimum: the variable by its request name (sub_diameter,
// focal_length, feed_angle) and which end.
struct ActiveBound {
    std::string field;
    bool upper = false;
};

// The constraints held at their limit by a candidate (lengths within bound_tolerance of D,
// the rim level within 0.05 dB): their request names (rim_level, max_length, max_depth,
// feed_position) and whether it is the upper limit.
std::vector<ActiveBound> active_constraints(const Candidate &candidate, const SolvedDesign &solved,
                                            const SearchConstraints &constraints);

// What the objective loses (dB, positive when the neighbour is worse) when one variable is
// moved down or up by sensitivity_step of its value; none where that neighbour is not
// buildable or lies outside a constraint.
struct Sensitivity {
    std::string field;
    std::optional<double> loss_down_db, loss_up_db;
};

struct SearchResult {
    SearchBounds bounds;             // as searched
    std::optional<Candidate> best;   // empty when no candidate was buildable
    std::vector<Candidate> tradeoff; // best per Ds, ascending Ds; a Ds without any buildable
                                     // candidate has no row
    std::vector<Candidate> feed_angle_sweep; // the best's Ds and F, ascending feed angle
    std::int64_t evaluations = 0;            // distinct candidates evaluated
    RejectionCounts rejected;                // of those
    std::vector<ActiveBound> active;         // at the best, in the order of the variables
    std::vector<Sensitivity> sensitivity;    // of the best, each free variable
    // A PO search: the GO search's optimum with its PO gain.
    std::optional<Candidate> go_optimum;
    std::vector<std::string> warnings; // bound_changes of the request
};

// How much an optimisation may evaluate.
struct SearchBudget {
    int global_evaluations_3d = 900;     // DIRECT-L, the whole box
    int global_evaluations_2d = 150;     // DIRECT-L, each trade-off row (0: polish from hints only)
    std::size_t polish_starts = 3;       // BOBYQA starts from the global stage's best points
    int polish_evaluations = 200;        // BOBYQA, each start
    double polish_f_tolerance_db = 1e-6; // BOBYQA stops on a smaller change of the objective
    std::size_t tradeoff_rows = ringfocus::tradeoff_rows;
};
// A PO search's budget.
SearchBudget po_budget();

// The search over given bounds with any evaluator (each distinct single-precision
// candidate is evaluated once), optionally with points of (Ds, F, feed angle) known to be
// good from which the local stage starts too. Bounds are taken as valid.
SearchResult optimise_design(const SearchBounds &bounds, const CandidateEvaluator &evaluate,
                             const SearchBudget &budget = {},
                             const std::vector<std::array<double, 3>> &hints = {});

// One candidate through the feed path and, when buildable, its PO gain on the axis at the
// frequency (GHz) in the unit: the design analysed as the po subcommand analyses it with the
// beamwidth and level.
Candidate evaluate_candidate_po(float diameter, float beamwidth, float level, float sub_diameter,
                                float focal_length, float feed_angle_deg, float frequency_ghz,
                                LengthUnit unit, unsigned threads,
                                const SearchConstraints &constraints = {});

// The design of a candidate: its F, D, Ds and the f/D answer minus its feed angle, as the
// feed subcommand answers a --feed-angle.
DesignInput candidate_design(float diameter, const Candidate &candidate);

// One candidate through the feed path: solve_design of its design, evaluate_feed at the
// beamwidth and level, judged.
Candidate evaluate_candidate(float diameter, float beamwidth, float level, float sub_diameter,
                             float focal_length, float feed_angle_deg,
                             const SearchConstraints &constraints = {});

// The search of a request: its bounds (resolve_bounds, which may throw InputError), every
// candidate through evaluate_candidate.
SearchResult search_design(const SearchRequest &request);

} // namespace ringfocus
