"""ringfocus.search against `ringfocus search ... --format json` for the same arguments.

The JSON holds each single-precision value as its shortest decimal, so the module's values
must equal it exactly once read as float32. Skipped when the module was built without the
design search (NLopt).
"""

import json
import subprocess

import numpy as np
import pytest

import ringfocus
import support

pytestmark = pytest.mark.skipif(not ringfocus.has_search,
                                reason="the module was built without the design search (NLopt)")

# name, (diameter, beamwidth, level), keyword arguments
CASES = [
    ("issue_case", ("36", "128", "-10"), {"frequency": "12", "unit": "in"}),
    ("bounded", ("60", "100", "12"),
     {"sub_diameter": ("4", "9"), "focal_length": ("20", "30"), "feed_angle": ("80", "160")}),
    ("sub_bound_raised", ("36", "128", "-10"),
     {"frequency": "12", "unit": "in", "min_sub_wavelengths": "6"}),
    ("physical_optics", ("600", "130", "-11"),
     {"frequency": "12", "unit": "mm", "feed_angle": ("60", "100"), "objective": "po"}),
]


def flags_of(kwargs):
    flags = []
    for key, value in kwargs.items():
        text = f"{value[0]}:{value[1]}" if isinstance(value, tuple) else value
        flags.append(f"--{key.replace('_', '-')}={text}")
    return flags


def python_args(kwargs):
    return {k: (tuple(float(x) for x in v) if isinstance(v, tuple) else
                v if k in ("unit", "objective") else float(v)) for k, v in kwargs.items()}


def program(args):
    return subprocess.run([str(support.PROGRAM), "search", *args], capture_output=True,
                          text=True, stdin=subprocess.DEVNULL, timeout=300)


def as_float32(value):
    return np.float32(np.nan if value is None else value)


@pytest.mark.parametrize("name, given, kwargs", CASES, ids=[c[0] for c in CASES])
def test_search_equals_the_program(name, given, kwargs):
    diameter, beamwidth, level = given
    run = program(["--diameter", diameter, "--beamwidth", beamwidth, f"--level={level}",
                   *flags_of(kwargs), "--format", "json"])
    assert run.returncode == 0, run.stderr
    expected = json.loads(run.stdout)
    result = ringfocus.search(float(diameter), float(beamwidth), float(level),
                              **python_args(kwargs))

    best = result["best"]
    assert set(best) == set(expected["best"])
    for key, value in expected["best"].items():
        if key == "warnings":
            assert best[key] == value
        else:
            assert np.float32(best[key]) == as_float32(value), key
    assert result["evaluations"] == expected["evaluations"]
    assert result["rejected"] == expected["rejected"]
    for table in ("tradeoff", "feed_angle_sweep"):
        rows = expected[table]
        assert set(result[table]) == set(rows[0])
        for column, values in result[table].items():
            assert values.dtype == np.float32 and values.shape == (len(rows),)
            np.testing.assert_array_equal(
                values, np.array([as_float32(r[column]) for r in rows]), err_msg=column)
    # Where the optimum lies, what changed of the bounds, and the geometric-optics optimum.
    assert ["--" + a.replace("_", "-") for a in result["active"]] == expected["active"]
    assert result["warnings"] == expected["warnings"]
    assert result["objective"] == expected["objective"]
    assert {"--" + k.replace("_", "-"): v for k, v in result["sensitivity"].items()} == \
        expected["sensitivity"]
    if "go_optimum" in expected:
        for key, value in expected["go_optimum"].items():
            assert np.float32(result["go_optimum"][key]) == np.float32(value), key
        assert result["go_optimum"]["gain_dbi"] == expected["go_optimum"]["gain_dbi"]
        assert best["gain_dbi"] == expected["best"]["gain_dbi"]
    else:
        assert "go_optimum" not in result
    # The best as a Design: the same numbers.
    assert np.float32(result["design"].axis_offset) == np.float32(best["axis_offset"])


def test_lower_bound_of_sub_diameter_raised_by_wavelengths():
    # 6 wavelengths at 12 GHz: 6 * 0.98 in = 5.9 in, above 0.05 D = 1.8 in.
    result = ringfocus.search(36, 128, -10, frequency=12, unit="in", min_sub_wavelengths=6)
    wavelength = ringfocus.wavelength(12, "in")
    least = 6 * wavelength * (1 - 1e-6)  # the bound in single precision
    assert 6 * wavelength > 0.05 * 36
    assert result["tradeoff"]["sub_diameter"].min() >= least
    assert result["best"]["sub_diameter"] >= least


def test_no_buildable_design_is_the_programs_error():
    # Feed angles of 1 to 3 degrees put the feed below the main vertex in every design.
    run = program(["--diameter", "36", "--beamwidth", "128", "--level=-10",
                   "--feed-angle", "1:3"])
    assert run.returncode == 1
    with pytest.raises(ringfocus.SearchError) as raised:
        ringfocus.search(36, 128, -10, feed_angle=(1, 3))
    assert isinstance(raised.value, RuntimeError)
    assert "no buildable design" in str(raised.value)
    assert str(raised.value) in run.stderr


REFUSALS = [
    ("sub_diameter_min_above_max", {"sub_diameter": (5, 4)}, "sub_diameter"),
    ("focal_length_negative", {"focal_length": (-20, -10)}, "focal_length"),
    ("feed_angle_from_zero", {"feed_angle": (0, 90)}, "feed_angle"),
    ("feed_angle_full_turn", {"feed_angle": (60, 360)}, "feed_angle"),
    ("wavelengths_negative", {"frequency": 12, "unit": "in", "min_sub_wavelengths": -1},
     "min_sub_wavelengths"),
    ("raised_bound_above_max", {"frequency": 12, "unit": "in", "sub_diameter": (1, 2)},
     "min_sub_wavelengths"),
    ("unit_without_frequency", {"unit": "in"}, "unit"),
    ("frequency_without_unit", {"frequency": 12}, "unit"),
    ("unknown_unit", {"frequency": 12, "unit": "cubit"}, "unit"),
    ("objective_without_frequency", {"objective": "po"}, "objective"),
    ("objective_unknown", {"objective": "gain"}, "objective"),
    ("max_length_negative", {"max_length": -1}, "max_length"),
    ("sub_fraction_beyond_the_bounds", {"sub_fraction": (0.3, 0.4)}, "sub_fraction"),
    ("beamwidth_zero", {"beamwidth": 0}, "beamwidth"),
    ("diameter_zero", {"diameter": 0}, "diameter"),
]


@pytest.mark.parametrize("name, kwargs, argument", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_refusals_are_value_errors_naming_the_argument(name, kwargs, argument):
    args = {"diameter": 36, "beamwidth": 128, "level": -10, **kwargs}
    # The program refuses the same arguments with status 2.
    flags = [f"--diameter={args.pop('diameter')}", f"--beamwidth={args.pop('beamwidth')}",
             f"--level={args.pop('level')}"]
    flags += flags_of({k: tuple(str(x) for x in v) if isinstance(v, tuple) else str(v)
                       for k, v in args.items()})
    assert program(flags).returncode == 2
    call = {"diameter": 36, "beamwidth": 128, "level": -10, **kwargs}
    with pytest.raises(ValueError, match=argument):
        ringfocus.search(call.pop("diameter"), call.pop("beamwidth"), call.pop("level"), **call)
