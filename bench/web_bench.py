#!/usr/bin/python3
"""The web page's 200-point tables timed as its status line reports them, in
headless Chromium: the boxes are filled as a user would, and each change's
"N points in T ms" is read back; and the tables of modes, 200 wave numbers
with 3 and 5 modes each ("N points × M modes in T ms"). Usage: web_bench.py PAGE"""
import itertools
import json
import os
import re
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import chromium  # noqa: E402

# Every box set at once, then one change event, as after a preset.
SET = """((values) => {
  for (const box of document.querySelectorAll('#msw-options input')) box.value = '';
  for (const [name, [number, unit]] of Object.entries(values)) {
    document.getElementById('in-' + name).value = number;
    if (unit) document.getElementById('unit-' + name).value = unit;
  }
  const box = document.getElementById('in-N');
  box.dispatchEvent(new Event('input', {bubbles: true}));
  return [document.getElementById('msw-status').textContent, document.getElementById('msw-error').textContent];
})(%s)"""


def inputs():
    """The three families over both grids, across field, thickness, damping and angle."""
    for wave, field, thickness, alpha, grid in itertools.product(
            ["surface", "volume", "forward"], ["100", "437.5", "1000"], ["1", "10", "50"], ["0", "1e-4", "1e-3", "0.01"],
            "kf"):
        for phi in {"surface": ["0", "30"], "volume": ["90", "45"], "forward": [""]}[wave]:
            v = {"field": (field, "Oe"), "Ms": ("1750", "G"), "thickness": (thickness, "um"), "alpha": (alpha, None),
                 "phi": (phi, None), "N": ("200", None)}
            if grid == "f":
                v.update(fmin=("0.5", "GHz"), fmax=("6", "GHz"))
            label = wave + (" at %s°" % phi if wave == "volume" else "")
            yield wave, label, grid, v


def modes_inputs():
    """msw-film modes: a 20 nm permalloy and a 100 nm YIG film, across two fields, damped and lossless,
    across M and along it, 3 and 5 modes, over 200 wave numbers to 50 rad/um."""
    films = {"permalloy 20 nm": {"Ms": ("800", "kA/m"), "thickness": ("20", "nm"), "exchange": ("13", "pJ/m"),
                                 "g": ("2.1", None)},
             "YIG 100 nm": {"Ms": ("1750", "G"), "thickness": ("100", "nm"), "exchange": ("3.7", "pJ/m")}}
    for (name, film), field, damped, phi, modes in itertools.product(
            films.items(), ["20", "100"], [False, True], ["0", "90"], ["3", "5"]):
        alpha = ("0.007" if name.startswith("permalloy") else "1e-4") if damped else "0"
        v = {**film, "field": (field, "mT"), "alpha": (alpha, None), "phi": (phi, None), "modes": (modes, None),
             "N": ("200", None)}
        yield "modes", "modes, %s, %s modes" % (name, modes), "k", v


def main(page):
    times, refused, slowest = {}, [], {}
    with chromium.Browser() as b, b.open("file://" + os.path.abspath(page)) as tab:
        tab.wait(chromium.DRAWN)
        cases = list(inputs()) + list(modes_inputs())
        for rounds in range(5):
            for wave, label, grid, v in cases:
                tab.evaluate("document.getElementById('in-wave').value = %s" % json.dumps(wave))
                status, error = tab.evaluate(SET % json.dumps(v))
                if error:
                    refused.append(error)
                    continue
                m = re.fullmatch(r"(\d+) points(?: × \d+ modes)? in (\d+\.\d) ms", status)
                if rounds > 0:  # the first round warms the engine
                    ms = float(m.group(2))
                    times.setdefault("%s over %s" % (label, grid), []).append(ms)
                    group = "all modes" if wave == "modes" else "all"
                    times.setdefault(group, []).append(ms)
                    slowest[group] = max(slowest.get(group, (0.0, None)), (ms, (wave, v)), key=lambda x: x[0])
    for key in ["all", "all modes"] + sorted(k for k in times if not k.startswith("all")):
        xs = times[key]
        print("%-38s%4d tables, median %.2f ms, longest %.1f ms" % (key, len(xs), statistics.median(xs), max(xs)))
    for ms, (wave, v) in slowest.values():
        print("longest: %.1f ms, %s %s" % (ms, wave, " ".join("%s=%s%s" % (k, n, u or "") for k, (n, u) in v.items()
                                                             if n)))
    if refused:
        print("%d refused, e.g. %s" % (len(refused), refused[0]))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
