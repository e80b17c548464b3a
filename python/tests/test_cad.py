"""Design.write_cad against `ringfocus cad` with the same arguments: the same report and,
byte for byte, the same files. Skipped when the module was built without OpenCASCADE.
"""

import json
import pathlib
import re
import subprocess
import sys

import pytest

import ringfocus
import support

pytestmark = pytest.mark.skipif(not ringfocus.has_cad,
                                reason="the module was built without CAD files (OpenCASCADE)")

DESIGN = ["--focal-length", "12", "--diameter", "36", "--sub-diameter", "4", "--fd", "0.4"]

# name, flags of the program, keyword arguments of write_cad
CASES = [
    ("surfaces", ["--unit", "in"], {"unit": "in"}),
    ("shells_mm_coarse", ["--unit", "mm", "--thickness", "0.1", "--tolerance", "0.001"],
     {"unit": "mm", "thickness": 0.1, "tolerance": 0.001}),
    ("stl_only", ["--unit", "ft", "--formats", "stl", "--tolerance", "0.0005"],
     {"unit": "ft", "formats": ["stl"], "tolerance": 0.0005}),
]


# A STEP file's header carries the time it was written: two runs of the program itself
# differ there. And OpenCASCADE names each product "Open CASCADE STEP translator 7.6 N"
# after a count of the shapes translated so far in the process: 1 and 2 in a run of the
# program, higher in a Python session that writes more than once. Both are masked.
STEP_TIME_STAMP = re.compile(rb"(FILE_NAME\('[^']*',)'[0-9T:-]+'")
STEP_PRODUCT_COUNT = re.compile(rb"(STEP translator [0-9.]+ )[0-9]+'")


def content(path):
    data = path.read_bytes()
    if path.suffix != ".step":
        return data
    return STEP_PRODUCT_COUNT.sub(rb"\1N'", STEP_TIME_STAMP.sub(rb"\1'TIME'", data))


def design():
    return ringfocus.design(12, 36, 4, fd=0.4)


def program(args, folder):
    return subprocess.run([str(support.PROGRAM), "cad", *DESIGN, *args], capture_output=True,
                          text=True, stdin=subprocess.DEVNULL, cwd=folder, timeout=300)


@pytest.mark.parametrize("name, flags, kwargs", CASES, ids=[c[0] for c in CASES])
def test_write_cad_equals_the_program(name, flags, kwargs, tmp_path):
    ours, theirs = tmp_path / "module", tmp_path / "program"
    ours.mkdir()
    theirs.mkdir()
    run = program([*flags, "--out", "dish", "--format", "json"], theirs)
    assert run.returncode == 0, run.stderr
    expected = json.loads(run.stdout)["cad"]
    report = design().write_cad(str(ours / "dish"), **kwargs)

    assert report["unit"] == expected["unit"]
    assert report["tolerance"] == expected["tolerance"]
    assert report["thickness"] == expected["thickness"]
    assert len(report["files"]) == len(expected["files"])
    for got, want in zip(report["files"], expected["files"]):
        assert pathlib.Path(got["file"]).name == pathlib.Path(want["file"]).name
        assert {k: v for k, v in got.items() if k != "file"} == \
               {k: v for k, v in want.items() if k != "file"}
        if got["format"] == "stl":
            assert got["triangles"] > 0
    names = sorted(p.name for p in theirs.iterdir())
    assert sorted(p.name for p in ours.iterdir()) == names
    for name_ in names:
        assert content(ours / name_) == content(theirs / name_), name_


def test_prefix_as_path_and_format_string(tmp_path):
    report = design().write_cad(tmp_path / "d", unit="in", formats="dxf,step")
    # Sub then main, the formats as asked.
    assert [(f["reflector"], f["format"]) for f in report["files"]] == [
        ("sub", "dxf"), ("sub", "step"), ("main", "dxf"), ("main", "step")]
    assert all(pathlib.Path(f["file"]).is_file() for f in report["files"])


REFUSALS = [
    ("thickness_zero", ["--thickness", "0"], {"thickness": 0}, "thickness"),
    ("thickness_negative", ["--thickness=-1"], {"thickness": -1}, "thickness"),
    ("tolerance_zero", ["--tolerance", "0"], {"tolerance": 0}, "tolerance"),
    ("unknown_format", ["--formats", "step,iges"], {"formats": ["step", "iges"]}, "formats"),
    ("no_format", ["--formats", ""], {"formats": []}, "formats"),
    ("unknown_unit", [], {"unit": "cubit"}, "unit"),
    ("unwritable_prefix", [], {"prefix": "missing/folder/dish"}, "prefix"),
]


@pytest.mark.parametrize("name, flags, kwargs, argument", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_refusals_are_value_errors_writing_nothing(name, flags, kwargs, argument, tmp_path):
    unit = kwargs.get("unit", "in")
    prefix = kwargs.get("prefix", "dish")
    assert program(["--unit", unit, "--out", prefix, *flags], tmp_path).returncode == 2
    assert list(tmp_path.iterdir()) == []
    call = {"unit": unit, **{k: v for k, v in kwargs.items() if k != "prefix"}}
    with pytest.raises(ValueError, match=argument):
        design().write_cad(str(tmp_path / prefix), **call)
    assert list(tmp_path.iterdir()) == []


def test_opencascade_is_loaded_only_to_write_a_step_file(tmp_path):
    # In a process of its own, so that no other test has loaded it before.
    script = (
        "import sys, ringfocus\n"
        "def loaded(): return 'libTKernel' in open('/proc/self/maps').read()\n"
        "d = ringfocus.design(12, 36, 4, fd=0.4)\n"
        "seen = [loaded()]\n"
        "d.write_cad(sys.argv[1] + '/a', unit='in', formats='stl,dxf')\n"
        "seen.append(loaded())\n"
        "d.write_cad(sys.argv[1] + '/b', unit='in', formats='step')\n"
        "seen.append(loaded())\n"
        "print(seen)\n")
    run = subprocess.run([sys.executable, "-c", script, str(tmp_path)], capture_output=True,
                         text=True, timeout=300)
    assert run.returncode == 0, run.stderr
    assert run.stdout.strip() == "[False, False, True]"


def test_a_failed_write_raises_oserror_and_leaves_nothing(tmp_path):
    # A file size limit, in a process of its own.
    script = (
        "import os, resource, signal, sys, ringfocus\n"
        "signal.signal(signal.SIGXFSZ, signal.SIG_IGN)\n"
        "resource.setrlimit(resource.RLIMIT_FSIZE, (20000, 20000))\n"
        "try:\n"
        "    ringfocus.design(12, 36, 4, fd=0.4).write_cad(sys.argv[1] + '/c', unit='in')\n"
        "except OSError as error:\n"
        "    print(str(error).startswith('cannot write'), os.listdir(sys.argv[1]))\n")
    run = subprocess.run([sys.executable, "-c", script, str(tmp_path)], capture_output=True,
                         text=True, timeout=300)
    assert run.returncode == 0, run.stderr
    assert run.stdout.strip() == "True []"
