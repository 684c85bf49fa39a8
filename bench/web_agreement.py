#!/usr/bin/python3
"""How often the page's table differs from msw-film's for the same options:
random films (seeded), the three wave families over both grids, damped and
lossless, volume waves at any angle, forward ones in an applied field, computed
by the page's library in headless Chromium and by msw-film. Reports the
tables that differ, in their rows or in their numbers and by family, and the largest
relative difference of a number. With "modes", random runs of msw-film
modes instead (in-plane, normal and tilted M, free and pinned spins, damped
and lossless), each compared with the note on standard error too.
Usage: web_agreement.py PAGE MSW_FILM [COUNT [modes]]"""
import json
import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import chromium  # noqa: E402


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
    # A table of modes, with its note on standard error.
    note = p.stderr if o["wave"] == "modes" else ""
    return p.stdout + note if p.returncode == 0 else "msw-film: " + p.stderr.split("msw-film: ", 1)[-1]


def relative(a, b):
    try:
        x, y = float(a), float(b)
    except ValueError:
        return math.inf
    if x == y:
        return 0.0
    return abs(x - y) / max(abs(x), abs(y))


# The page's output for o: msw-film's, or modes' with its note after it.
PAGE_TABLE = """((o) => {
  const t = o.wave === 'modes' ? msw.modes_table(o) : msw.table(o);
  return t.text === undefined ? t.message + '\\n' : t.text + (t.note ? t.note + '\\n' : '');
})(%s)"""


def main(page, film_program, count, draw=options):
    rng = random.Random(1)
    tables = lines = other_rows = refusals = 0
    worst, where = 0.0, ""
    families = {}  # family: [films, tables that differ]
    with chromium.Browser() as b, b.open("file://" + os.path.abspath(page)) as tab:
        tab.wait(chromium.DRAWN)
        for _ in range(count):
            o = draw(rng)
            t = tab.evaluate(PAGE_TABLE % json.dumps(o))
            want = film(film_program, o)
            refusals += want.startswith("msw-film: ")
            family = {"surface": "surface", "forward": "forward volume", "modes": "modes"}.get(o["wave"]) or (
                "volume at an angle" if "phi" in o else "backward volume")
            tally = families.setdefault(family, [0, 0])
            tally[0] += 1
            if t == want:
                continue
            tally[1] += 1
            tables += 1
            if t.count("\n") != want.count("\n") or t.startswith("msw-film: ") or want.startswith("msw-film: "):
                other_rows += 1  # a row, or the whole table, in one and not in the other
                continue
            for got, line in zip(t.split("\n"), want.split("\n")):
                if got != line:
                    lines += 1
                    for a, c in zip(got.split("\t"), line.split("\t")):
                        r = relative(a, c)
                        if r > worst:
                            worst, where = r, "%s (%s against %s)" % (" ".join("%s=%s" % kv for kv in o.items()), a, c)
    print("%d of %d tables differ: %d in their rows or refusals, %d in %d lines of numbers; the largest "
          "relative difference %.2g: %s" % (tables, count, other_rows, tables - other_rows, lines, worst,
                                             where or "none"))
    print("%d of them refused by msw-film; tables that differ by family: %s" % (
        refusals, ", ".join("%s %d of %d" % (f, n[1], n[0]) for f, n in sorted(families.items()))))


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4, 5) or (len(sys.argv) == 5 and sys.argv[4] != "modes"):
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) >= 4 else 300,
         modes_options if len(sys.argv) == 5 else options)
