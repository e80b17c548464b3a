"""The module's face: names, shapes and dtypes, refusals, warnings, files, threads."""

import doctest
import math
import threading
import warnings

import numpy as np
import pytest

import ringfocus

DESIGN_KEYS = ["focal_length", "diameter", "sub_diameter", "feed_half_angle_deg", "axis_offset",
               "effective_fd", "main_vertex_to_feed", "feed_to_subreflector",
               "main_reflector_depth", "vertex_to_subreflector_top", "axis_tilt_deg",
               "ellipse_2c", "eccentricity", "warnings"]
FEED_KEYS = ["beamwidth_deg", "level_db", "exponent_q", "spillover_db", "taper_db"]


@pytest.fixture(scope="module")
def design():
    return ringfocus.design(12, 36, 4, fd=0.4)


@pytest.fixture(scope="module")
def feed(design):
    return design.feed(100, 12)


def test_repr_shows_single_precision_values(design):
    assert repr(design).startswith("Design(focal_length=12, diameter=36, sub_diameter=4, ")
    # numpy prints a float32 as the shortest decimal that reads back as the same value.
    assert f"axis_offset={np.float32(design.axis_offset)!r}" in repr(design)


def test_worked_example_axis_offset(design):
    # The README's design: the listing shows the axis offset as 0.95800 (F9.5).
    assert f"{design.axis_offset:9.5f}" == "  0.95800"


def test_to_dict_has_the_json_keys_and_the_attributes(design, feed):
    as_dict = design.to_dict()
    assert list(as_dict) == DESIGN_KEYS
    assert all(as_dict[k] == getattr(design, k) for k in DESIGN_KEYS)
    feed_dict = feed.to_dict()
    assert list(feed_dict) == FEED_KEYS + ["aperture"]
    assert all(feed_dict[k] == getattr(feed, k) for k in FEED_KEYS)


def test_numbers_are_single_precision(design, feed):
    values = [v for k, v in design.to_dict().items() if k != "warnings"]
    values += [getattr(feed, k) for k in FEED_KEYS]
    assert all(float(np.float32(v)) == v for v in values)


def test_feed_angle_is_the_full_subtended_angle():
    by_angle = ringfocus.design(24, 60, 6, feed_angle=100)
    assert by_angle.feed_half_angle_deg == pytest.approx(50.0, abs=1e-4)


@pytest.mark.parametrize("which, size", [("profile", 233), ("aperture", 201)])
def test_fixed_tables(design, feed, which, size):
    table = design.profile if which == "profile" else feed.aperture
    assert all(a.shape == (size,) and a.dtype == np.float32 for a in table.values())


def test_aperture_spans_the_annulus_and_peaks_at_one(design, feed):
    aperture = feed.aperture
    assert aperture["radius"][0] == np.float32(2) and aperture["radius"][-1] == np.float32(18)
    assert aperture["amplitude"].max() == 1.0


@pytest.mark.parametrize("shape", [(7,), (3, 4), ()], ids=["vector", "matrix", "scalar"])
def test_patterns_keep_the_abscissas_shape(feed, shape):
    values = np.linspace(0.0, 3.0, int(np.prod(shape))).reshape(shape)
    u = feed.u_pattern(values)
    angle = feed.angle_pattern(values, 12.0, unit="in")
    gain, directivity = feed.angle_pattern(values, 12.0, unit="in", gain=True)
    for result in (u, angle, gain):
        assert result.shape == shape and result.dtype == np.float32
    assert isinstance(directivity, float)


def test_pattern_takes_lists_and_float64_as_float32(feed):
    as_list = feed.u_pattern([0.0, 0.5, 1.1])
    as_float32 = feed.u_pattern(np.array([0.0, 0.5, 1.1], dtype=np.float32))
    np.testing.assert_array_equal(as_list, as_float32)


def test_u_pattern_is_relative_to_its_own_largest_value(feed):
    # Each call starts afresh, as the batch command line does for each table.
    whole = feed.u_pattern([0.0, 2.0])
    alone = feed.u_pattern([2.0])
    assert whole[0] == 0.0 and alone[0] == 0.0 and whole[1] < -10.0


def test_sweep_broadcasts_its_arguments(design):
    levels = np.array([6.0, 12.0, 18.0])
    beamwidths = np.array([[80.0], [100.0]])
    table = design.sweep(beamwidth=beamwidths, level=levels)
    assert list(table) == ["beamwidth_deg", "level_db", "spillover_db", "taper_db", "total_db"]
    assert all(v.shape == (2, 3) and v.dtype == np.float32 for v in table.values())
    one = design.feed(100.0, 18.0)
    assert (table["spillover_db"][1, 2], table["taper_db"][1, 2]) == (one.spillover_db,
                                                                     one.taper_db)


def test_machining_rows_follow_the_programs_count(design):
    table = design.machining(0, 4, 1)
    assert table["diameter"].tolist() == [0, 1, 2, 3, 4]


def test_series_is_the_programs_row_rule():
    # (stop - start)/step + 1.4, truncated: 0.3/0.1 rounds just below 3 in float.
    assert ringfocus.series(0, 0.3, 0.1).size == 4
    assert ringfocus.series(0, 1, 0).size == 0


# --- Refusals: a ValueError naming the argument ----------------------------------------

REFUSALS = [
    ("both_fd_and_feed_angle", lambda d, f: ringfocus.design(12, 36, 4, fd=0.4, feed_angle=90),
     "feed_angle"),
    ("neither_fd_nor_feed_angle", lambda d, f: ringfocus.design(12, 36, 4), "fd"),
    ("fd_zero", lambda d, f: ringfocus.design(12, 36, 4, fd=0), "fd must be positive"),
    ("fd_negative", lambda d, f: ringfocus.design(12, 36, 4, fd=-90), "fd must be positive"),
    ("feed_angle_zero", lambda d, f: ringfocus.design(12, 36, 4, feed_angle=0.0),
     "feed_angle must be positive"),
    ("focal_length_zero", lambda d, f: ringfocus.design(0, 36, 4, fd=0.4),
     "focal_length must be positive"),
    ("sub_diameter_negative", lambda d, f: ringfocus.design(12, 36, -4, fd=0.4),
     "sub_diameter must be positive"),
    ("diameter_not_a_number", lambda d, f: ringfocus.design(12, math.nan, 4, fd=0.4),
     "diameter"),
    ("focal_length_beyond_single", lambda d, f: ringfocus.design(1e99, 36, 4, fd=0.4),
     "focal_length"),
    ("feed_beamwidth_zero", lambda d, f: d.feed(0, 12), "beamwidth must not be zero"),
    ("sweep_beamwidth_zero", lambda d, f: d.sweep(beamwidth=[0.0, 10.0], level=12),
     "beamwidth must not be zero"),
    ("machining_rows", lambda d, f: d.machining(0, 4, 1e-5), "100000 rows"),
    ("machining_no_row", lambda d, f: d.machining(0, 4, 0), "step gives no row"),
    ("machining_wrong_way", lambda d, f: d.machining(4, 0, 1), "step gives no row"),
    ("po_angles_no_row", lambda d, f: d.po(128, -10, 12, unit="in", angle=(0, 1, -1)),
     "angle gives no row"),
    ("series_rows", lambda d, f: ringfocus.series(0, 1, 1e-5), "100000 rows"),
    ("u_values", lambda d, f: f.u_pattern(np.zeros(100001)), "u has 100001 values"),
    ("angle_values", lambda d, f: f.angle_pattern(np.zeros(100001), 12, unit="in"),
     "angle_deg has 100001 values"),
    ("sweep_pairs", lambda d, f: d.sweep(beamwidth=np.full(100001, 90.0), level=12),
     "beamwidth has 100001 values"),
    ("pattern_unit", lambda d, f: f.angle_pattern([0.0], 12, unit="cm"), "unit"),
    ("wavelength_unit", lambda d, f: ringfocus.wavelength(12, unit="yd"), "unit"),
    ("object_unit", lambda d, f: d.write_object("x.obj", start=0, stop=4, points=3, unit="km"),
     "unit"),
    ("profile_reflector",
     lambda d, f: d.write_profile("x.prf", "both", start=0, stop=4, points=3),
     "which"),
    ("profile_points", lambda d, f: d.write_profile("x.prf", start=0, stop=4, points=100001),
     "points"),
    # A profile file writes its point count in four digits.
    ("profile_points_beyond_four_digits",
     lambda d, f: d.write_profile("x.prf", start=0, stop=4, points=10000),
     "points must be at most 9999"),
]


@pytest.mark.parametrize("call, message", [r[1:] for r in REFUSALS], ids=[r[0] for r in REFUSALS])
def test_refusals(design, feed, call, message, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(ValueError, match=message):
        call(design, feed)
    assert list(tmp_path.iterdir()) == []


def test_tables_of_max_rows_are_computed(design, feed):
    assert feed.u_pattern(np.zeros(ringfocus.max_rows)).shape == (100000,)
    assert design.machining(0, 99999, 1)["diameter"].size == 100000


# --- Degenerate designs: solved, with NaN and a warning ------------------------------------

def test_degenerate_design_warns_and_keeps_its_non_finite_values():
    with pytest.warns(ringfocus.DesignWarning, match="non-finite"):
        flat = ringfocus.design(1e30, 36, 4, fd=0.4)
    values = [v for k, v in flat.to_dict().items() if k != "warnings"]
    assert any(math.isnan(v) or math.isinf(v) for v in values)


def test_program_warnings_are_design_warnings():
    with pytest.warns(ringfocus.DesignWarning, match="rim at or beyond its focal plane"):
        design = ringfocus.design(90, 200, 60, feed_angle=100)
    assert design.warnings == ["Warning: main reflector rim at or beyond its focal plane"]


def test_warnings_can_be_errors():
    with warnings.catch_warnings():
        warnings.simplefilter("error", ringfocus.DesignWarning)
        with pytest.raises(ringfocus.DesignWarning):
            ringfocus.design(10, 30, 40, fd=0.4)


# --- Files ---------------------------------------------------------------------------------

def test_files_end_lines_with_cr_lf(design, tmp_path):
    design.write_profile(str(tmp_path / "sub.prf"), which="sub", start=0, stop=4, points=5)
    text = (tmp_path / "sub.prf").read_bytes()
    lines = text.split(b"\r\n")
    assert lines[-1] == b"" and len(lines) == 1 + 2 + 5 and b"\n" not in text.replace(b"\r\n", b"")


def test_unwritable_file_is_an_os_error(design, tmp_path):
    with pytest.raises(OSError):
        design.write_profile(tmp_path, which="main", start=4, stop=36, points=3)
    with pytest.raises(OSError):
        design.write_object(tmp_path / "missing" / "m.obj", which="main", start=4, stop=36,
                            points=3, unit="in")


# --- Threads ----------------------------------------------------------------------------

def test_long_computations_release_the_gil(feed):
    # While one thread computes a long pattern, another Python thread must get to run:
    # it sets its event before the pattern is done only if the computation lets go of the
    # interpreter.
    started, done = threading.Event(), threading.Event()
    order = []

    def compute():
        started.set()
        feed.angle_pattern(np.linspace(0, 60, 100000), 30.0, unit="in")
        order.append("pattern")
        done.set()

    def other():
        started.wait()
        order.append("late" if done.is_set() else "other")

    threads = [threading.Thread(target=compute), threading.Thread(target=other)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert order == ["other", "pattern"]


def test_help_reads_well():
    text = ringfocus.design.__doc__
    assert "feed_angle" in text and "full subtended angle" in text
    assert ringfocus.Design.axis_offset.__doc__
    assert ringfocus.Feed.angle_pattern.__doc__.count("frequency_ghz") >= 1


def test_module_example_runs():
    results = doctest.testmod(ringfocus)
    assert results.attempted >= 4 and results.failed == 0
