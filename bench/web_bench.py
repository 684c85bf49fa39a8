#!/usr/bin/python3
"""The page's 200-point tables in headless Chromium, served cross-origin
isolated (for the finer clock), the boxes filled as a user fills them: the
Worker's time for the whole call (the status line's figure: the rows, their
text and the note) and the library's time for the rows alone; beside them
the native library's in-process time for the same rows (the Python module's
binding, which returns the columns, not their text), medians over rounds
taken in turns: the two free-spin 200 x 5 tables of modes (20 nm permalloy,
100 nm YIG) and magnetostatic 200-point tables of the three waves over both
grids. With a second page (the page as it was, whose status line times its
whole call on the page's own thread), its magnetostatic tables beside.
Usage: web_bench.py PAGE PYTHON_MODULE_DIR [OLD_PAGE]"""
import json
import os
import re
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import chromium  # noqa: E402

ROUNDS = 15

# The two free-spin films of five modes over 200 wave numbers to 50 rad/um.
MODES = {
    "modes, permalloy 20 nm, 5 modes": {"wave": "modes", "Ms": "800kA/m", "thickness": "20nm", "exchange": "13pJ/m",
                                       "g": "2.1", "field": "50mT", "alpha": "0.007", "modes": "5", "N": "200"},
    "modes, YIG 100 nm, 5 modes": {"wave": "modes", "Ms": "1750G", "thickness": "100nm", "exchange": "3.7pJ/m",
                                  "field": "50mT", "alpha": "1e-4", "modes": "5", "N": "200"},
}
YIG = {"field": "437.5Oe", "Ms": "1750G", "thickness": "10um", "alpha": "1e-4", "N": "200"}
FILM = {
    "surface over k": {"wave": "surface", **YIG},
    "surface over f": {"wave": "surface", **YIG, "fmin": "2.8GHz", "fmax": "3.6GHz"},
    "volume over k": {"wave": "volume", **YIG},
    "volume at 45 degrees over k": {"wave": "volume", **YIG, "phi": "45"},
    "volume over f": {"wave": "volume", **YIG, "fmin": "1.5GHz", "fmax": "2.7GHz"},
    "forward over k": {"wave": "forward", "applied": "2187.5Oe", "Ms": "1750G", "thickness": "10um", "alpha": "1e-4",
                       "N": "200"},
    "forward over f": {"wave": "forward", "applied": "2187.5Oe", "Ms": "1750G", "thickness": "10um", "alpha": "1e-4",
                       "fmin": "1.3GHz", "fmax": "2.7GHz", "N": "200"},
}

# The boxes set as a user would, one input event, the status line read once
# the table is in (the page as it was answers at once, without mswSettled).
SET = """(async (v) => {
  const w = document.getElementById('in-wave');
  w.value = v.wave;
  w.dispatchEvent(new Event('input', {bubbles: true}));
  for (const box of document.querySelectorAll('#msw-options input[type=text]')) box.value = '';
  for (const [name, text] of Object.entries(v)) {
    if (name === 'wave') continue;
    const unit = document.getElementById('unit-' + name);
    let number = text;
    if (unit) {
      const u = [...unit.options].map((o) => o.value).filter((u) => u && text.endsWith(u))
        .sort((a, b) => b.length - a.length)[0];
      number = text.slice(0, text.length - u.length);
      unit.value = u;
    }
    document.getElementById('in-' + name).value = number;
  }
  document.getElementById('in-N').dispatchEvent(new Event('input', {bubbles: true}));
  if (window.mswSettled) await mswSettled();
  return [document.getElementById('msw-status').textContent, document.getElementById('msw-error').textContent];
})(%s)"""


# The newest answer's times, where the page keeps them; the status line's otherwise.
TIMES = """(() => {
  const e = window.mswEvents && mswEvents.filter((e) => e.answered).pop();
  if (e) return [e.ms, e.compute_ms];
  const m = document.getElementById('msw-status').textContent.match(/in (\\S+) ms$/);
  return [Number(m[1]), null];
})()"""


def page_times(tab, cases):
    whole, rows = {}, {}
    for _ in range(ROUNDS + 1):
        for label, v in cases.items():
            status, error = tab.evaluate(SET % json.dumps(v))
            if error:
                sys.exit("web_bench.py: %s: %s" % (label, error))
            ms, compute = tab.evaluate(TIMES)
            whole.setdefault(label, []).append(ms)
            rows.setdefault(label, []).append(compute)
    # The first round warms up.
    median = lambda xs: statistics.median(xs[1:]) if xs[1] is not None else None  # noqa: E731
    return {label: median(xs) for label, xs in whole.items()}, {label: median(xs) for label, xs in rows.items()}


def native_times(cases):
    from msw import _msw
    times = {}
    for _ in range(ROUNDS + 1):
        for label, v in cases.items():
            given = {k: s for k, s in v.items() if k != "wave"}
            t0 = time.perf_counter()
            if v["wave"] == "modes":
                _msw.modes(given)
            else:
                _msw.film(v["wave"], given, {})
            times.setdefault(label, []).append(1e3 * (time.perf_counter() - t0))
    return {label: statistics.median(xs[1:]) for label, xs in times.items()}


def main(page, module, old=None):
    sys.path.insert(0, module)
    cases = {**MODES, **FILM}
    with chromium.Browser() as b:
        with chromium.serve_isolated(os.path.dirname(os.path.abspath(page))) as url:
            with b.open(url + os.path.basename(page)) as tab:
                tab.wait(chromium.DRAWN)
                web, rows = page_times(tab, cases)
        before = {}
        if old:
            with chromium.serve_isolated(os.path.dirname(os.path.abspath(old))) as url:
                with b.open(url + os.path.basename(old)) as tab:
                    tab.wait(chromium.DRAWN)
                    before = page_times(tab, FILM)[0]
    native = native_times(cases)
    print("medians of %d rounds, ms; ratio: the page's rows alone over the native library's" % ROUNDS)
    print("%-32s %9s %9s %9s %7s %9s %8s" % ("table (200 points)", "page", "its rows", "native", "ratio",
                                           "before" if old else "", "speed-up" if old else ""))
    for label in cases:
        extra = ("%9.3f %7.1fx" % (before[label], before[label] / web[label])) if label in before else ""
        print("%-32s %9.3f %9.3f %9.3f %6.2fx %s" % (label, web[label], rows[label], native[label],
                                                   rows[label] / native[label], extra))


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(*sys.argv[1:])
