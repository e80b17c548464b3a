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
};

inline constexpr double default_min_sub_wavelengths = 5.0;

// The bounds of a request with its defaults and the wavelength rule applied. Throws
// InputError (fields diameter, beamwidth, level, sub_diameter, focal_length, feed_angle,
// frequency_ghz, unit, min_sub_wavelengths) for a diameter that is not positive, a beamwidth of 0,
// a range with MIN > MAX or MIN not positive (or a feed angle of 360 degrees or more), a frequency
// that is not positive, a unit code outside 1 to 4, a negative wavelength count, and a raised lower
// bound of Ds above its upper bound.
SearchBounds resolve_bounds(const SearchRequest &request);

// Why a candidate counts or not, in the order the checks are made.
enum class CandidateVerdict {
    Buildable,
    AxisOffsetNotBracketed,
    AxisOffsetNotConverged,
    RimBeyondFocalPlane,
    NotFinite,
    FeedOutside,
};
inline constexpr std::size_t candidate_verdicts = 6;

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
};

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

struct SearchResult {
    SearchBounds bounds;             // as searched
    std::optional<Candidate> best;   // empty when no candidate was buildable
    std::vector<Candidate> tradeoff; // best per Ds, ascending Ds; a Ds without any buildable
                                     // candidate has no row
    std::vector<Candidate> feed_angle_sweep; // the best's Ds and F, ascending feed angle
    std::int64_t evaluations = 0;            // distinct candidates evaluated
    RejectionCounts rejected;                // of those
};

// The search over given bounds with any evaluator (each distinct single-precision
// candidate is evaluated once). Bounds are taken as valid.
SearchResult optimise_design(const SearchBounds &bounds, const CandidateEvaluator &evaluate);

// The design of a candidate: its F, D, Ds and the f/D answer minus its feed angle, as the
// feed subcommand answers a --feed-angle.
DesignInput candidate_design(float diameter, const Candidate &candidate);

// One candidate through the feed path: solve_design of its design, evaluate_feed at the
// beamwidth and level, judged.
Candidate evaluate_candidate(float diameter, float beamwidth, float level, float sub_diameter,
                             float focal_length, float feed_angle_deg);

// The search of a request: its bounds (resolve_bounds, which may throw InputError), every
// candidate through evaluate_candidate.
SearchResult search_design(const SearchRequest &request);

} // namespace ringfocus
