#!/usr/bin/python3
"""How far the page's tables are from msw-film's for the same options: random
films (seeded), a quarter of them runs of msw-film modes (in-plane, normal
and tilted M, free and pinned spins, damped and lossless, with the note on
standard error), the rest the three magnetostatic waves over both grids,
damped and lossless, volume waves at any angle, forward ones in an applied
field, computed by the page's Worker in headless Chromium and by msw-film.
Reports, overall and by family, the largest relative difference of a
number (inf where a row, a word or a refusal differs); exits 1 above 1e-9.
Usage: web_agreement.py PAGE MSW_FILM [COUNT]   (COUNT: 2000)"""
import json
import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import chromium  # noqa: E402
from agreement import worst_relative  # noqa: E402


def options(rng):
    wave = rng.choice(["surface", "volume", "forward"])
    field, Ms = "%.4g" % rng.uniform(50, 2000), "%.4g" % rng.uniform(500, 2500)
    o = {"wave": wave, "field": field + "Oe", "Ms": Ms + "G",
         "thickness": "%.3gum" % rng.uniform(0.1, 20), "alpha": "0" if rng.random() < 0.3 else "%.2g" % 10 ** rng.uniform(-5, -2)}
    if wave == "surface":
        o["phi"] = "%.1f" % rng.uniform(0, 60)
    elif wave == "volume":
        if rng.random() < 0.5:
            o["phi"] = "%.1f" % rng.uniform(1, 90)
        if rng.random() < 0.3:
            o["mode"] = rng.choice(["2", "3"])
    else:
        if rng.random() < 0.5:  # the same internal field, applied along the normal
            del o["field"]
            o["applied"] = "%.6gOe" % (float(field) + float(Ms))
        if rng.random() < 0.3:
            o["mode"] = rng.choice(["1", "2"])
    if rng.random() < 0.3:
        o.update(fmin="1GHz", fmax="8GHz")
    return o


def modes_options(rng):
    # Films of 2-50 nm and short grids: a thick film with pinned spins takes seconds a table.
    o = {"wave": "modes", "Ms": "%.4gkA/m" % rng.uniform(100, 1500), "thickness": "%.3gnm" % rng.uniform(2, 50),
         "exchange": "%.3gpJ/m" % rng.uniform(2, 20), "phi": "%.1f" % rng.uniform(0, 90),
         "alpha": "0" if rng.random() < 0.3 else "%.2g" % 10 ** rng.uniform(-4, -2),
         "modes": str(rng.randint(2, 4)), "kmax": "%.3grad/um" % rng.uniform(5, 50), "N": str(rng.randint(10, 25))}
    if rng.random() < 0.5:
        o.update(field="%.4gmT" % rng.uniform(5, 500), theta=rng.choice(["90", "0"]))
    else:
        o.update(applied="%.4gT" % rng.uniform(0.01, 2), **{"field-angle": "%.1f" % rng.uniform(0, 180)})
    if rng.random() < 0.3:
        o["g"] = "%.3g" % rng.uniform(1.9, 2.2)
    if rng.random() < 0.3:
        o["Ku"] = "%.3gkJ/m^3" % rng.uniform(-100, 300)
    if rng.random() < 0.15 and float(o["thickness"][:-2]) <= 20:
        o["pinning"] = "pinned"
    return o


def film(film_program, o):
    args = [film_program, o["wave"]]
    for name, value in o.items():
        if name != "wave":
            args += ["-N" if name == "N" else "--" + name, value]
    p = subprocess.run(args, capture_output=True, text=True)
    # The table with its note on standard error (the NaN decay lengths of modes, exchange for the others).
    return p.stdout + p.stderr if p.returncode == 0 else "msw-film: " + p.stderr.split("msw-film: ", 1)[-1]


# The page's Worker, one of its own: msw-film's output for o, or a table of
# modes with its note after it, or the message.
PAGE_TABLE = """((o) => new Promise((done) => {
  if (!window.agreement) window.agreement = new Worker(mswWorkerSource);
  agreement.onmessage = (e) => {
    if (!e.data.table) return;
    const t = e.data.table;
    done(t.text === undefined ? t.message + '\\n' : t.text + (t.note ? t.note + '\\n' : ''));
  };
  agreement.postMessage({id: 1, family: o.wave === 'modes' ? 'modes' : 'film', options: o});
}))(%s)"""


def main(page, film_program, count):
    rng = random.Random(1)
    worst, where = 0.0, ""
    families = {}  # family: [films, refused, tables that differ in bytes, worst relative difference, where, over 1e-9]
    with chromium.Browser() as b, b.open("file://" + os.path.abspath(page)) as tab:
        tab.wait(chromium.DRAWN)
        for _ in range(count):
            o = modes_options(rng) if rng.random() < 0.25 else options(rng)
            t = tab.evaluate(PAGE_TABLE % json.dumps(o))
            want = film(film_program, o)
            family = {"surface": "surface", "forward": "forward volume", "modes": "modes"}.get(o["wave"]) or (
                "volume at an angle" if "phi" in o else "backward volume")
            tally = families.setdefault(family, [0, 0, 0, 0.0, "", 0])
            tally[0] += 1
            tally[1] += want.startswith("msw-film: ")
            if t == want:
                continue
            tally[2] += 1
            r = worst_relative(t, want)
            tally[5] += r > 1e-9
            if r > tally[3]:
                tally[3], tally[4] = r, " ".join("%s=%s" % kv for kv in o.items())
            if r > worst:
                worst, where = r, " ".join("%s=%s" % kv for kv in o.items())
    print("%d films, %d refused by msw-film; the largest relative difference of a number from msw-film's: %.3g%s"
          % (count, sum(f[1] for f in families.values()), worst, (" (" + where + ")") if where else ""))
    for f, (n, refused, differ, w, at, over) in sorted(families.items()):
        print("  %-20s %5d films, %4d refused, %4d differ in bytes, %3d by more than 1e-9; largest relative "
              "difference %.3g%s" % (f, n, refused, differ, over, w, (" (" + at + ")") if at else ""))
    return worst


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    worst = main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 2000)
    sys.exit(0 if worst <= 1e-9 else 1)
