#!/usr/bin/python3
"""How often the page's table differs from msw-film's for the same options:
random films (seeded), both waves and grids, damped and lossless, computed
by the page's library in headless Chromium and by msw-film. Reports the
tables that differ, in their rows or in their numbers, and the largest
relative difference of a number.
Usage: web_agreement.py PAGE MSW_FILM [COUNT]"""
import json
import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import chromium  # noqa: E402


def options(rng):
    wave = rng.choice(["surface", "volume"])
    o = {"wave": wave, "field": "%.4gOe" % rng.uniform(50, 2000), "Ms": "%.4gG" % rng.uniform(500, 2500),
         "thickness": "%.3gum" % rng.uniform(0.1, 20), "alpha": "0" if rng.random() < 0.3 else "%.2g" % 10 ** rng.uniform(-5, -2)}
    if wave == "surface":
        o["phi"] = "%.1f" % rng.uniform(0, 60)
    elif rng.random() < 0.3:
        o["mode"] = "2"
    if rng.random() < 0.3:
        o.update(fmin="1GHz", fmax="8GHz")
    return o


def film(film_program, o):
    args = [film_program, o["wave"]]
    for name, value in o.items():
        if name != "wave":
            args += ["-N" if name == "N" else "--" + name, value]
    p = subprocess.run(args, capture_output=True, text=True)
    return p.stdout if p.returncode == 0 else "msw-film: " + p.stderr.split("msw-film: ", 1)[-1]


def relative(a, b):
    try:
        x, y = float(a), float(b)
    except ValueError:
        return math.inf
    if x == y:
        return 0.0
    return abs(x - y) / max(abs(x), abs(y))


def main(page, film_program, count):
    rng = random.Random(1)
    tables = lines = other_rows = 0
    worst, where = 0.0, ""
    with chromium.Browser() as b, b.open("file://" + os.path.abspath(page)) as tab:
        tab.wait(chromium.DRAWN)
        for _ in range(count):
            o = options(rng)
            t = tab.evaluate("(() => { const t = msw.table(%s); return t.text === undefined ? t.message + '\\n' : t.text; })()"
                             % json.dumps(o))
            want = film(film_program, o)
            if t == want:
                continue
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


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 300)
