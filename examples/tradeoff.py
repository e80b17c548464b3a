"""Aperture efficiency of ring-focus designs over subreflector diameter and f/D.

For one main diameter, focal length and feed, every design of a grid of subreflector
diameters and effective f/D values is solved with the ringfocus module, the feed is
evaluated on it, and the illumination efficiency (spillover and amplitude taper together)
is drawn as a contour plot. Designs the program warns about (the axis offset not found,
the main rim at or beyond its focal plane) are left blank.

    PYTHONPATH=build/python python3 examples/tradeoff.py [tradeoff.png]
"""

import sys
import warnings

import matplotlib

matplotlib.use("Agg")  # files only, no display needed
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import ringfocus  # noqa: E402

DIAMETER = 36.0  # main diameter D, inches
FOCAL_LENGTH = 15.0  # main-reflector focal length F, inches
BEAMWIDTH = 70.0  # feed: full beamwidth (degrees) ...
LEVEL = 10.0  # ... at this level (dB)

SUB_DIAMETERS = np.linspace(2.0, 9.0, 36)
FDS = np.linspace(0.30, 0.90, 31)


def efficiency_grid():
    """Illumination efficiency in percent, rows over f/D and columns over Ds; NaN where the
    design is not sound."""
    efficiency = np.full((FDS.size, SUB_DIAMETERS.size), np.nan)
    for i, fd in enumerate(FDS):
        for j, ds in enumerate(SUB_DIAMETERS):
            with warnings.catch_warnings(record=True) as caught:
                warnings.simplefilter("always", ringfocus.DesignWarning)
                design = ringfocus.design(FOCAL_LENGTH, DIAMETER, ds, fd=fd)
                if caught:
                    continue
                feed = design.feed(BEAMWIDTH, LEVEL)
            if caught:
                continue
            efficiency[i, j] = 100.0 * 10.0 ** ((feed.spillover_db + feed.taper_db) / 10.0)
    return efficiency


def main(output):
    efficiency = efficiency_grid()
    best = np.unravel_index(np.nanargmax(efficiency), efficiency.shape)

    step = 2.5
    levels = np.arange(step * np.floor(np.nanmin(efficiency) / step),
                       np.nanmax(efficiency) + step, step)

    fig, ax = plt.subplots(figsize=(7.5, 6.0), dpi=110)
    filled = ax.contourf(SUB_DIAMETERS, FDS, efficiency, levels=levels, cmap="viridis")
    lines = ax.contour(SUB_DIAMETERS, FDS, efficiency, levels=levels[::2], colors="white",
                       linewidths=0.6)
    ax.clabel(lines, fmt="%g %%", fontsize=8)
    ax.fill_between([], [], color="white", edgecolor="grey",
                    label="blank: rim at or beyond its focal plane, or no axis offset")
    ax.plot(SUB_DIAMETERS[best[1]], FDS[best[0]], marker="*", color="red", markersize=12,
            label=f"best: {efficiency[best]:.1f} % at Ds = {SUB_DIAMETERS[best[1]]:.1f} in, "
                  f"f/D = {FDS[best[0]]:.2f}")
    fig.colorbar(filled, ax=ax, label="illumination efficiency (spillover and taper), %")
    ax.set_xlabel("subreflector diameter Ds (in)")
    ax.set_ylabel("effective f/D")
    ax.set_title(f"Ring-focus designs: D = {DIAMETER:g} in, F = {FOCAL_LENGTH:g} in, "
                 f"feed {BEAMWIDTH:g}° at -{LEVEL:g} dB", fontsize=10)
    ax.legend(loc="upper center", bbox_to_anchor=(0.5, -0.13), ncol=2, fontsize=8, frameon=False)
    fig.tight_layout()
    fig.savefig(output)
    blank = int(np.isnan(efficiency).sum())
    print(f"{output}: {efficiency.size} designs, {blank} left blank; best "
          f"{efficiency[best]:.1f} % at Ds = {SUB_DIAMETERS[best[1]]:.2f}, "
          f"f/D = {FDS[best[0]]:.2f}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tradeoff.png")
