"""Every number of the module against the program's own listing for the same inputs.

Each case of the table (support.CASES) runs through the built program as a scripted
session; the module's values, rendered with the listing's layouts, must give the
listing's fields character for character, and its files must be the program's files
byte for byte.
"""

import warnings

import numpy as np
import pytest

import ringfocus
import support
from support import CASES, case_id, field_f

pytestmark = pytest.mark.parametrize("case", CASES, ids=case_id)


@pytest.fixture(scope="module")
def runs(tmp_path_factory):
    """The program's runs of each case, made once: (normalised pattern run, gain pattern run,
    level sweep run)."""
    cache = {}

    def get(case):
        if case.name not in cache:
            base = tmp_path_factory.mktemp(case.name)
            cache[case.name] = (
                support.run_session(support.session_answers(case, normalized=True), base / "n"),
                support.run_session(support.session_answers(case, normalized=False), base / "g"),
                support.run_session(support.level_sweep_answers(case), base / "s"),
            )
        return cache[case.name]

    return get


def quietly(call, *args, **kwargs):
    """The call's result; its DesignWarnings are tested elsewhere."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ringfocus.DesignWarning)
        return call(*args, **kwargs)


def solve(case):
    args, kwargs = case.design_args()
    return quietly(ringfocus.design, *args, **kwargs)


@pytest.fixture(autouse=True)
def computable(request, case):
    """Neither the module nor the command line computes on a design whose main rim lies at or
    beyond its focal plane: only its report is compared (test_range_edges.py has the
    refusals)."""
    if request.node.originalname in ('test_dimension_report', 'test_warnings_are_the_programs'):
        return
    if any("rim at or beyond its focal plane" in w for w in solve(case).warnings):
        pytest.skip("the design's edge angle reaches 90 degrees")


def feed_of(case):
    return quietly(solve(case).feed, float(case.beamwidth), float(case.level))


def series(triple):
    return ringfocus.series(*(float(v) for v in triple))


# The dimension report: label, the design's attribute, field width and decimals.
REPORT = [
    ("Main reflector focal length", "focal_length", 9, 4),
    ("Subreflector diameter:     ", "sub_diameter", 9, 4),
    ("Main diameter:             ", "diameter", 9, 4),
    ("Feed half subtended angle: ", "feed_half_angle_deg", 9, 2),
    ("Axis offset d:             ", "axis_offset", 9, 5),
    ("Effective f/D:             ", "effective_fd", 9, 5),
    ("Main Vertex to feed:       ", "main_vertex_to_feed", 9, 4),
    ("Feed to subreflect.:       ", "feed_to_subreflector", 9, 4),
    ("Main reflector depth:      ", "main_reflector_depth", 9, 4),
    ("Vertex to subr. Top:       ", "vertex_to_subreflector_top", 9, 4),
    ("Axis tilt:                 ", "axis_tilt_deg", 9, 2),
    ("Ellipse 2*C:               ", "ellipse_2c", 9, 3),
    ("Eccentricity:              ", "eccentricity", 9, 5),
]


def test_dimension_report(case, runs):
    listing = runs(case)[0].listing
    design = solve(case)
    listed = {attr: support.labelled(listing, label) for label, attr, _, _ in REPORT}
    rendered = {attr: field_f(getattr(design, attr), w, d) for _, attr, w, d in REPORT}
    assert rendered == listed


def test_warnings_are_the_programs(case, runs):
    listing = runs(case)[0].listing
    args, kwargs = case.design_args()
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        design = ringfocus.design(*args, **kwargs)
    listed = [line[1:] for line in listing if line.startswith(" Warning:")]
    assert design.warnings == listed
    issued = [str(w.message) for w in caught if w.category is ringfocus.DesignWarning]
    assert [w for w in issued if w.startswith("Warning:")] == listed


def test_machining_table(case, runs):
    listing = runs(case)[0].listing
    rows = support.rows_after(listing, "   Diameter   Depth   Rad. of Curvature", (10, 9, 17))
    table = solve(case).machining(*(float(v) for v in case.machining))
    assert {k: v.dtype for k, v in table.items()} == {
        "diameter": np.float32, "depth": np.float32, "radius_of_curvature": np.float32}
    rendered = [[field_f(x, 10, 3), field_f(y, 9, 3), field_f(r, 17, 3)]
                for x, y, r in zip(table["diameter"], table["depth"],
                                   table["radius_of_curvature"])]
    assert rendered == rows


def test_feed_losses(case, runs):
    listing = runs(case)[0].listing
    feed = feed_of(case)
    assert field_f(feed.spillover_db, 8, 3) == support.labelled(listing, "Spillover Loss dB = ")
    assert field_f(feed.taper_db, 8, 3) == support.labelled(listing, "Amplitude Taper   = ")


def test_u_space_pattern(case, runs):
    listing = runs(case)[0].listing
    rows = support.rows_after(listing, " Sin(Theta)*dia/wavel  Amplitude dB", (16, 16))
    feed = feed_of(case)
    u = series(case.u)
    amplitude = quietly(feed.u_pattern, u)
    assert amplitude.dtype == np.float32 and amplitude.shape == u.shape
    assert [[field_f(x, 16, 4), field_f(a, 16, 3)] for x, a in zip(u, amplitude)] == rows


@pytest.mark.parametrize("gain", [False, True], ids=["normalized", "gain"])
def test_angle_pattern(case, runs, gain):
    listing = runs(case)[1 if gain else 0].listing
    rows = support.rows_after(listing, " Pattern Angle  Amplitude dB", (12, 13))
    feed = feed_of(case)
    angles = series(case.angle)
    result = quietly(feed.angle_pattern, angles, float(case.frequency), unit=case.unit, gain=gain)
    directivity = feed.gain_dbi(float(case.frequency), unit=case.unit)
    amplitude = result[0] if gain else result
    if gain:
        np.testing.assert_equal(result[1], directivity)
    assert amplitude.dtype == np.float32 and amplitude.shape == angles.shape
    assert [[field_f(x, 12, 4), field_f(a, 13, 2)] for x, a in zip(angles, amplitude)] == rows
    assert field_f(directivity, 9, 2) + " dB without diffraction loss" == support.labelled(
        listing, "Directivity:         ")


@pytest.mark.parametrize("vary", ["beamwidth", "level"])
def test_loss_sweep(case, runs, vary):
    if vary == "beamwidth":
        listing = runs(case)[0].listing
        heading = " Beamwidth  Spillover  Taper Loss   Total"
        values = series(case.sweep_beamwidths)
        table = quietly(solve(case).sweep, beamwidth=values, level=float(case.level))
        varied = table["beamwidth_deg"]
    else:
        listing = runs(case)[2].listing
        heading = " Edge Taper Spillover  Taper Loss   Total"
        values = series(case.sweep_levels)
        table = quietly(solve(case).sweep, beamwidth=float(case.beamwidth), level=values)
        varied = table["level_db"]
    rows = support.rows_after(listing, heading, (8, 11, 12, 10))
    assert all(column.shape == values.shape and column.dtype == np.float32
               for column in table.values())
    rendered = [[field_f(v, 8, 2), field_f(s, 11, 3), field_f(t, 12, 3), field_f(x, 10, 3)]
                for v, s, t, x in zip(varied, table["spillover_db"], table["taper_db"],
                                      table["total_db"])]
    assert rendered == rows


@pytest.mark.parametrize("which", ["sub", "main"])
def test_export_files(case, runs, which, tmp_path):
    files = runs(case)[0].files
    design = solve(case)
    start, stop, points = (float(case.profile_points[0]), float(case.profile_points[1]),
                           int(case.profile_points[2]))
    design.write_profile(tmp_path / "p", which=which, start=start, stop=stop, points=points)
    design.write_object(tmp_path / "o", which=which, start=start, stop=stop, points=points,
                        unit=case.unit)
    assert (tmp_path / "p").read_bytes() == files[support.PROFILE_FILES[which]]
    assert (tmp_path / "o").read_bytes() == files[support.OBJECT_FILES[which]]
