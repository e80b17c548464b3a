// Physical-optics (PO) analysis of a reflector antenna made of bodies of revolution, and of
// the program's ring-focus designs in particular.
//
// Model. A feed on the axis (physics/feed_pattern.hpp) illuminates the first reflector (the
// subreflector of a dual-reflector design, or the only reflector); PO currents 2 n^ x H on
// its lit side radiate, with the full free-space Green's function, onto the main reflector;
// PO currents there from that field; the far field is the sum of the main reflector's
// currents, the subreflector's currents and the feed itself, so spillover past both
// reflectors shows in the pattern. Left out: the feed's direct field on the main
// reflector, the main reflector's field blocked or scattered again by the subreflector,
// the blockage by the feed, and edge currents beyond PO.
//
// Reported quantities.
// - gain_dbi: 4 pi times the boresight co-polar intensity over the power the feed radiates;
//   directivity_dbi: the same over the power integrated over the far-field sphere (the two
//   differ by PO's imbalance, about 1 % for a 10-wavelength subreflector).
// - efficiency (dB, the first five add up to aperture_db; gain_dbi is the ideal directivity
//   (pi D / wavelength)^2 of the full circular aperture plus aperture_db):
//   spillover_sub_db   the feed's power on the first reflector over the feed's power;
//   spillover_main_db  the power arriving on the main reflector over the power on the
//                      subreflector (0 for a single reflector);
//   taper_db           |integral |a_x| dA|^2 / (pi (D/2)^2 integral |a_x|^2 dA) of the main
//                      reflector's aperture field a (its currents' transverse part over
//                      |n_z|, projected on the aperture plane; the central hole is dark);
//   cross_polar_db     integral |a_x|^2 over integral (|a_x|^2 + |a_y|^2);
//   diffraction_db     the remainder: phase errors, diffraction, and the difference between
//                      the aperture field's power and the power arriving on the main
//                      reflector.
// - planes: co- and cross-polar gain (Ludwig's third definition, x polarisation) in dBi at
//   the angles of the series, in each plane phi; a negative angle lies in the plane's other
//   half (phi + 180). A field of zero shows as zero_field_dbi (-300).
//
// Everything in double precision. Lengths in the design's unit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/read_offs.hpp"
#include "ringfocus/analysis/series.hpp"
#include "ringfocus/analysis/solve.hpp"
#include "ringfocus/common/units.hpp"
#include "ringfocus/geometry/design.hpp"
#include "ringfocus/physics/fields.hpp"

namespace ringfocus::physics {

// The gain shown for a field of zero, dBi.
inline constexpr double zero_field_dbi = -300.0;

// Settings of an analysis. The analysis throws InputError (fields frequency_ghz, sampling,
// unit, angle_deg, planes_deg) for a frequency or a sampling factor that is not a positive finite
// number, a unit code outside 1 to 4, an angle of the series or a plane that is not finite, a
// series of more than max_rows angles, or a sampling too fine for the limits below; a series with a
// step that is not positive, or a stop below its start, gives no rows.
struct PoSettings {
    double frequency_ghz = 0;
    LengthUnit unit = LengthUnit::Metre;                           // of the design's lengths
    double angle_start = -180, angle_stop = 180, angle_step = 0.1; // degrees
    // Pattern angles in degrees, in the order given: when not empty, these replace the
    // series above (each finite, at most max_rows of them).
    std::vector<double> angles_deg;
    std::vector<double> planes_deg{0, 45, 90};
    // Multiplies every sampling density: panels per wavelength along the curves (2 at 1),
    // azimuthal nodes of the near field, far-field panels of the power integral.
    double sampling = 1;
    unsigned threads = 2; // 0 counts as 1
};

struct PoEfficiency {
    double spillover_sub_db = 0, spillover_main_db = 0, taper_db = 0, cross_polar_db = 0,
           diffraction_db = 0, aperture_db = 0;
};

// One angle of the GO pattern: the angle in degrees as the GO pattern takes it (the pattern
// angle in single precision) and the gain in dBi (single-precision values of the program's
// angle pattern, directivity added; not finite where that pattern is not, as -inf at an
// exact null, and NaN beyond 90 degrees from the axis, outside the forward half-space the
// aperture radiates into).
struct GoPatternRow {
    double angle_deg = 0, db = 0;
};

// The GO figures of the same design and feed. The GO pattern is a body of revolution's
// pattern without cross-polarisation: one row per pattern angle, the same for every plane,
// in the order of the planes' rows.
struct GoValues {
    double spillover_db = 0, taper_db = 0, directivity_db = 0;
    std::vector<GoPatternRow> pattern;
    // Rows beyond 90 degrees from the axis, where the GO pattern has no value (db NaN).
    std::int32_t backward_rows = 0;
};

struct PoPatternRow {
    double angle_deg = 0, co_db = 0, cross_db = 0;
};

struct PoPlane {
    double phi_deg = 0;
    std::vector<PoPatternRow> rows;
};

struct PoSolution;

// The read-offs of a plane (read_offs.hpp, angles in degrees): its co-polar pattern, and
// the peak of its cross-polar pattern, rows at zero_field_dbi holding no field. Levels
// relative to the co-polar gain on the axis.
[[nodiscard]] PatternReadOffs plane_read_offs(const PoPlane &plane);

struct PoResult {
    double wavelength = 0; // in the design's unit
    double directivity_dbi = 0, gain_dbi = 0;
    PoEfficiency efficiency;
    GoValues go; // zero unless the analysis of a design filled them
    std::vector<PoPlane> planes;
    double radiated_over_feed_power = 0; // far-field power over the feed's power
    // The solved currents, for further far fields (analyse_system fills it).
    std::shared_ptr<const PoSolution> currents;
    // physical_optics of a design: the measured table's and the power balance's warnings
    // (measured_table_warning, power_balance_warning) when there are any.
    std::vector<std::string> warnings;
};

// A measured feed table that stops short of 180 degrees is taken to radiate nothing beyond
// its last angle. Warned of when that last row lies less than this far below the table's
// peak (dB), where the power cut off could matter:
inline constexpr double measured_table_cut_db = 30.0;
std::optional<std::string> measured_table_warning(const std::vector<FeedTableRow> &rows);

// PO conserves power only approximately on a small subreflector, and gain_dbi and
// directivity_dbi then differ by the imbalance. A warning naming the subreflector's size in
// wavelengths when radiated_over_feed_power departs from 1 by more than this:
inline constexpr double power_balance_tolerance = 0.01;
std::optional<std::string> power_balance_warning(double radiated_over_feed_power,
                                                 double sub_wavelengths);

// An antenna of bodies of revolution: the feed, an optional subreflector, the main
// reflector, and the diameter of the aperture whose ideal directivity the efficiency
// refers to.
struct ReflectorSystem {
    Feed feed;
    std::optional<GeneratingCurve> sub;
    GeneratingCurve main;
    double aperture_diameter = 0;
};

// The currents of a solved system, kept for far fields.
struct PoSolution {
    double k = 0;
    Feed feed;
    std::optional<SurfaceCurrents> sub;
    SurfaceCurrents main;
    double feed_power = 0, first_intercepted = 0, main_intercepted = 0;
};

// Number of panels per wavelength along a curve at sampling 1.
inline constexpr double panels_per_wavelength = 2.0;

// Most source-observer node pairs of the subreflector's near field on the main reflector
// (besides max_panels_per_curve for each curve). The design of F 10, D 30, Ds 3 has 8.7e6
// pairs with its subreflector 100 wavelengths across, a couple of minutes on one core; the
// near field's work grows with the pairs times the subreflector's size in wavelengths, so
// this limit, about 300 wavelengths, keeps the longest analysis within an hour or so.
inline constexpr double max_near_field_pairs = 1e8;

// Samples the curves, puts PO currents on the first reflector from the feed's field and,
// with a subreflector, on the main reflector from the subreflector's near field; records
// the feed's power and the powers arriving on both reflectors. Throws InputError
// when the sampling exceeds max_panels_per_curve or max_near_field_pairs, or when the feed
// radiates no power (or an infinite one).
PoSolution solve_currents(const ReflectorSystem &system, double wavelength, double sampling,
                          unsigned threads);

// The gain on the axis alone, gain_dbi of analyse_system to the last bit, computing only
// what it needs: the currents from the magnetic part of the subreflector's near field and
// the field on the axis; no power integral, no pattern, about half the work of a pattern of
// few angles. Throws as solve_currents does, and std::invalid_argument for a wavelength or
// sampling that is not a positive finite number.
double on_axis_gain_dbi(const ReflectorSystem &system, double wavelength, double sampling,
                        unsigned threads);

// Total far field (feed, subreflector, main reflector) at the polar angle theta (radians).
FarField total_far_field(const PoSolution &solution, double theta);

// The whole analysis at one wavelength (settings' frequency and unit are not used; a
// wavelength that is not a positive finite number throws InputError("wavelength")).
PoResult analyse_system(const ReflectorSystem &system, double wavelength,
                        const PoSettings &settings);

// Sets the pattern angles to the rows of a START:STOP:STEP series, counted as every pattern
// table counts them (row_count, RowRule::Table): from its start by its step, no rows for a
// series that makes none; InputError("angles") for one of more than max_rows rows. Every
// face forms its angles here, so that the command line and the Python module analyse the
// same angles.
void set_pattern_angles(PoSettings &settings, const Series &series);

// Wavelength in the length unit; throws InputError("unit") for a value that is none of the
// four units, InputError("frequency_ghz") for a frequency that is not positive.
double wavelength_in_unit(double frequency_ghz, LengthUnit unit);

// The ring-focus design as bodies of revolution, in antenna coordinates: z on the axis,
// z = 0 at the main reflector's inner edge (the plane the design's heights start from).
// Main reflector rho from Ds/2 to D/2 on the paraboloid whose focus ring has radius
// d + Ds/2; subreflector the conic with foci at the feed (0, vf) and the focus point of the
// same half-plane, through |P - feed| - |P - focus| = 2a (the design's signed 2a), from the
// axis out to rho = Ds/2. The feed radiates toward +z. Throws InputError("design") when that
// conic does not reach the rim on one branch (a design whose axis-offset search failed
// can give such a conic), and for a design that is no antenna: a quantity used here not
// finite, F or Ds not positive, or D not larger than Ds.
ReflectorSystem ring_focus_system(const Design &design, FeedPattern pattern);

// A paraboloid of focal length F and diameter D fed from its focus (feed toward -z).
ReflectorSystem focus_fed_paraboloid(double focal_length, double diameter, FeedPattern pattern);

// The feed of an analysis: the cosine-power model of the beamwidth (degrees) and level
// (dB), and optionally a measured pattern that replaces it for PO (GO keeps the model).
struct FeedChoice {
    float beamwidth = 0, level = 0;
    std::optional<std::vector<FeedTableRow>> measured;
};

// PO of a solved design with the GO values of the same design and feed beside it (the
// feed evaluation's spillover and taper, the angle pattern's directivity, and the angle
// pattern in dBi at the pattern angles, each angle rounded to single precision). Throws as
// wavelength_in_unit, analyse_system and ring_focus_system do, and InputError("beamwidth")
// when the feed's beamwidth and level give no cosine power (FeedPattern::cosine_power).
// Every input of an analysis is checked here, once, for every face.
PoResult physical_optics(const SolvedDesign &solved, const FeedChoice &feed,
                         const PoSettings &settings);

} // namespace ringfocus::physics
