"""Design.po and Feed.po against `ringfocus po ... --format json` for the same inputs, on a
coarse angle series so that each analysis is quick. The PO values are doubles; the JSON
writes each as the shortest decimal that reads back as the same double, so they must be
equal exactly (null where not finite, NaN here).
"""

import json
import math
import subprocess

import numpy as np
import pytest

import ringfocus
import support

# name, design (F, D, Ds, fd), feed (beamwidth, level), frequency, unit, angle
CASES = [
    ("worked_example", ("12", "36", "4", "0.4"), ("128", "-10"), "12", "in", ("-10", "10", "2.5")),
    ("small_sub_mm", ("300", "900", "90", "0.35"), ("100", "12"), "10", "mm", ("-6", "6", "3")),
]

MEASURED_FEED = """# angle, E-plane dB, H-plane dB
0 0 0
20 -1.5 -1.8
40 -6 -7
60 -13 -15
80 -22 -25
90 -30 -30
"""


def program(args, cwd=None):
    return subprocess.run([str(support.PROGRAM), "po", *args], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, cwd=cwd, timeout=600)


def number(value):
    return math.nan if value is None else value


def design_flags(design):
    f, d, ds, fd = design
    return ["--focal-length", f, "--diameter", d, "--sub-diameter", ds, "--fd", fd]


def assert_same(result, expected):
    for key in ("wavelength", "directivity_dbi", "gain_dbi"):
        assert result[key] == pytest.approx(number(expected[key]), rel=0, abs=0, nan_ok=True), key
    for group in ("efficiency", "go"):
        assert set(result[group]) == set(expected[group])
        for key, value in expected[group].items():
            if key == "pattern":
                continue
            assert result[group][key] == pytest.approx(number(value), rel=0, abs=0,
                                                       nan_ok=True), key
    # The GO pattern: single-precision values, which the JSON writes as the shortest decimal
    # that reads back as the same float.
    for column in ("angle_deg", "gain_dbi"):
        got = result["go"]["pattern"][column]
        assert got.dtype == np.float64
        np.testing.assert_array_equal(
            got.astype(np.float32),
            np.array([number(r[column]) for r in expected["go"]["pattern"]], dtype=np.float32),
            err_msg=f"go pattern {column}")
    assert len(result["planes"]) == len(expected["planes"])
    for got, want in zip(result["planes"], expected["planes"]):
        assert got["phi_deg"] == want["phi_deg"]
        for column in ("angle_deg", "co_db", "cross_db"):
            assert got[column].dtype == np.float64
            np.testing.assert_array_equal(
                got[column], np.array([number(r[column]) for r in want["rows"]]),
                err_msg=f"{column} at phi {want['phi_deg']}")
        # The plane's read-offs: the same doubles, the same names, the same reasons.
        read_offs = vars(got["read_offs"])
        assert set(read_offs) == set(want["read_offs"])
        for key, value in want["read_offs"].items():
            assert read_offs[key] == value, key


@pytest.mark.parametrize("name, design, feed, frequency, unit, angle", CASES,
                         ids=[c[0] for c in CASES])
def test_po_equals_the_program(name, design, feed, frequency, unit, angle):
    beamwidth, level = feed
    run = program([*design_flags(design), f"--beamwidth={beamwidth}", f"--level={level}",
                   "--frequency", frequency, "--unit", unit, "--angle", ":".join(angle),
                   "--format", "json"])
    assert run.returncode == 0, run.stderr
    expected = json.loads(run.stdout)
    f, d, ds, fd = (float(x) for x in design)
    solved = ringfocus.design(f, d, ds, fd=fd)
    angles = tuple(float(a) for a in angle)
    result = solved.po(float(beamwidth), float(level), float(frequency), unit=unit, angle=angles)
    assert_same(result, expected)
    # The same through the feed.
    through_feed = solved.feed(float(beamwidth), float(level)).po(float(frequency), unit=unit,
                                                                  angle=angles)
    assert through_feed["gain_dbi"] == result["gain_dbi"]
    # The breakdown adds up, as the program promises.
    e = result["efficiency"]
    parts = sum(e[k] for k in ("spillover_sub_db", "spillover_main_db", "taper_db",
                               "cross_polar_db", "diffraction_db"))
    assert parts == pytest.approx(e["aperture_db"], abs=1e-9)


def test_noise_and_mask_equal_the_program():
    design, feed, frequency, unit, angle = CASES[0][1:]
    run = program([*design_flags(design), f"--beamwidth={feed[0]}", f"--level={feed[1]}",
                   "--frequency", frequency, "--unit", unit, "--angle", ":".join(angle),
                   "--elevation", "5:90:42.5", "--receiver-temperature", "35", "--loss-db", "0.2",
                   "--mask", "s580", "--format", "json"])
    assert run.returncode == 0, run.stderr
    expected = json.loads(run.stdout)
    result = ringfocus.design(12, 36, 4, fd=0.4).po(
        128, -10, 12, unit="in", angle=tuple(float(a) for a in angle), elevation=(5, 90, 42.5),
        receiver_temperature=35, loss_db=0.2, mask="s580")
    assert len(result["noise"]["rows"]) == 3
    for got, want in zip(result["noise"]["rows"], expected["noise"]["rows"]):
        assert got == pytest.approx(want, rel=0, abs=0)
    mask, want = result["mask"], expected["mask"]
    assert set(mask) == set(want)
    for key in ("name", "polarisation", "pass", "peaks"):
        assert mask[key] == want[key], key
    for key in ("diameter_in_wavelengths", "margin_db", "margin_deg", "margin_phi_deg",
                "fraction_below"):
        assert mask[key] == pytest.approx(number(want[key]), rel=0, abs=0, nan_ok=True), key
    assert [sorted(v.items()) for v in mask["violations"]] == \
        [sorted(v.items()) for v in want["violations"]]


def test_measured_feed_pattern_equals_the_program(tmp_path):
    table = tmp_path / "feed.txt"
    table.write_text(MEASURED_FEED)
    design, feed, frequency, unit, angle = CASES[0][1:]
    run = program([*design_flags(design), f"--beamwidth={feed[0]}", f"--level={feed[1]}",
                   "--frequency", frequency, "--unit", unit, "--angle", ":".join(angle),
                   "--feed-pattern", str(table), "--format", "json"])
    assert run.returncode == 0, run.stderr
    result = ringfocus.design(12, 36, 4, fd=0.4).po(
        128, -10, 12, unit="in", angle=tuple(float(a) for a in angle), feed_pattern=table)
    assert_same(result, json.loads(run.stdout))


REFUSALS = [
    ("frequency_zero", {"--frequency": "0"}, {"frequency_ghz": 0}, "frequency_ghz"),
    ("frequency_negative", {"--frequency": "-3"}, {"frequency_ghz": -3}, "frequency_ghz"),
    ("beamwidth_zero", {"--beamwidth": "0"}, {"beamwidth": 0}, "beamwidth"),
    ("unknown_unit", {"--unit": "cubit"}, {"unit": "cubit"}, "unit"),
    ("missing_feed_pattern", {"--feed-pattern": "no-such-file"},
     {"feed_pattern": "no-such-file"}, "feed_pattern"),
    ("unreadable_feed_pattern", {"--feed-pattern": "bad.txt"}, {"feed_pattern": "bad.txt"},
     "feed_pattern"),
    ("elevation_above_zenith", {"--elevation": "0:95:5"}, {"elevation": (0, 95, 5)}, "elevation"),
    ("loss_negative", {"--elevation": "90:90:1", "--loss-db": "-1"},
     {"elevation": (90, 90, 1), "loss_db": -1}, "loss_db"),
    ("mask_unknown", {"--mask": "s999"}, {"mask": "s999"}, "mask"),
    ("endless_feed_pattern", {"--feed-pattern": "/dev/zero"}, {"feed_pattern": "/dev/zero"},
     "feed_pattern"),
    ("beamwidth_without_a_pattern", {"--beamwidth": "0.001"}, {"beamwidth": 0.001}, "beamwidth"),
]


@pytest.mark.parametrize("name, flags, kwargs, argument", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_refusals_are_value_errors_naming_the_argument(name, flags, kwargs, argument, tmp_path,
                                                      monkeypatch):
    (tmp_path / "bad.txt").write_text("0 0 zero\n")
    monkeypatch.chdir(tmp_path)
    given = {"--beamwidth": "128", "--level": "-10", "--frequency": "12", "--unit": "in",
             "--angle": "0:1:1", **flags}
    run = program([*design_flags(("12", "36", "4", "0.4")),
                   *(f"{k}={v}" for k, v in given.items())], cwd=tmp_path)
    assert run.returncode == 2, run.stderr
    call = {"beamwidth": 128, "level": -10, "frequency_ghz": 12, "unit": "in",
            "angle": (0, 1, 1), **kwargs}
    solved = ringfocus.design(12, 36, 4, fd=0.4)
    with pytest.raises(ValueError, match=argument):
        solved.po(call.pop("beamwidth"), call.pop("level"), call.pop("frequency_ghz"), **call)


def test_design_without_an_antenna_refused_on_both_faces(tmp_path):
    # A subreflector wider than the main reflector.
    run = program([*design_flags(("12", "3", "4", "0.4")), "--beamwidth", "128", "--level", "-10",
                   "--frequency", "12", "--unit", "in", "--angle", "0:1:1", "--listing", "x.lst"],
                  cwd=tmp_path)
    assert (run.returncode, run.stdout) == (2, "")
    assert run.stderr.splitlines() == [
        "ringfocus po: design needs F and Ds positive and D larger than Ds for physical optics"]
    assert list(tmp_path.iterdir()) == []
    with pytest.raises(ValueError, match="^design needs F and Ds positive"):
        ringfocus.design(12, 3, 4, fd=0.4).po(128, -10, 12, unit="in", angle=(0, 1, 1))


def test_angles_one_by_one_are_the_series_rows_in_their_order():
    solved = ringfocus.design(12, 36, 4, fd=0.4)
    series = solved.po(128, -10, 12, unit="in", angle=(-10.0, 10.0, 2.5))
    angles = np.array([7.5, -10.0, 0.0, 2.5])  # unsorted, and not a series
    listed = solved.po(128, -10, 12, unit="in", angle_deg=angles)
    assert listed["gain_dbi"] == series["gain_dbi"]
    rows = [int(np.flatnonzero(series["planes"][0]["angle_deg"] == a)[0]) for a in angles]
    for got, want in zip(listed["planes"], series["planes"]):
        np.testing.assert_array_equal(got["angle_deg"], angles)
        for column in ("co_db", "cross_db"):
            np.testing.assert_array_equal(got[column], want[column][rows])
    np.testing.assert_array_equal(listed["go"]["pattern"]["gain_dbi"],
                                  series["go"]["pattern"]["gain_dbi"][rows])


@pytest.mark.parametrize("kwargs", [
    {"angle": (0, 1, 1), "angle_deg": [0.0]},
    {"angle_deg": [[0.0, 1.0]]},
    {"angle_deg": [0.0, math.nan]},
], ids=["series_and_angles", "two_dimensional", "not_finite"])
def test_listed_angles_refused(kwargs):
    with pytest.raises(ValueError, match="angle"):
        ringfocus.design(12, 36, 4, fd=0.4).po(128, -10, 12, unit="in", **kwargs)
