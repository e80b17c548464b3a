"""What the module's tests compare against: the built program itself.

Each case of the table goes through the console dialogue as a scripted session (one answer
per line, as a user would type them) in a fresh folder; its listing file is read back report
by report. The module's numbers are then rendered with the listing's own fixed-column
layouts and compared field by field, so that every digit the program prints is checked
without copying a single result into the tests.
"""

import dataclasses
import math
import os
import pathlib
import subprocess

PROGRAM = pathlib.Path(os.environ.get("RINGFOCUS_PROGRAM", "ringfocus"))

UNIT_CODES = {"in": 1, "ft": 2, "mm": 3, "m": 4}


@dataclasses.dataclass(frozen=True)
class Case:
    """One design and the same analysis steps for it: the inputs of the batch command line.

    Every number is written as the answer a user types; the dialogue reads it as a
    single-precision value, and so does the module.
    """

    name: str
    focal_length: str
    diameter: str
    sub_diameter: str
    fd: str = None  # the effective f/D answer ...
    feed_angle: str = None  # ... or the feed's full subtended angle (degrees)
    machining: tuple = ("0", "4", "1")  # start, stop, step of the diameter
    beamwidth: str = "100"
    level: str = "12"
    u: tuple = ("0", "3", "0.25")
    frequency: str = "20"
    unit: str = "mm"
    angle: tuple = ("-2", "4", "0.5")
    sweep_beamwidths: tuple = ("60", "160", "20")  # at the case's level
    sweep_levels: tuple = ("-6", "-18", "-6")  # at the case's beamwidth
    profile_points: tuple = ("0", "4", "5")  # start, stop, point count of the export files

    def design_args(self):
        kwargs = {}
        if self.fd is not None:
            kwargs["fd"] = float(self.fd)
        if self.feed_angle is not None:
            kwargs["feed_angle"] = float(self.feed_angle)
        return (float(self.focal_length), float(self.diameter), float(self.sub_diameter)), kwargs

    def fd_answer(self):
        return self.fd if self.fd is not None else "-" + self.feed_angle


CASES = [
    Case("worked_example", "12", "36", "4", fd="0.4"),
    Case("feed_angle", "24", "60", "6", feed_angle="100", machining=("0", "6", "1.5"),
         profile_points=("0", "6", "4")),
    Case("negative_eccentricity", "24", "60", "12", feed_angle="90", machining=("0", "12", "4"),
         beamwidth="80", level="10", unit="in", frequency="4.5"),
    Case("deep_dish", "10", "30", "3", fd="0.4", beamwidth="128", level="10",
         u=("0", "5", "0.25"), angle=("-4", "10", "0.5"), unit="in", frequency="12"),
    Case("rim_beyond_focal_plane", "90", "200", "60", feed_angle="100",
         machining=("0", "60", "15"), unit="m", frequency="1.2"),
    Case("offset_not_bracketed", "23.7", "110.6", "5.79", fd="0.44", unit="ft",
         frequency="10"),
    Case("offset_not_converged", "50.1", "28.3", "10.71", fd="1.64"),
    Case("sub_wider_than_main", "10", "30", "40", fd="0.4"),
    Case("absurd_focal_length", "1e30", "36", "4", fd="0.4"),
]


def case_id(case):
    return case.name


# --- The scripted session ---------------------------------------------------------------

PROFILE_FILES = {"sub": "sub.prf", "main": "main.prf"}
OBJECT_FILES = {"sub": "sub.obj", "main": "main.obj"}


def session_answers(case, *, normalized):
    """Answers for one run: the design, machining table, the four export files, one feed
    with one U-space table and one angle pattern, and one loss sweep (beamwidth varied)."""
    a = [
        "case.lst",
        case.focal_length,
        case.diameter,
        case.sub_diameter,
        case.fd_answer(),
        "y",
        " ".join(case.machining),
    ]
    for which in ("sub", "main"):
        a += ["y", PROFILE_FILES[which], " ".join(case.profile_points)]
        a += ["y", OBJECT_FILES[which], str(UNIT_CODES[case.unit]), " ".join(case.profile_points)]
    a += ["y", f"{case.beamwidth} {case.level}"]
    a += ["y", " ".join(case.u), "n"]
    a += ["y", case.frequency, str(UNIT_CODES[case.unit]), " ".join(case.angle),
          "y" if normalized else "n", "n"]
    a += ["n"]
    a += ["y", "1", case.level, " ".join(case.sweep_beamwidths)]
    a += ["0", "0"]
    return a


def level_sweep_answers(case):
    """Answers for a run that only sweeps the level at the case's beamwidth."""
    return ["case.lst", case.focal_length, case.diameter, case.sub_diameter, case.fd_answer(),
            "n", "n", "n", "n", "n", "n",
            "y", "2", case.beamwidth, " ".join(case.sweep_levels), "0", "0"]


@dataclasses.dataclass
class Run:
    listing: list  # lines of the listing file, without line ends
    files: dict  # name -> bytes of every file the run wrote


def run_session(answers, folder):
    folder.mkdir(parents=True, exist_ok=True)
    result = subprocess.run([str(PROGRAM)], input="\n".join(answers) + "\n", cwd=folder,
                            capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    files = {p.name: p.read_bytes() for p in folder.iterdir()}
    listing = files["case.lst"].decode().split("\r\n")
    return Run(listing, files)


# --- The listing's fixed-column fields --------------------------------------------------

def field_f(x, w, d):
    """x in the listing's Fw.d field: the exact binary value rounded to d decimals, a sign
    only on a nonzero result, a leading 0 where room allows, NaN/Infinity spelled out,
    asterisks when the number does not fit."""
    x = float(x)
    if math.isnan(x):
        return "NaN".rjust(w) if w >= 3 else "*" * w
    if math.isinf(x):
        sign = "-" if x < 0 else ""
        for word in ("Infinity", "Inf"):
            if len(sign + word) <= w:
                return (sign + word).rjust(w)
        return "*" * w
    digits = f"{abs(x):.{d}f}"
    negative = x < 0 and any(c not in "0." for c in digits)
    integer, _, fraction = digits.partition(".")
    body = "." + fraction if d > 0 else "."
    if integer == "0":
        free = w - len(body)
        if free >= 2:
            lead = "-0" if negative else "0"
        elif free == 1:
            lead = "-" if negative else "0"
        else:
            lead = "-" if negative else ""
    else:
        lead = ("-" if negative else "") + integer
    text = lead + body
    return "*" * w if len(text) > w else text.rjust(w)


def columns(line, widths):
    """The fields of a record of consecutive fixed-width fields."""
    out, at = [], 0
    for w in widths:
        out.append(line[at:at + w])
        at += w
    assert at == len(line), f"record {line!r} is not {widths}"
    return out


def labelled(listing, label):
    """The field after the first record starting with ` label`."""
    for line in listing:
        if line.startswith(" " + label):
            return line[len(label) + 1:]
    raise AssertionError(f"no record {label!r} in the listing")


def rows_after(listing, heading, widths):
    """The records of consecutive fixed-width fields after the first record `heading`."""
    start = listing.index(heading) + 1
    rows = []
    for line in listing[start:]:
        if len(line) != sum(widths) or not line.strip() or line.strip()[0].isalpha():
            break
        rows.append(columns(line, widths))
    return rows
