#include "ringfocus/search/design_search.hpp"

#include <nlopt.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numeric>
#include <tuple>

#include "ringfocus/analysis/requests.hpp"
#include "ringfocus/common/units.hpp"

namespace ringfocus {
namespace {

// ---- the precision and budget choices of the search, in one place ---------------------

// Default bounds, as fractions of D and in degrees.
constexpr SearchRange default_sub_diameter_fraction{0.05, 0.25};
constexpr SearchRange default_focal_length_fraction{0.25, 0.6};
constexpr SearchRange default_feed_angle_deg{60.0, 200.0};
// A feed angle of a full turn has no subreflector rim.
constexpr double full_turn_deg = 360.0;

// Global stage: DIRECT-L evaluations for the full three-variable box, and for the
// two-variable box of each trade-off row.
constexpr int global_evaluations_3d = 900;
constexpr int global_evaluations_2d = 150;
// Local stage: starts polished, their least mutual distance in the unit cube (largest
// coordinate difference), BOBYQA's first step, its stopping tolerances and budget.
constexpr std::size_t polish_starts = 3;
constexpr double polish_start_separation = 0.1;
constexpr double polish_initial_step = 0.02;
constexpr double polish_x_tolerance = 1e-7; // unit-cube coordinates
constexpr double polish_f_tolerance = 1e-6; // dB
constexpr int polish_evaluations = 200;
// What the optimisers see for a rejected candidate: far below any buildable efficiency,
// falling with the shortfall (as a fraction of D) where there is one, so that a local
// method is drawn toward the buildable region; without one, below every shortfall.
constexpr double rejected_efficiency_db = -1000.0;
constexpr double shortfall_slope_db = 100.0;
constexpr double unmeasured_rejection_db = -2000.0;
// Feed-angle sweep around the best: rows best + k step, |k| <= half_rows, inside the bounds.
constexpr double sweep_step_deg = 2.5;
constexpr int sweep_half_rows = 10;

// ---- evaluation with a memory --------------------------------------------------------

// Evaluates each distinct single-precision candidate once, counts them and their
// rejections, and keeps the best buildable one.
class Ledger {
  public:
    Ledger(const SearchBounds &bounds, const CandidateEvaluator &evaluate)
        : bounds_(bounds), evaluate_(&evaluate) {}

    const Candidate &operator()(double sub_diameter, double focal_length, double feed_angle) {
        const Key key{inside(sub_diameter, bounds_.sub_diameter),
                      inside(focal_length, bounds_.focal_length),
                      inside(feed_angle, bounds_.feed_angle_deg)};
        const auto found = seen_.find(key);
        if (found != seen_.end()) return found->second;
        Candidate c = (*evaluate_)(std::get<0>(key), std::get<1>(key), std::get<2>(key));
        if (c.verdict != CandidateVerdict::Buildable)
            ++rejected_.by_verdict[static_cast<std::size_t>(c.verdict)];
        else if (!best_ || better(c, *best_))
            best_ = c;
        return seen_.emplace(key, c).first->second;
    }

    // Higher efficiency; on a tie the smaller Ds, F, feed angle (so the choice does not
    // depend on the order of evaluation).
    static bool better(const Candidate &a, const Candidate &b) {
        if (a.efficiency != b.efficiency) return a.efficiency > b.efficiency;
        return std::tie(a.sub_diameter, a.focal_length, a.feed_angle_deg) <
               std::tie(b.sub_diameter, b.focal_length, b.feed_angle_deg);
    }

    [[nodiscard]] const std::optional<Candidate> &best() const { return best_; }
    [[nodiscard]] std::int64_t evaluations() const {
        return static_cast<std::int64_t>(seen_.size());
    }
    [[nodiscard]] const RejectionCounts &rejected() const { return rejected_; }

  private:
    using Key = std::tuple<float, float, float>;

    // The nearest single-precision value, moved by one step inward where rounding took it
    // outside the range (a fixed value that no float represents keeps the float below it).
    static float inside(double x, const SearchRange &r) {
        float f = static_cast<float>(std::clamp(x, r.min, r.max));
        if (static_cast<double>(f) < r.min)
            f = std::nextafter(f, std::numeric_limits<float>::max());
        if (static_cast<double>(f) > r.max)
            f = std::nextafter(f, -std::numeric_limits<float>::max());
        return f;
    }

    SearchBounds bounds_;
    const CandidateEvaluator *evaluate_;
    std::map<Key, Candidate> seen_;
    std::optional<Candidate> best_;
    RejectionCounts rejected_;
};

// ---- one optimisation over the free variables of a box -------------------------------

// The box with its fixed variables: a point of the unit cube of the free variables maps to
// (Ds, F, feed angle).
class Box {
  public:
    explicit Box(const SearchBounds &bounds)
        : ranges_{bounds.sub_diameter, bounds.focal_length, bounds.feed_angle_deg} {
        for (std::size_t i = 0; i < ranges_.size(); ++i) {
            if (ranges_[i].max > ranges_[i].min) free_.push_back(i);
        }
    }
    [[nodiscard]] std::size_t dimension() const { return free_.size(); }
    [[nodiscard]] std::array<double, 3> point(const std::vector<double> &unit) const {
        std::array<double, 3> x{ranges_[0].min, ranges_[1].min, ranges_[2].min};
        for (std::size_t k = 0; k < free_.size(); ++k) {
            const SearchRange &r = ranges_[free_[k]];
            x[free_[k]] = r.min + std::clamp(unit[k], 0.0, 1.0) * (r.max - r.min);
        }
        return x;
    }
    // The unit-cube point of (Ds, F, feed angle), clamped into the box.
    [[nodiscard]] std::vector<double> unit(const std::array<double, 3> &x) const {
        std::vector<double> u(free_.size());
        for (std::size_t k = 0; k < free_.size(); ++k) {
            const SearchRange &r = ranges_[free_[k]];
            u[k] = std::clamp((x[free_[k]] - r.min) / (r.max - r.min), 0.0, 1.0);
        }
        return u;
    }

  private:
    std::array<SearchRange, 3> ranges_;
    std::vector<std::size_t> free_;
};

struct Visit {
    std::vector<double> unit;
    double value; // what the optimiser saw
};

// What one optimisation sees: the box, the shared ledger, the best buildable candidate of
// this optimisation, and optionally every visit.
struct Objective {
    const Box *box;
    Ledger *ledger;
    std::optional<Candidate> *best;
    std::vector<Visit> *visits; // null: not recorded
};

double rejected_value(const Candidate &c) {
    if (!(c.shortfall > 0.0F)) return unmeasured_rejection_db;
    const double value = rejected_efficiency_db - shortfall_slope_db * c.shortfall;
    return std::max(value, unmeasured_rejection_db + 1.0);
}

double objective(unsigned n, const double *u, double *gradient, void *data) {
    (void)gradient; // derivative-free methods only
    const auto &o = *static_cast<const Objective *>(data);
    std::vector<double> unit(u, u + n);
    const std::array<double, 3> x = o.box->point(unit);
    const Candidate &c = (*o.ledger)(x[0], x[1], x[2]);
    const bool buildable = c.verdict == CandidateVerdict::Buildable;
    if (buildable && (!*o.best || Ledger::better(c, **o.best))) *o.best = c;
    const double value = buildable ? static_cast<double>(c.efficiency) : rejected_value(c);
    if (o.visits != nullptr) o.visits->push_back({std::move(unit), value});
    return value;
}

// Runs one NLopt method to its stopping rule; the ledger keeps whatever it found. An
// optimiser that stops on round-off or a limit has still evaluated what it evaluated.
void run(nlopt::opt &opt, std::vector<double> start) {
    double value = 0;
    try {
        opt.optimize(start, value);
    } catch (const nlopt::roundoff_limited &) {
    }
}

// Largest coordinate difference of two unit-cube points.
double separation(const std::vector<double> &a, const std::vector<double> &b) {
    double s = 0;
    for (std::size_t k = 0; k < a.size(); ++k) s = std::max(s, std::fabs(a[k] - b[k]));
    return s;
}

// DIRECT-L over the box, then BOBYQA from the best few mutually distant points it visited
// and from the hints (points of (Ds, F, feed angle) known to be good nearby). Gives the best
// buildable candidate found in the box.
std::optional<Candidate> optimise_box(const SearchBounds &bounds, int global_evaluations,
                                      const std::vector<std::array<double, 3>> &hints,
                                      Ledger &ledger) {
    const Box box(bounds);
    const auto n = static_cast<unsigned>(box.dimension());
    std::optional<Candidate> best;
    if (n == 0) {
        const Candidate &c =
            ledger(bounds.sub_diameter.min, bounds.focal_length.min, bounds.feed_angle_deg.min);
        if (c.verdict == CandidateVerdict::Buildable) best = c;
        return best;
    }
    std::vector<Visit> visits;
    Objective recorded{&box, &ledger, &best, &visits};
    nlopt::opt global(nlopt::GN_DIRECT_L, n);
    global.set_lower_bounds(0.0);
    global.set_upper_bounds(1.0);
    global.set_max_objective(objective, &recorded);
    global.set_maxeval(global_evaluations);
    run(global, std::vector<double>(n, 0.5));

    // Starts: the best visits (the least short of buildable where none is), each at least
    // the separation from those taken; then the hints.
    std::vector<std::size_t> order(visits.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return visits[a].value > visits[b].value;
    });
    std::vector<std::vector<double>> starts;
    for (const std::size_t i : order) {
        if (starts.size() == polish_starts || visits[i].value <= unmeasured_rejection_db) break;
        const bool distant = std::all_of(starts.begin(), starts.end(), [&](const auto &s) {
            return separation(s, visits[i].unit) >= polish_start_separation;
        });
        if (distant) starts.push_back(visits[i].unit);
    }
    for (const auto &hint : hints) starts.push_back(box.unit(hint));

    Objective plain{&box, &ledger, &best, nullptr};
    for (const auto &start : starts) {
        nlopt::opt local(nlopt::LN_BOBYQA, n);
        local.set_lower_bounds(0.0);
        local.set_upper_bounds(1.0);
        local.set_max_objective(objective, &plain);
        local.set_initial_step(polish_initial_step);
        local.set_xtol_abs(polish_x_tolerance);
        local.set_ftol_abs(polish_f_tolerance);
        local.set_maxeval(polish_evaluations);
        run(local, start);
    }
    return best;
}

std::string number_text(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

// A range given or its default: finite, 0 < MIN <= MAX < exclusive_max.
SearchRange checked_range(const std::optional<SearchRange> &given, const SearchRange &fallback,
                          const std::string &field, double exclusive_max) {
    const SearchRange r = given.value_or(fallback);
    if (!(std::isfinite(r.min) && std::isfinite(r.max)))
        throw InputError(field, "must have finite MIN and MAX");
    if (!(r.min > 0.0)) throw InputError(field, "must have a positive MIN");
    if (r.min > r.max) throw InputError(field, "has MIN greater than MAX");
    if (!(r.max < exclusive_max))
        throw InputError(field, "must have MAX below " + number_text(exclusive_max));
    return r;
}

SearchRange scaled(const SearchRange &fraction, double D) {
    return {fraction.min * D, fraction.max * D};
}

} // namespace

std::int64_t RejectionCounts::total() const {
    return std::accumulate(by_verdict.begin(), by_verdict.end(), std::int64_t{0});
}

std::string_view verdict_key(CandidateVerdict verdict) {
    switch (verdict) {
    case CandidateVerdict::Buildable:
        return "buildable";
    case CandidateVerdict::AxisOffsetNotBracketed:
        return "axis_offset_not_bracketed";
    case CandidateVerdict::AxisOffsetNotConverged:
        return "axis_offset_not_converged";
    case CandidateVerdict::RimBeyondFocalPlane:
        return "rim_beyond_focal_plane";
    case CandidateVerdict::NotFinite:
        return "not_finite";
    case CandidateVerdict::FeedOutside:
        return "feed_outside";
    }
    return "";
}

std::string_view verdict_text(CandidateVerdict verdict) {
    switch (verdict) {
    case CandidateVerdict::Buildable:
        return "buildable";
    case CandidateVerdict::AxisOffsetNotBracketed:
        return "axis offset not bracketed";
    case CandidateVerdict::AxisOffsetNotConverged:
        return "axis offset not converged";
    case CandidateVerdict::RimBeyondFocalPlane:
        return "main reflector rim at or beyond its focal plane";
    case CandidateVerdict::NotFinite:
        return "a dimension or loss not finite";
    case CandidateVerdict::FeedOutside:
        return "feed not between main vertex and subreflector";
    }
    return "";
}

Judgement judge_candidate(const SolvedDesign &solved, const FeedEvaluation &feed) {
    const Design &g = solved.design;
    if (solved.search == RootSearch::NotBracketed)
        return {CandidateVerdict::AxisOffsetNotBracketed, 0};
    if (solved.search == RootSearch::NotConverged)
        return {CandidateVerdict::AxisOffsetNotConverged, 0};
    if (solved.rim_beyond_focal_plane) {
        const float rim = (g.D / 2.0F + g.Ds / 2.0F) + g.d;
        return {CandidateVerdict::RimBeyondFocalPlane, (rim - 2.0F * g.F) / g.D};
    }
    const std::array<float, 12> values{g.d,
                                       g.fd,
                                       g.theta0,
                                       g.vf,
                                       g.fs,
                                       g.depth,
                                       g.tau,
                                       g.c2,
                                       g.e,
                                       solved.profile.highest,
                                       feed.spillover,
                                       feed.taper};
    const auto finite = [](float v) { return std::isfinite(v); };
    if (!std::all_of(values.begin(), values.end(), finite)) return {CandidateVerdict::NotFinite, 0};
    // The feed sits vf above the main vertex on the axis, the subreflector's vertex fs
    // above the feed.
    if (!(g.vf > 0.0F && g.fs > 0.0F)) {
        const float below = std::max(-g.vf, 0.0F);
        const float above = std::max(-g.fs, 0.0F);
        return {CandidateVerdict::FeedOutside, (below + above) / g.D};
    }
    return {CandidateVerdict::Buildable, 0};
}

DesignInput candidate_design(float diameter, const Candidate &c) {
    return {c.focal_length, diameter, c.sub_diameter, -c.feed_angle_deg};
}

Candidate evaluate_candidate(float diameter, float beamwidth, float level, float sub_diameter,
                             float focal_length, float feed_angle_deg) {
    Candidate c;
    c.sub_diameter = sub_diameter;
    c.focal_length = focal_length;
    c.feed_angle_deg = feed_angle_deg;
    const SolvedDesign solved = solve_design(candidate_design(diameter, c));
    const FeedEvaluation feed = evaluate_feed(solved, beamwidth, level);
    c.spillover = feed.spillover;
    c.taper = feed.taper;
    c.efficiency = feed.spillover + feed.taper;
    const Judgement judged = judge_candidate(solved, feed);
    c.verdict = judged.verdict;
    c.shortfall = judged.shortfall;
    return c;
}

SearchResult search_design(const SearchRequest &request) {
    const SearchBounds bounds = resolve_bounds(request);
    return optimise_design(bounds, [&request](double ds, double f, double angle) {
        return evaluate_candidate(request.diameter, request.beamwidth, request.level,
                                  static_cast<float>(ds), static_cast<float>(f),
                                  static_cast<float>(angle));
    });
}

SearchBounds resolve_bounds(const SearchRequest &request) {
    const double D = request.diameter;
    const double unbounded = std::numeric_limits<double>::infinity();
    if (!(D > 0.0 && std::isfinite(D))) throw InputError("diameter", "must be positive");
    if (!std::isfinite(request.beamwidth)) throw InputError("beamwidth", "must be finite");
    check_beamwidth(request.beamwidth);
    if (!std::isfinite(request.level)) throw InputError("level", "must be finite");
    SearchBounds b;
    b.sub_diameter = checked_range(request.sub_diameter, scaled(default_sub_diameter_fraction, D),
                                   "sub_diameter", unbounded);
    b.focal_length = checked_range(request.focal_length, scaled(default_focal_length_fraction, D),
                                   "focal_length", unbounded);
    b.feed_angle_deg =
        checked_range(request.feed_angle_deg, default_feed_angle_deg, "feed_angle", full_turn_deg);

    if (request.min_sub_wavelengths && !request.frequency_ghz)
        throw InputError("min_sub_wavelengths", "needs a frequency");
    if (!request.frequency_ghz) return b;
    const float frequency = *request.frequency_ghz;
    if (!(frequency > 0.0F && std::isfinite(frequency)))
        throw InputError("frequency_ghz", "must be positive");
    if (!valid_unit_code(static_cast<std::int32_t>(request.unit)))
        throw InputError("unit", "must be one of in, ft, mm, m");
    const double count = request.min_sub_wavelengths.value_or(default_min_sub_wavelengths);
    if (!(count >= 0.0 && std::isfinite(count)))
        throw InputError("min_sub_wavelengths", "must not be negative");
    // The wavelength in the design's unit, as a pattern of the program computes it.
    const double lowest = count * static_cast<double>(wavelength(frequency, request.unit));
    if (lowest > b.sub_diameter.max)
        throw InputError("min_sub_wavelengths", number_text(count) + " wavelengths (" +
                                                    number_text(lowest) +
                                                    ") exceed the largest subreflector diameter " +
                                                    number_text(b.sub_diameter.max));
    b.sub_diameter.min = std::max(b.sub_diameter.min, lowest);
    return b;
}

SearchResult optimise_design(const SearchBounds &bounds, const CandidateEvaluator &evaluate) {
    Ledger ledger(bounds, evaluate);
    SearchResult result;
    result.bounds = bounds;

    const auto overall = optimise_box(bounds, global_evaluations_3d, {}, ledger);

    // The trade-off: Ds held at each of the equally spaced values in turn, each row also
    // polished from the overall best's F and feed angle and from the previous row's.
    const SearchRange &ds = bounds.sub_diameter;
    for (std::size_t i = 0; i < tradeoff_rows; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(tradeoff_rows - 1);
        SearchBounds row = bounds;
        const double sub_diameter = ds.min + t * (ds.max - ds.min);
        row.sub_diameter = {sub_diameter, sub_diameter};
        std::vector<std::array<double, 3>> hints;
        const auto hint = [&](const Candidate &c) {
            hints.push_back({sub_diameter, c.focal_length, c.feed_angle_deg});
        };
        if (overall) hint(*overall);
        if (!result.tradeoff.empty()) hint(result.tradeoff.back());
        if (const auto best = optimise_box(row, global_evaluations_2d, hints, ledger))
            result.tradeoff.push_back(*best);
    }

    // Efficiency against feed angle around the best so far, its Ds and F held.
    if (const auto centre = ledger.best()) {
        const SearchRange &angles = bounds.feed_angle_deg;
        for (int k = -sweep_half_rows; k <= sweep_half_rows; ++k) {
            const double angle = static_cast<double>(centre->feed_angle_deg) + k * sweep_step_deg;
            if (angle < angles.min || angle > angles.max) continue;
            const Candidate &c = ledger(centre->sub_diameter, centre->focal_length, angle);
            if (c.verdict == CandidateVerdict::Buildable) result.feed_angle_sweep.push_back(c);
        }
    }

    result.best = ledger.best();
    result.evaluations = ledger.evaluations();
    result.rejected = ledger.rejected();
    return result;
}

} // namespace ringfocus
