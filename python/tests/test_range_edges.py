"""What a new user meets at the edges of the range, through the module: a length unit
wherever a frequency or a file's scale needs one, angles behind the dish, designs whose edge
angle passes 90 degrees, and frequencies typed in the wrong unit."""

import math
import warnings

import numpy as np
import pytest

import ringfocus

# Speed of light in millimetres per nanosecond: a wavelength in mm is C_MM / f(GHz).
C_MM = 299.792458
BACKWARD = ("Angles beyond 90 degrees left out: the aperture pattern covers the forward "
            "half-space only")


def quietly(call, *args, **kwargs):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ringfocus.DesignWarning)
        return call(*args, **kwargs)


@pytest.fixture(scope="module")
def ku_dish():
    """A 1.2 m Ku-band dish typed in millimetres, and its feed."""
    design = ringfocus.design(720, 1200, 125, feed_angle=130)
    return design, design.feed(130, 11)


UNIT_NEEDED = [
    ("angle_pattern", lambda d, f: f.angle_pattern([0.0], 12)),
    ("gain_dbi", lambda d, f: f.gain_dbi(12)),
    ("wavelength", lambda d, f: ringfocus.wavelength(12)),
    ("design_po", lambda d, f: d.po(130, 11, 12, angle_deg=[0.0])),
    ("feed_po", lambda d, f: f.po(12, angle_deg=[0.0])),
    ("write_object", lambda d, f: d.write_object("x.obj", start=0, stop=4, points=3)),
    ("write_cad", lambda d, f: d.write_cad("dish")),
]


@pytest.mark.parametrize("name, call", UNIT_NEEDED, ids=[c[0] for c in UNIT_NEEDED])
def test_a_length_unit_is_required(name, call, ku_dish, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(TypeError, match="unit"):
        call(*ku_dish)
    assert list(tmp_path.iterdir()) == []


def test_directivity_in_millimetres_is_that_of_the_dish_in_millimetres(ku_dish):
    design, feed = ku_dish
    # (pi D / wavelength)^2 of the full circle plus the feed's two losses; 0.01 dB covers the
    # single-precision wavelength.
    ideal = 20 * math.log10(math.pi * 1200 / (C_MM / 12))
    expected = ideal + feed.spillover_db + feed.taper_db
    assert feed.gain_dbi(12, unit="mm") == pytest.approx(expected, abs=0.01)
    assert feed.gain_dbi(12, unit="mm") == pytest.approx(42.67, abs=0.01)


def test_angles_behind_the_dish_have_no_value(ku_dish):
    _, feed = ku_dish
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        gain, _ = feed.angle_pattern([0.0, 90.0, 90.5, 180.0, -180.0], 12, unit="mm", gain=True)
    assert np.isfinite(gain[:2]).all()
    assert np.isnan(gain[2:]).all()
    assert [str(w.message) for w in caught] == [BACKWARD]


PAST_90 = [
    ("feed", lambda d: d.feed(128, 10)),
    ("machining", lambda d: d.machining(0, 0.9, 0.3)),
    ("sweep", lambda d: d.sweep(beamwidth=[100.0, 120.0], level=10)),
    ("write_profile", lambda d: d.write_profile("s.prf", start=0, stop=0.9, points=3)),
    ("write_object", lambda d: d.write_object("s.obj", start=0, stop=0.9, points=3, unit="m")),
    ("po", lambda d: d.po(128, 10, 1, unit="m", angle_deg=[0.0])),
    ("write_cad", lambda d: d.write_cad("dish", unit="m")),
]


@pytest.mark.parametrize("name, call", PAST_90, ids=[c[0] for c in PAST_90])
def test_a_design_past_90_degrees_is_refused_by_every_computation(name, call, tmp_path,
                                                                  monkeypatch):
    monkeypatch.chdir(tmp_path)
    # The design itself is still reported, with the rim warning.
    with pytest.warns(ringfocus.DesignWarning, match="rim at or beyond its focal plane"):
        design = ringfocus.design(1.8, 6, 0.9, feed_angle=120)
    with pytest.raises(ValueError, match="^design edge angle of 90 degrees or more"):
        call(design)
    assert list(tmp_path.iterdir()) == []


def test_frequency_typed_in_hertz_is_refused_with_the_hint(ku_dish):
    _, feed = ku_dish
    with pytest.raises(ValueError, match="^frequency_ghz .* the frequency is in GHz"):
        feed.angle_pattern([0.0], 12e9, unit="mm")


@pytest.mark.parametrize("frequency", [0.0, -12.0])
def test_zero_or_negative_frequency_is_refused(ku_dish, frequency):
    _, feed = ku_dish
    with pytest.raises(ValueError, match="^frequency_ghz must be a positive number"):
        feed.angle_pattern([0.0], frequency, unit="mm")


@pytest.mark.parametrize("frequency, expected", [
    (0.001, ["the main reflector is", "the subreflector is"]),
    (3, ["the subreflector is"]),
    (12, []),
])
def test_small_reflectors_in_wavelengths_are_warned_of(ku_dish, frequency, expected):
    _, feed = ku_dish
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        feed.gain_dbi(frequency, unit="mm")
    texts = [str(w.message) for w in caught]
    assert len(texts) == len(expected)
    for text, start in zip(texts, expected):
        assert text.startswith(start)


# A NUL byte in a path would cut the name short where the system reads it: refused as
# Python's open() refuses it, with nothing written under the shorter name.
@pytest.mark.parametrize("write", [
    lambda d, path: d.write_profile(path, "sub", start=0, stop=120, points=3),
    lambda d, path: d.write_object(path, "sub", start=0, stop=120, points=3, unit="mm"),
])
def test_nul_in_a_path_is_refused(tmp_path, write):
    d = ringfocus.design(720, 1200, 125, feed_angle=130)
    with pytest.raises(ValueError, match="embedded null byte"):
        write(d, str(tmp_path / "x") + "\x00y.prf")
    assert list(tmp_path.iterdir()) == []
