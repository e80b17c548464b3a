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
#include "ringfocus/physics/po.hpp"

namespace ringfocus {
namespace {

// ---- the precision and budget choices of the search, in one place ---------------------

// Default bounds, as fractions of D and in degrees.
constexpr SearchRange default_sub_diameter_fraction{0.05, 0.25};
constexpr SearchRange default_focal_length_fraction{0.25, 0.6};
constexpr SearchRange default_feed_angle_deg{60.0, 200.0};
// A feed angle of a full turn has no subreflector rim.
constexpr double full_turn_deg = 360.0;

// Budgets (SearchBudget): GO's are its defaults. A PO analysis costs about as much as ten
// thousand GO evaluations at 100 wavelengths: a short global stage (the GO optimum is a
// start besides), two starts of the polish, which stops at changes below 1e-3 dB (PO's own
// ripple with the geometry is larger), and the trade-off's rows polished from the overall
// best and the previous row only.
constexpr SearchBudget po_search_budget{30, 0, 2, 40, 1e-3, po_tradeoff_rows};
// Local stage: the starts' least mutual distance in the unit cube (largest coordinate
// difference), BOBYQA's first step, its stopping tolerances.
constexpr double polish_start_separation = 0.1;
constexpr double polish_initial_step = 0.02;
constexpr double polish_x_tolerance = 1e-7; // unit-cube coordinates
// A rim level's miss counts as a shortfall of this many dB per unit (a length's as a
// fraction of D).
constexpr double level_shortfall_scale_db = 100.0;
// A rim level this close to its limit (dB) holds the optimum: a PO search stops at changes
// of 1e-3 dB of gain, and gets no closer to a limit of the level than a few hundredths.
constexpr double active_level_tolerance_db = 0.05;
// The PO analysis of a candidate: PO's own default sampling.
constexpr double po_sampling = 1.0;
// What the optimisers see for a rejected candidate: far below any buildable efficiency,
// falling with the shortfall (as a fraction of D) where there is one, so that a local
// method is drawn toward the buildable region; without one, below every shortfall.
constexpr double rejected_efficiency_db = -1000.0;
constexpr double shortfall_slope_db = 100.0;
constexpr double unmeasured_rejection_db = -2000.0;
// The variables by their request names, in the order (Ds, F, feed angle).
constexpr std::array<const char *, 3> variable_fields{"sub_diameter", "focal_length", "feed_angle"};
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
        return at({inside(sub_diameter, bounds_.sub_diameter),
                   inside(focal_length, bounds_.focal_length),
                   inside(feed_angle, bounds_.feed_angle_deg)});
    }

    // A candidate that may lie outside the bounds (the sensitivity's neighbours): counted,
    // never the best.
    const Candidate &outside(double sub_diameter, double focal_length, double feed_angle) {
        return at({static_cast<float>(sub_diameter), static_cast<float>(focal_length),
                   static_cast<float>(feed_angle)},
                  false);
    }

    // Higher objective; on a tie the smaller Ds, F, feed angle (so the choice does not
    // depend on the order of evaluation).
    static bool better(const Candidate &a, const Candidate &b) {
        const double va = objective_value(a);
        const double vb = objective_value(b);
        if (va != vb) return va > vb;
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

    const Candidate &at(const Key &key, bool may_be_best = true) {
        const auto found = seen_.find(key);
        if (found != seen_.end()) return found->second;
        Candidate c = (*evaluate_)(std::get<0>(key), std::get<1>(key), std::get<2>(key));
        if (c.verdict != CandidateVerdict::Buildable)
            ++rejected_.by_verdict[static_cast<std::size_t>(c.verdict)];
        else if (may_be_best && (!best_ || better(c, *best_)))
            best_ = c;
        return seen_.emplace(key, c).first->second;
    }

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
    const double value = buildable ? objective_value(c) : rejected_value(c);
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
                                      const SearchBudget &budget,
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
    if (global_evaluations > 0) {
        Objective recorded{&box, &ledger, &best, &visits};
        nlopt::opt global(nlopt::GN_DIRECT_L, n);
        global.set_lower_bounds(0.0);
        global.set_upper_bounds(1.0);
        global.set_max_objective(objective, &recorded);
        global.set_maxeval(global_evaluations);
        run(global, std::vector<double>(n, 0.5));
    }

    // Starts: the best visits (the least short of buildable where none is), each at least
    // the separation from those taken; then the hints.
    std::vector<std::size_t> order(visits.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return visits[a].value > visits[b].value;
    });
    std::vector<std::vector<double>> starts;
    for (const std::size_t i : order) {
        if (starts.size() == budget.polish_starts || visits[i].value <= unmeasured_rejection_db)
            break;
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
        local.set_ftol_abs(budget.polish_f_tolerance_db);
        local.set_maxeval(budget.polish_evaluations);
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
    case CandidateVerdict::ConicShortOfRim:
        return "conic_short_of_rim";
    case CandidateVerdict::OutsideConstraint:
        return "outside_constraint";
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
    case CandidateVerdict::ConicShortOfRim:
        return "subreflector conic short of its rim";
    case CandidateVerdict::OutsideConstraint:
        return "outside a constraint";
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

namespace {

// How far x lies outside [min, max] (0 inside).
double miss(double x, double min, double max) {
    return std::max({min - x, x - max, 0.0});
}

// The constrained quantities of a solved design.
struct Constrained {
    double length, depth, feed_position;
};

Constrained constrained(const SolvedDesign &solved) {
    return {solved.profile.highest, solved.design.depth, solved.design.vf};
}

double rim_level_of(const SolvedDesign &solved, const FeedEvaluation &feed) {
    const double half = static_cast<double>(solved.design.theta0) / 2.0;
    return -20.0 * static_cast<double>(feed.q) * std::log10(std::cos(half));
}

} // namespace

void apply_constraints(Candidate &c, const SolvedDesign &solved, const SearchConstraints &k) {
    if (c.verdict != CandidateVerdict::Buildable) return;
    const double D = solved.design.D;
    const Constrained q = constrained(solved);
    double shortfall = 0;
    const double unbounded = std::numeric_limits<double>::infinity();
    if (k.rim_level_db)
        shortfall += miss(c.rim_level_db, k.rim_level_db->min, k.rim_level_db->max) /
                     level_shortfall_scale_db;
    if (k.max_length) shortfall += miss(q.length, -unbounded, *k.max_length) / D;
    if (k.max_depth) shortfall += miss(q.depth, -unbounded, *k.max_depth) / D;
    if (k.feed_position)
        shortfall += miss(q.feed_position, k.feed_position->min, k.feed_position->max) / D;
    if (shortfall > 0.0) {
        c.verdict = CandidateVerdict::OutsideConstraint;
        c.shortfall = static_cast<float>(shortfall);
    }
}

std::vector<ActiveBound> active_constraints(const Candidate &c, const SolvedDesign &solved,
                                            const SearchConstraints &k) {
    std::vector<ActiveBound> active;
    const double D = solved.design.D;
    const Constrained q = constrained(solved);
    const auto range = [&](const char *field, double x, const SearchRange &r, double scale) {
        const double near = bound_tolerance * scale;
        if (std::fabs(x - r.min) <= near) active.push_back({field, false});
        if (std::fabs(x - r.max) <= near) active.push_back({field, true});
    };
    if (k.rim_level_db)
        range("rim_level", c.rim_level_db, *k.rim_level_db,
              active_level_tolerance_db / bound_tolerance);
    if (k.max_length && std::fabs(q.length - *k.max_length) <= bound_tolerance * D)
        active.push_back({"max_length", true});
    if (k.max_depth && std::fabs(q.depth - *k.max_depth) <= bound_tolerance * D)
        active.push_back({"max_depth", true});
    if (k.feed_position) range("feed_position", q.feed_position, *k.feed_position, D);
    return active;
}

DesignInput candidate_design(float diameter, const Candidate &c) {
    return {c.focal_length, diameter, c.sub_diameter, -c.feed_angle_deg};
}

Candidate evaluate_candidate(float diameter, float beamwidth, float level, float sub_diameter,
                             float focal_length, float feed_angle_deg,
                             const SearchConstraints &constraints) {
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
    if (c.verdict == CandidateVerdict::Buildable) c.rim_level_db = rim_level_of(solved, feed);
    apply_constraints(c, solved, constraints);
    return c;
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
    // Fractions of D narrow the bounds of Ds and F.
    const auto narrow = [&](SearchRange &r, const std::optional<SearchRange> &fraction,
                            const std::string &field, double exclusive_max) {
        if (!fraction) return;
        const SearchRange f = checked_range(fraction, {}, field, exclusive_max);
        r.min = std::max(r.min, f.min * D);
        r.max = std::min(r.max, f.max * D);
        if (r.min > r.max)
            throw InputError(field, number_text(f.min) + ":" + number_text(f.max) +
                                        " leaves no value within the other bounds");
    };
    narrow(b.sub_diameter, request.sub_fraction, "sub_fraction", 1.0);
    narrow(b.focal_length, request.focal_ratio, "focal_ratio", unbounded);
    const SearchConstraints &k = request.constraints;
    if (k.rim_level_db) (void)checked_range(k.rim_level_db, {}, "rim_level", unbounded);
    if (k.feed_position) (void)checked_range(k.feed_position, {}, "feed_position", unbounded);
    for (const auto &[limit, field] :
         {std::pair{k.max_length, "max_length"}, std::pair{k.max_depth, "max_depth"}})
        if (limit && !(*limit > 0.0 && std::isfinite(*limit)))
            throw InputError(field, "must be positive");

    if (request.objective == SearchObjective::PhysicalOptics && !request.frequency_ghz)
        throw InputError("objective", "po needs a frequency and a unit");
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

std::vector<std::string> bound_changes(const SearchRequest &request) {
    std::vector<std::string> changes;
    const SearchBounds b = resolve_bounds(request);
    // The bounds without the wavelength rule.
    SearchRequest plain = request;
    plain.frequency_ghz.reset();
    plain.min_sub_wavelengths.reset();
    plain.objective = SearchObjective::GeometricOptics;
    const double before = resolve_bounds(plain).sub_diameter.min;
    if (b.sub_diameter.min > before) {
        const double count = request.min_sub_wavelengths.value_or(default_min_sub_wavelengths);
        const bool given = request.sub_diameter || request.sub_fraction;
        changes.push_back(std::string(given ? "the given" : "the default") +
                          " lower bound of the subreflector diameter, " + number_text(before) +
                          ", was raised to " + number_text(b.sub_diameter.min) + ", " +
                          number_text(count) + " wavelengths");
    }
    return changes;
}

SearchBudget po_budget() {
    return po_search_budget;
}

double objective_value(const Candidate &candidate) {
    return candidate.gain_dbi ? *candidate.gain_dbi : static_cast<double>(candidate.efficiency);
}

SearchResult optimise_design(const SearchBounds &bounds, const CandidateEvaluator &evaluate,
                             const SearchBudget &budget,
                             const std::vector<std::array<double, 3>> &hints) {
    Ledger ledger(bounds, evaluate);
    SearchResult result;
    result.bounds = bounds;

    const auto overall = optimise_box(bounds, budget.global_evaluations_3d, budget, hints, ledger);

    // The trade-off: Ds held at each of the equally spaced values in turn, each row also
    // polished from the overall best's F and feed angle and from the previous row's.
    const SearchRange &ds = bounds.sub_diameter;
    const std::size_t rows = std::max<std::size_t>(budget.tradeoff_rows, 2);
    for (std::size_t i = 0; i < rows; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(rows - 1);
        SearchBounds row = bounds;
        const double sub_diameter = ds.min + t * (ds.max - ds.min);
        row.sub_diameter = {sub_diameter, sub_diameter};
        std::vector<std::array<double, 3>> row_hints;
        const auto hint = [&](const Candidate &c) {
            row_hints.push_back({sub_diameter, c.focal_length, c.feed_angle_deg});
        };
        if (overall) hint(*overall);
        if (!result.tradeoff.empty()) hint(result.tradeoff.back());
        if (const auto best =
                optimise_box(row, budget.global_evaluations_2d, budget, row_hints, ledger))
            result.tradeoff.push_back(*best);
    }

    // Objective against feed angle around the best so far, its Ds and F held.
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
    if (result.best) {
        const Candidate &best = *result.best;
        const std::array<double, 3> x{best.sub_diameter, best.focal_length, best.feed_angle_deg};
        const std::array<SearchRange, 3> ranges{bounds.sub_diameter, bounds.focal_length,
                                                bounds.feed_angle_deg};
        for (std::size_t v = 0; v < 3; ++v) {
            const SearchRange &r = ranges[v];
            if (!(r.max > r.min)) continue; // held fixed
            const double near = bound_tolerance * (r.max - r.min);
            if (x[v] - r.min <= near) result.active.push_back({variable_fields[v], false});
            if (r.max - x[v] <= near) result.active.push_back({variable_fields[v], true});
        }
        // The sensitivity's neighbours, evaluated after the best is settled.
        const double value = objective_value(best);
        for (std::size_t v = 0; v < 3; ++v) {
            const SearchRange &r = ranges[v];
            if (!(r.max > r.min)) continue;
            Sensitivity s{variable_fields[v], std::nullopt, std::nullopt};
            for (const double sign : {-1.0, 1.0}) {
                std::array<double, 3> y = x;
                y[v] *= 1.0 + sign * sensitivity_step;
                const Candidate &c = ledger.outside(y[0], y[1], y[2]);
                if (c.verdict != CandidateVerdict::Buildable) continue;
                (sign < 0 ? s.loss_down_db : s.loss_up_db) = value - objective_value(c);
            }
            result.sensitivity.push_back(s);
        }
    }
    result.evaluations = ledger.evaluations();
    result.rejected = ledger.rejected();
    return result;
}

Candidate evaluate_candidate_po(float diameter, float beamwidth, float level, float sub_diameter,
                                float focal_length, float feed_angle_deg, float frequency_ghz,
                                LengthUnit unit, unsigned threads,
                                const SearchConstraints &constraints) {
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
    if (c.verdict == CandidateVerdict::Buildable) c.rim_level_db = rim_level_of(solved, feed);
    apply_constraints(c, solved, constraints);
    if (c.verdict != CandidateVerdict::Buildable) return c;
    // As physical_optics analyses the design: the cosine-power feed of the evaluation, the
    // wavelength of the frequency in the unit.
    const double wavelength = physics::wavelength_in_unit(frequency_ghz, unit);
    physics::ReflectorSystem system;
    try {
        system =
            physics::ring_focus_system(solved.design, physics::FeedPattern::cosine_power(feed.q));
    } catch (const std::domain_error &) {
        c.verdict = CandidateVerdict::ConicShortOfRim;
        return c;
    }
    c.gain_dbi = physics::on_axis_gain_dbi(system, wavelength, po_sampling, threads);
    return c;
}

SearchResult search_design(const SearchRequest &request) {
    const SearchBounds bounds = resolve_bounds(request);
    const auto go = [&request](double ds, double f, double angle) {
        return evaluate_candidate(request.diameter, request.beamwidth, request.level,
                                  static_cast<float>(ds), static_cast<float>(f),
                                  static_cast<float>(angle), request.constraints);
    };
    SearchResult result;
    if (request.objective == SearchObjective::GeometricOptics) {
        result = optimise_design(bounds, go);
    } else {
        const auto po = [&request](double ds, double f, double angle) {
            return evaluate_candidate_po(request.diameter, request.beamwidth, request.level,
                                         static_cast<float>(ds), static_cast<float>(f),
                                         static_cast<float>(angle), *request.frequency_ghz,
                                         request.unit, request.threads, request.constraints);
        };
        const SearchResult go_result = optimise_design(bounds, go);
        std::vector<std::array<double, 3>> hints;
        std::optional<Candidate> go_optimum;
        if (go_result.best) {
            const Candidate &g = *go_result.best;
            go_optimum = po(g.sub_diameter, g.focal_length, g.feed_angle_deg);
            hints.push_back({g.sub_diameter, g.focal_length, g.feed_angle_deg});
        }
        result = optimise_design(bounds, po, po_budget(), hints);
        result.go_optimum = go_optimum;
    }
    result.warnings = bound_changes(request);
    if (result.best) {
        const SolvedDesign solved = solve_design(candidate_design(request.diameter, *result.best));
        for (const ActiveBound &a : active_constraints(*result.best, solved, request.constraints))
            result.active.push_back(a);
    }
    return result;
}

} // namespace ringfocus
