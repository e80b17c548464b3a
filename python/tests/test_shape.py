"""ringfocus.shape: the same shaped design as the program's shape command, and refusals as
ValueError naming the argument."""

import json
import math
import subprocess

import numpy as np
import pytest

import ringfocus
import support

ARGS = dict(diameter=30, sub_diameter=3, feed_angle=128.02, beamwidth=128.02, level=-10)
FLAGS = ["--diameter", "30", "--sub-diameter", "3", "--feed-angle", "128.02", "--beamwidth",
         "128.02", "--level=-10"]


def test_same_tables_as_the_program():
    result = ringfocus.shape(**ARGS, target="taper:-10:gaussian", rows=11)
    run = subprocess.run([str(support.PROGRAM), "shape", *FLAGS, "--target",
                          "taper:-10:gaussian", "--rows", "11", "--format", "json"],
                         capture_output=True, text=True, check=True)
    program = json.loads(run.stdout)
    for part in ("sub", "main"):
        for key in ("r", "z", "slope", "curvature"):
            np.testing.assert_array_equal(result[part][key],
                                          [row[key] for row in program[part]["rows"]])
    assert result["feed_position"]["z"] == program["feed_position"]["z"]
    assert result["taper_db"] == program["taper_db"]


def test_uniform_target_gives_a_uniform_aperture():
    # Within 0.01 dB, and the taper loss of a uniform annulus: 10 log10(1 - (Ds/D)^2).
    result = ringfocus.shape(**ARGS)
    assert np.max(np.abs(result["aperture"]["amplitude_db"])) < 0.01
    assert result["taper_db"] == pytest.approx(10 * math.log10(1 - 0.1 ** 2), abs=1e-9)


@pytest.mark.parametrize("kwargs, argument", [
    (dict(sub_diameter=30), "sub_diameter"),
    (dict(feed_height=0.0), "target"),
    (dict(target="taper:3"), "target"),
    (dict(feed_angle=200), "feed_angle"),
])
def test_refusals_are_value_errors_naming_the_argument(kwargs, argument):
    with pytest.raises(ValueError, match=f"^{argument} "):
        ringfocus.shape(**{**ARGS, **kwargs})
