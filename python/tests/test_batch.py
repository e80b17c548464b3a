"""Every number of the module against the batch command line's JSON for the same inputs.

The JSON holds each value as the shortest decimal that reads back as the same
single-precision value (null where it is not finite), so the module's float32 values must
equal it exactly. Skipped when the built program has no batch command line.
"""

import json
import subprocess
import warnings

import numpy as np
import pytest

import ringfocus
import support
from support import CASES, case_id


def has_batch_command_line():
    try:
        result = subprocess.run([str(support.PROGRAM), "design", "--help"], capture_output=True,
                                text=True, stdin=subprocess.DEVNULL, timeout=60)
    except OSError:
        return False
    return result.returncode == 0 and "--focal-length" in result.stdout


pytestmark = [
    pytest.mark.skipif(not has_batch_command_line(),
                       reason="the built program has no batch command line"),
    pytest.mark.parametrize("case", CASES, ids=case_id),
]


def quietly(call, *args, **kwargs):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ringfocus.DesignWarning)
        return call(*args, **kwargs)


def batch(case, command, *flags):
    design_flags = ["--focal-length", case.focal_length, "--diameter", case.diameter,
                    "--sub-diameter", case.sub_diameter]
    design_flags += ["--fd", case.fd] if case.fd is not None else ["--feed-angle", case.feed_angle]
    result = subprocess.run([str(support.PROGRAM), command, *design_flags, *flags, "--format",
                             "json"], capture_output=True, text=True, stdin=subprocess.DEVNULL,
                            timeout=120)
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


def feed_flags(case):
    return ["--beamwidth=" + case.beamwidth, "--level=" + case.level]


def as_float32(values):
    """JSON numbers as float32; null (not finite) as NaN."""
    return np.array([np.nan if v is None else v for v in values], dtype=np.float64).astype(
        np.float32)


def assert_same(module_values, json_values):
    """Equal as float32; a non-finite module value where the JSON has null."""
    got = np.asarray(module_values, dtype=np.float32).ravel()
    expected = as_float32(json_values)
    assert got.shape == expected.shape
    finite = np.isfinite(got)
    assert np.array_equal(finite, ~np.isnan(expected))
    np.testing.assert_array_equal(got[finite], expected[finite])


def column(rows, key):
    return [row[key] for row in rows]


def solve(case):
    args, kwargs = case.design_args()
    return quietly(ringfocus.design, *args, **kwargs)


@pytest.fixture(autouse=True)
def computable(request, case):
    """Neither the module nor the command line computes on a design whose main rim lies at or
    beyond its focal plane: only its report is compared (test_range_edges.py has the
    refusals)."""
    if request.node.originalname in ('test_design',):
        return
    if any("rim at or beyond its focal plane" in w for w in solve(case).warnings):
        pytest.skip("the design's edge angle reaches 90 degrees")


DESIGN_KEYS = ["focal_length", "diameter", "sub_diameter", "feed_half_angle_deg", "axis_offset",
               "effective_fd", "main_vertex_to_feed", "feed_to_subreflector",
               "main_reflector_depth", "vertex_to_subreflector_top", "axis_tilt_deg",
               "ellipse_2c", "eccentricity"]


def test_design(case):
    document = batch(case, "design")
    design = solve(case)
    assert_same([getattr(design, k) for k in DESIGN_KEYS], [document[k] for k in DESIGN_KEYS])
    # The JSON adds a note for each null to the program's warnings.
    assert document["warnings"][:len(design.warnings)] == design.warnings


def test_feed(case):
    document = batch(case, "feed", *feed_flags(case))
    feed = quietly(solve(case).feed, float(case.beamwidth), float(case.level))
    keys = ["beamwidth_deg", "level_db", "exponent_q", "spillover_db", "taper_db"]
    assert_same([getattr(feed, k) for k in keys], [document[k] for k in keys])
    for key in ("radius", "feed_angle_deg", "amplitude"):
        assert_same(feed.aperture[key], column(document["aperture"], key))


def test_machining(case):
    document = batch(case, "machining", "--diameters=" + ":".join(case.machining))
    table = solve(case).machining(*(float(v) for v in case.machining))
    for key in ("diameter", "depth", "radius_of_curvature"):
        assert_same(table[key], column(document["rows"], key))


def test_u_pattern(case):
    document = batch(case, "pattern", *feed_flags(case), "--u=" + ":".join(case.u))
    feed = quietly(solve(case).feed, float(case.beamwidth), float(case.level))
    u = ringfocus.series(*(float(v) for v in case.u))
    assert_same(u, column(document["rows"], "u"))
    amplitude = quietly(feed.u_pattern, u)
    assert_same(amplitude, column(document["rows"], "amplitude_db"))
    # The read-offs of the same rows: the same doubles, names and reasons.
    assert vars(ringfocus.read_offs(amplitude, u=u)) == document["read_offs"]


@pytest.mark.parametrize("gain", [False, True], ids=["normalized", "gain"])
def test_angle_pattern(case, gain):
    flags = ["--angle=" + ":".join(case.angle), "--frequency", case.frequency, "--unit", case.unit]
    document = batch(case, "pattern", *feed_flags(case), *flags, *(["--gain"] if gain else []))
    feed = quietly(solve(case).feed, float(case.beamwidth), float(case.level))
    angles = ringfocus.series(*(float(v) for v in case.angle))
    result = quietly(feed.angle_pattern, angles, float(case.frequency), unit=case.unit, gain=gain)
    assert_same(angles, column(document["rows"], "angle_deg"))
    assert_same(result[0] if gain else result,
                column(document["rows"], "gain_dbi" if gain else "amplitude_db"))
    assert_same([ringfocus.wavelength(float(case.frequency), unit=case.unit)],
                [document["wavelength"]])
    if gain:
        assert_same([result[1]], [document["gain_dbi"]])
    # The read-offs of the same rows: the same doubles, names and reasons.
    read_offs = ringfocus.read_offs(result[0] if gain else result, angle_deg=angles)
    assert vars(read_offs) == document["read_offs"]


@pytest.mark.parametrize("vary", ["beamwidth", "level"])
def test_sweep(case, vary):
    if vary == "beamwidth":
        flags = ["--beamwidth=" + ":".join(case.sweep_beamwidths), "--level=" + case.level]
        values = ringfocus.series(*(float(v) for v in case.sweep_beamwidths))
        table = quietly(solve(case).sweep, beamwidth=values, level=float(case.level))
    else:
        flags = ["--level=" + ":".join(case.sweep_levels), "--beamwidth=" + case.beamwidth]
        values = ringfocus.series(*(float(v) for v in case.sweep_levels))
        table = quietly(solve(case).sweep, beamwidth=float(case.beamwidth), level=values)
    document = batch(case, "sweep", *flags)
    for key in ("beamwidth_deg", "level_db", "spillover_db", "taper_db", "total_db"):
        assert_same(table[key], column(document["rows"], key))
