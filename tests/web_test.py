"""The web page in headless Chromium, against msw-film: the same tables to
1e-9 in every number, the same download, notes and refusals, from a file and
from a local server; a change that stops a slow table; what the page says
beside the plots; the plots' scales, exports and kept curves."""
import base64
import json
import math
import os
import re
import shlex
import struct
import subprocess
import sys
import time
import urllib.parse
import xml.etree.ElementTree as ET
import zlib

import pytest

PAGE = os.environ["MSW_PAGE"]
FILM = os.environ["MSW_FILM"]
sys.path.insert(0, os.path.join(os.environ["MSW_SOURCE"], "web"))
import chromium  # noqa: E402
from agreement import worst_relative  # noqa: E402

YIG = {"field": "437.5Oe", "Ms": "1750G", "thickness": "10um"}
# The same film and internal field, the field applied along the normal.
NORMAL = {"applied": "2187.5Oe", "Ms": "1750G", "thickness": "10um"}

# Each wave family over both grids, damped and lossless, in the units msw-film takes.
TABLES = [
    ("surface k lossless", "surface", YIG),
    ("surface k damped, capped k", "surface", {**YIG, "alpha": "0.01"}),
    ("surface k grid given, angle", "surface", {**YIG, "alpha": "1e-4", "phi": "30", "kmin": "100rad/cm",
                                                "kmax": "2e5rad/m", "N": "37"}),
    ("surface f damped", "surface", {**YIG, "alpha": "1e-4", "fmin": "2.8GHz", "fmax": "3.6GHz", "N": "5"}),
    ("surface f lossless, SI units", "surface", {"field": "43.75mT", "Ms": "139.26kA/m", "thickness": "0.01mm",
                                                 "fmin": "2700MHz", "fmax": "3.7GHz", "N": "50"}),
    ("surface permalloy", "surface", {"field": "200Oe", "Ms": "1T", "thickness": "100nm", "g": "2.1",
                                      "alpha": "0.008"}),
    ("volume k lossless", "volume", {**YIG, "kmax": "1rad/um"}),
    ("volume k damped, mode 2", "volume", {**YIG, "alpha": "1e-3", "mode": "2", "N": "120"}),
    ("volume f damped", "volume", {**YIG, "alpha": "1e-4", "fmin": "1.5GHz", "fmax": "2.7GHz"}),
    ("volume f lossless", "volume", {"field": "43.75mT", "Ms": "175mT", "thickness": "0.01mm", "phi": "90",
                                     "fmin": "2GHz", "fmax": "2.7GHz", "N": "31"}),
    ("volume k lossless at 60 degrees, mode 2", "volume", {**YIG, "phi": "60", "mode": "2"}),
    ("volume k damped at 45 degrees", "volume", {**YIG, "phi": "45", "alpha": "1e-4"}),
    ("volume f damped at 60 degrees, mode 2", "volume", {**YIG, "phi": "60", "mode": "2", "alpha": "1e-3",
                                                         "fmin": "1.7GHz", "fmax": "2.8GHz", "N": "45"}),
    ("forward k damped, applied", "forward", {**NORMAL, "alpha": "1e-4", "kmax": "1rad/um", "N": "5"}),
    ("forward k lossless, internal field, mode 1", "forward", {**YIG, "mode": "1"}),
    ("forward f damped, applied", "forward", {**NORMAL, "alpha": "1e-3", "fmin": "1.2GHz", "fmax": "2.8GHz",
                                              "N": "40"}),
    ("forward f lossless, SI units", "forward", {"applied": "218.75mT", "Ms": "175mT", "thickness": "0.01mm",
                                                 "fmin": "1.5GHz", "fmax": "2.7GHz", "N": "31"}),
]

# msw-film modes over a table of films, small grids so that the suite stays quick.
THIN_YIG = {"Ms": "1750G", "thickness": "100nm", "exchange": "3.7pJ/m", "field": "50mT", "kmax": "20rad/um",
            "N": "20"}
PERMALLOY = {"Ms": "800kA/m", "thickness": "20nm", "exchange": "13pJ/m", "g": "2.1"}
MODES = [
    ("in-plane M across k, lossless", THIN_YIG),
    ("in-plane M along k, damped", {**THIN_YIG, "phi": "90", "alpha": "1e-4", "modes": "2"}),
    ("in-plane M at 30 degrees, erg units", {**PERMALLOY, "exchange": "1.3e-6erg/cm", "field": "500Oe",
                                            "phi": "30", "alpha": "0.01", "N": "15"}),
    ("normal M, internal field", {**PERMALLOY, "field": "100mT", "theta": "0", "alpha": "0.007", "modes": "2",
                                  "N": "15"}),
    ("applied at 45 degrees", {**PERMALLOY, "applied": "1.5T", "field-angle": "45", "alpha": "0.007",
                               "modes": "2", "N": "20"}),
    ("applied along the normal", {**THIN_YIG, "field": None, "applied": "0.3T", "field-angle": "0",
                                  "alpha": "1e-4", "N": "12"}),
    ("pinned spins", {**THIN_YIG, "thickness": "50nm", "pinning": "pinned", "alpha": "1e-4", "N": "10"}),
    ("gamma, anisotropy, a grid from kmin", {**PERMALLOY, "g": None, "gamma": "28GHz/T", "Ku": "10kJ/m^3",
                                             "field": "20mT", "kmin": "1rad/um", "kmax": "1e7rad/m", "N": "12",
                                             "alpha": "0.005"}),
]
MODES = [(name, {k: v for k, v in o.items() if v is not None}) for name, o in MODES]

# Inputs msw-film refuses; the page gives its message.
REFUSED = [
    ("field without unit", {"wave": "surface", **YIG, "field": "437.5"}),
    ("unit of another kind", {"wave": "surface", **YIG, "thickness": "10GHz"}),
    ("unit case", {"wave": "surface", **YIG, "field": "437.5oe"}),
    ("not a number", {"wave": "surface", **YIG, "alpha": "small"}),
    ("damping out of range", {"wave": "surface", **YIG, "alpha": "1"}),
    ("missing thickness", {"wave": "volume", "field": "437.5Oe", "Ms": "1750G"}),
    ("no surface wave at the angle", {"wave": "surface", **YIG, "phi": "80"}),
    ("volume wave across the magnetisation", {"wave": "volume", **YIG, "phi": "0"}),
    ("volume mode 0", {"wave": "volume", **YIG, "mode": "0"}),
    ("forward wave at an angle", {"wave": "forward", **YIG, "phi": "30"}),
    ("forward mode below 0", {"wave": "forward", **YIG, "mode": "-1"}),
    ("applied below 4piMs", {"wave": "forward", **NORMAL, "applied": "1000Oe"}),
    ("applied at 4piMs", {"wave": "forward", **NORMAL, "applied": "1750Oe"}),
    ("applied and field", {"wave": "forward", **YIG, "applied": "2187.5Oe"}),
    ("applied for the surface wave", {"wave": "surface", **NORMAL}),
    ("mode of a surface wave", {"wave": "surface", **YIG, "mode": "2"}),
    ("both grids", {"wave": "surface", **YIG, "kmax": "1rad/um", "fmin": "3GHz", "fmax": "3.5GHz"}),
    ("half a frequency grid", {"wave": "surface", **YIG, "fmin": "3GHz"}),
    ("too few points", {"wave": "surface", **YIG, "N": "1"}),
    ("empty volume band", {"wave": "volume", **YIG, "field": "0Oe"}),
    ("no row on the grid", {"wave": "surface", **YIG, "fmin": "5GHz", "fmax": "6GHz"}),
    ("not a wave", {"wave": "forwards", **YIG}),
    ("no wave", dict(YIG)),
    ("modes without exchange", {"wave": "modes", **{k: v for k, v in THIN_YIG.items() if k != "exchange"}}),
    ("modes, exchange without unit", {"wave": "modes", **THIN_YIG, "exchange": "3.7"}),
    ("modes, field without unit", {"wave": "modes", **THIN_YIG, "field": "50"}),
    ("modes 0", {"wave": "modes", **THIN_YIG, "modes": "0"}),
    ("modes, field at an oblique theta", {"wave": "modes", **THIN_YIG, "theta": "45"}),
    ("modes, g and gamma", {"wave": "modes", **THIN_YIG, "g": "2", "gamma": "28GHz/T"}),
    ("modes, zero applied field", {"wave": "modes", **{k: v for k, v in THIN_YIG.items() if k != "field"},
                                   "applied": "0T"}),
    ("modes, pinning neither", {"wave": "modes", **THIN_YIG, "pinning": "stuck"}),
    ("modes, k*d beyond the expansion", {"wave": "modes", **THIN_YIG, "thickness": "1e30m"}),
]


# What the page shows that msw-film has a counterpart for.
READ = """(async () => {
  await mswSettled();
  const $ = (id) => document.getElementById(id);
  return {header: $('msw-header').textContent, error: $('msw-error').textContent,
          status: $('msw-status').textContent, note: $('msw-note').textContent, href: $('msw-download').getAttribute('href'),
          link: $('msw-link').href, query: location.search, command: $('msw-command').textContent,
          state: $('msw-state').textContent, left_out: $('msw-left-out').textContent,
          stale: $('msw-plots').classList.contains('stale') && !$('msw-stale').hidden,
          error_beside_plots: $('msw-plots').contains($('msw-error')),
          rows: [...$('msw-table').rows].map((r) => [...r.cells].map((c) => c.textContent))};
})()"""

# The page's numbers are msw-film's to this relative difference.
CLOSE = 1e-9


def film(query):
    args = [FILM] + ([query["wave"]] if "wave" in query else [])
    for name, value in query.items():
        if name != "wave":
            args += ["-N" if name == "N" else "--" + name, value]
    return subprocess.run(args, capture_output=True, text=True)


@pytest.fixture(scope="module")
def server():
    """The page's folder served on 127.0.0.1, cross-origin isolated: there the
    page shares memory with its Worker and stops a table between rows; from a
    file it ends the Worker instead."""
    with chromium.serve_isolated(os.path.dirname(PAGE)) as url:
        yield url + os.path.basename(PAGE)


@pytest.fixture(scope="module")
def browser():
    with chromium.Browser() as b:
        yield b


def load(browser, url):
    with browser.open(url) as tab:
        tab.wait(chromium.DRAWN)
        return tab.evaluate(READ)


def same_as_film(shown, query):
    """The page's table, download and note are msw-film's output for query, to CLOSE in every number."""
    want = film(query)
    assert want.returncode == 0, want.stderr
    lines = want.stdout.split("\n")[:-1]
    assert shown["error"] == ""
    assert worst_relative(shown["header"], lines[0]) <= CLOSE
    assert shown["rows"][0] == lines[1].split("\t")
    assert len(shown["rows"]) == len(lines) - 1
    table = "\n".join("\t".join(r) for r in shown["rows"])
    assert worst_relative(table, "\n".join(lines[1:])) <= CLOSE
    assert worst_relative(shown["note"], want.stderr.rstrip("\n")) <= CLOSE
    if query.get("wave") == "modes" and "fmax" in query:
        m = re.fullmatch(r"(\d+) points, (\d+) rows in the window in \d+\.\d ms", shown["status"])
        assert m and int(m.group(2)) == len(lines) - 2
    elif query.get("wave") == "modes":
        m = re.fullmatch(r"(\d+) points × (\d+) modes in \d+\.\d ms", shown["status"])
        assert m and int(m.group(1)) * int(m.group(2)) == len(lines) - 2
    else:
        assert re.fullmatch(r"%d points in \d+\.\d ms" % (len(lines) - 2), shown["status"])
    # The download is msw-film's standard output, to CLOSE in its numbers.
    assert shown["href"].startswith("data:text/plain;charset=utf-8,")
    download = urllib.parse.unquote_to_bytes(shown["href"].split(",", 1)[1]).decode()
    assert worst_relative(download, want.stdout) <= CLOSE
    # The command line shown is one that msw-film takes, for this table.
    words = shlex.split(shown["command"])
    assert words[0] == "msw-film"
    again = subprocess.run([FILM] + words[1:], capture_output=True, text=True)
    assert again.returncode == 0 and again.stdout == want.stdout


@pytest.fixture(params=["file", "server"])
def base(request):
    return "file://" + os.path.abspath(PAGE) if request.param == "file" else request.getfixturevalue("server")


@pytest.mark.parametrize("name,wave,options", TABLES, ids=[t[0] for t in TABLES])
def test_table_is_msw_films(browser, base, name, wave, options):
    query = {"wave": wave, **options}
    same_as_film(load(browser, base + "?" + urllib.parse.urlencode(query)), query)


@pytest.mark.parametrize("name,options", MODES, ids=[t[0] for t in MODES])
def test_modes_table_is_msw_films(browser, base, name, options):
    query = {"wave": "modes", **options}
    same_as_film(load(browser, base + "?" + urllib.parse.urlencode(query)), query)


@pytest.mark.parametrize("name,query", REFUSED, ids=[r[0] for r in REFUSED])
def test_refusal_is_msw_films(browser, base, name, query):
    want = film(query)
    assert want.returncode == 1 and want.stdout == ""
    shown = load(browser, base + "?" + urllib.parse.urlencode(query))
    assert shown["error"] == want.stderr.rstrip("\n")
    # Nothing good came before, so nothing is shown.
    assert shown["rows"] == [] and shown["status"] == ""


SHOWN_BOXES = ("[...document.querySelectorAll('#msw-options input[type=text]')]"
               ".filter((b) => !b.closest('.row').hidden).map((b) => b.name)")


def test_a_box_for_every_option_of_msw_film(browser):
    with browser.open("file://" + os.path.abspath(PAGE)) as tab:
        tab.wait(chromium.DRAWN)
        boxes = tab.evaluate(SHOWN_BOXES)
        assert sorted(boxes) == sorted(tab.evaluate("mswInfo.options"))
        # The modes show the boxes of msw-film modes (at once: the table of
        # modes of this 10 um film takes minutes, and the boxes do not wait for it).
        tab.evaluate(CHOOSE % json.dumps("modes"))
        assert sorted(tab.evaluate(SHOWN_BOXES)) == sorted(tab.evaluate("mswInfo.modes_options"))


def test_install_puts_the_page_under_share(tmp_path):
    p = subprocess.run(["cmake", "--install", os.environ["MSW_BUILD"], "--prefix", str(tmp_path)],
                       capture_output=True, text=True)
    assert p.returncode == 0, p.stderr
    with open(tmp_path / "share/msw/web/index.html", "rb") as installed, open(PAGE, "rb") as built:
        assert installed.read() == built.read()


def test_no_request_leaves_the_file():
    """Everything the page needs is inside it: no script, style or picture from elsewhere."""
    text = open(PAGE, encoding="utf-8").read()
    assert not re.search(r"<(script|link|img|iframe)[^>]*\b(src|href)=", text, re.I)
    assert "@import" not in text
    # The WebAssembly is in the page, not beside it.
    assert 'wasmBinaryFile="data:application/octet-stream;base64,' in text


def pixels(png):
    """The RGB(A) rows of an 8-bit, non-interlaced PNG, as Chromium writes it."""
    data = open(png, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return [[tuple(r[i:i + 3]) for i in range(0, stride, bpp)] for r in rows]


def curve_pixels(png):
    """Pixels in the curves' colour."""
    return sum(px == (0x1f, 0x5f, 0xa8) for row in pixels(png) for px in row)


def query_of(shown):
    return dict(urllib.parse.parse_qsl(shown["query"][1:]))


# A user's change: a box's number (and unit), or a click.
FILL = """((name, number, unit) => {
  const box = document.getElementById('in-' + name);
  box.value = number;
  if (unit !== null) document.getElementById('unit-' + name).value = unit;
  box.dispatchEvent(new Event('input', {bubbles: true}));
})(%s, %s, %s)"""


def fill(tab, name, number, unit=None):
    tab.evaluate(FILL % (json.dumps(name), json.dumps(number), json.dumps(unit)))
    return tab.evaluate(READ)


def slide(tab, name, value):
    tab.evaluate("((s) => { s.value = %s; s.dispatchEvent(new Event('input', {bubbles: true})); })"
                 "(document.getElementById('slide-' + %s))" % (json.dumps(value), json.dumps(name)))
    shown = tab.evaluate(READ)
    assert query_of(shown)[name].startswith(value)
    return shown


def click(tab, selector):
    tab.evaluate("document.querySelector(%s).click()" % json.dumps(selector))
    return tab.evaluate(READ)


CHOOSE = ("((w) => { w.value = %s; w.dispatchEvent(new Event('input', {bubbles: true})); })"
          "(document.getElementById('in-wave'))")


def choose(tab, wave):
    tab.evaluate(CHOOSE % json.dumps(wave))
    return tab.evaluate(READ)


def test_every_change_recomputes_and_a_refusal_keeps_the_last_table(browser, base, tmp_path):
    start = {"wave": "surface", **YIG, "alpha": "1e-4"}
    with browser.open(base + "?" + urllib.parse.urlencode(start)) as tab:
        tab.wait(chromium.DRAWN)
        first = tab.evaluate(READ)
        same_as_film(first, start)
        assert query_of(first) == start

        # The pointer reads out the row under it, in the table's numbers.
        tab.point("#plot-fk .u-over", 0.3, 0.5)
        readout = tab.evaluate("document.getElementById('msw-readout').textContent")
        f, k = (float(x) for x in re.match(r"f = (\S+) GHz +k = (\S+) rad/µm", readout).groups())
        assert any(abs(float(r[0]) - f) <= 1e-5 * f and abs(float(r[1]) - k) <= 1e-5 * k for r in first["rows"][1:])

        refused = fill(tab, "alpha", "1")
        assert refused["error"] == film({**start, "alpha": "1"}).stderr.rstrip("\n")
        for kept in ("header", "rows", "status", "href"):
            assert refused[kept] == first[kept]
        tab.screenshot(tmp_path / "kept.png")
        assert curve_pixels(tmp_path / "kept.png") > 1000

        steps = [
            lambda: fill(tab, "alpha", "1e-3"),
            lambda: fill(tab, "field", "43.75", "mT"),
            lambda: fill(tab, "phi", "20"),
            lambda: slide(tab, "phi", "12.5"),
            lambda: slide(tab, "field", "40"),  # mT, as chosen above
            lambda: click(tab, "#msw-presets button:nth-child(2)"),  # permalloy
            lambda: click(tab, "#grid-f"),
            lambda: fill(tab, "N", "17"),
            lambda: click(tab, "#grid-k"),
        ]
        for step in steps:
            shown = step()
            same_as_film(shown, query_of(shown))
        # The material's exchange stiffness too, which weighs the note on exchange.
        assert query_of(shown) == {"wave": "surface", "field": "200Oe", "Ms": "800kA/m", "thickness": "100nm",
                                   "exchange": "13pJ/m", "g": "2.1", "alpha": "0.007", "N": "17"}
        shown = choose(tab, "volume")
        assert query_of(shown)["wave"] == "volume"
        same_as_film(shown, query_of(shown))
    # The link reproduces the view.
    again = load(browser, shown["link"])
    assert {**again, "status": shown["status"]} == shown


def test_forward_wave_from_the_chooser_and_its_preset(browser, base):
    start = {"wave": "volume", **YIG, "phi": "60", "mode": "2"}
    with browser.open(base + "?" + urllib.parse.urlencode(start)) as tab:
        tab.wait(chromium.DRAWN)
        same_as_film(tab.evaluate(READ), start)
        # The forward wave takes no angle: choosing it empties the box.
        shown = choose(tab, "forward")
        assert query_of(shown) == {"wave": "forward", **YIG, "mode": "2"}
        assert tab.evaluate("document.getElementById('slide-phi').disabled") is False
        same_as_film(shown, query_of(shown))
        shown = click(tab, "#msw-presets button:nth-child(3)")  # YIG, normal field
        assert query_of(shown) == {"wave": "forward", **NORMAL, "exchange": "3.7pJ/m", "g": "2", "alpha": "1e-4"}
        same_as_film(shown, query_of(shown))
        shown = slide(tab, "applied", "3000")
        same_as_film(shown, query_of(shown))
        shown = fill(tab, "mode", "1")
        same_as_film(shown, query_of(shown))
        # The surface wave has no mode: choosing it empties the box. The
        # applied field stays, and msw-film's message says what to give.
        refused = choose(tab, "surface")
        kept = {name: text for name, text in query_of(shown).items() if name != "mode"}
        assert query_of(refused) == {**kept, "wave": "surface"}
        assert refused["error"] == film(query_of(refused)).stderr.rstrip("\n")
        assert refused["rows"] == shown["rows"]


def test_screenshot_shows_the_curves(tmp_path):
    url = "file://" + os.path.abspath(PAGE) + "?"
    good, bad = tmp_path / "good.png", tmp_path / "bad.png"
    chromium.screenshot(url + urllib.parse.urlencode({"wave": "surface", **YIG, "alpha": "1e-4"}), good, "1200x700")
    chromium.screenshot(url + urllib.parse.urlencode({"wave": "surface", **YIG, "field": "-1Oe"}), bad, "1200x700")
    # Four curves across plots some 250 pixels wide; none when nothing could be drawn.
    assert curve_pixels(good) > 1000
    assert curve_pixels(bad) == 0


def test_modes_from_the_chooser_and_their_presets(browser, base, tmp_path):
    start = {"wave": "volume", **YIG, "alpha": "1e-4", "mode": "2"}
    with browser.open(base + "?" + urllib.parse.urlencode(start)) as tab:
        tab.wait(chromium.DRAWN)
        first = tab.evaluate(READ)
        # The modes take no mode number: choosing them empties it; without
        # an exchange stiffness msw-film refuses, and the table stays.
        refused = choose(tab, "modes")
        assert query_of(refused) == {"wave": "modes", **YIG, "alpha": "1e-4"}
        assert refused["error"] == film(query_of(refused)).stderr.rstrip("\n")
        assert refused["rows"] == first["rows"]
        shown = fill(tab, "thickness", "100", "nm")
        assert shown["error"] != ""
        shown = fill(tab, "exchange", "3.7", "pJ/m")
        shown = fill(tab, "N", "15")
        same_as_film(shown, query_of(shown))
        shown = fill(tab, "modes", "2")
        same_as_film(shown, query_of(shown))
        shown = click(tab, "#msw-presets button:nth-child(5)")  # thin YIG, exchange
        assert query_of(shown) == {"wave": "modes", "field": "50mT", "Ms": "1750G", "thickness": "100nm",
                                   "exchange": "3.7pJ/m", "g": "2", "alpha": "1e-4", "kmax": "20rad/um"}
        same_as_film(shown, query_of(shown))
        shown = fill(tab, "N", "12")
        shown = slide(tab, "phi", "90")
        same_as_film(shown, query_of(shown))
        shown = click(tab, "#msw-presets button:nth-child(4)")  # permalloy, exchange
        shown = fill(tab, "N", "10")
        same_as_film(shown, query_of(shown))
        # A curve per mode, the first in the colour of a single curve.
        tab.screenshot(tmp_path / "modes.png")
        assert curve_pixels(tmp_path / "modes.png") > 1000
        # The legend names them.
        legend = tab.evaluate("[...document.querySelectorAll('#plot-fk .u-legend .u-label')].map((l) => l.textContent)")
        assert [name for name in legend if name.startswith("mode")] == ["mode 0", "mode 1", "mode 2"]
        # The pointer reads out every mode at the wave number under it, in the table's text.
        tab.point("#plot-fk .u-over", 0.5, 0.5)
        readout = tab.evaluate("document.getElementById('msw-readout').textContent").split("\n")
        k = re.match(r"k = (\S+) rad/µm", readout[0]).group(1)
        for j, line in enumerate(readout[1:]):
            f = re.match(r"mode %d: f = (\S+) GHz" % j, line).group(1)
            assert [str(j), f, k] in [r[:3] for r in shown["rows"][1:]]
        # A magnetostatic preset takes the surface wave; the boxes of the modes are emptied.
        shown = click(tab, "#msw-presets button:nth-child(1)")  # YIG
        assert query_of(shown) == {"wave": "surface", **YIG, "exchange": "3.7pJ/m", "g": "2", "alpha": "1e-4"}
        same_as_film(shown, query_of(shown))
        assert shown["note"] == ""
    # The link reproduces a view of modes.
    query = {"wave": "modes", **MODES[4][1]}
    with browser.open(base + "?" + urllib.parse.urlencode(query)) as tab:
        tab.wait(chromium.DRAWN)
        shown = tab.evaluate(READ)
    again = load(browser, shown["link"])
    assert {**again, "status": shown["status"]} == shown


# A table of modes that takes seconds (pinned spins through 1 µm), and a quick one.
SLOW = {"wave": "modes", "Ms": "1750G", "thickness": "1um", "exchange": "3.7pJ/m", "field": "50mT",
        "pinning": "pinned"}
QUICK = {**THIN_YIG, "wave": "modes"}


@pytest.mark.parametrize("where", ["file", "server"])
def test_a_change_stops_a_slow_table_and_the_newest_wins(browser, where, request):
    """From a file the Worker is ended, from an isolated server it stops between rows."""
    base = "file://" + os.path.abspath(PAGE) if where == "file" else request.getfixturevalue("server")
    with browser.open(base + "?" + urllib.parse.urlencode(QUICK)) as tab:
        tab.wait(chromium.DRAWN)
        first = tab.evaluate(READ)
        tab.evaluate("""(() => {
          document.getElementById('in-thickness').value = '1';
          document.getElementById('unit-thickness').value = 'um';
          document.getElementById('in-pinning').value = 'pinned';
          for (const n of ['kmax', 'N']) document.getElementById('in-' + n).value = '';
          document.getElementById('in-N').dispatchEvent(new Event('input', {bubbles: true}));
        })()""")
        slow = tab.evaluate("mswEvents[mswEvents.length - 1].id")
        # Under way: it reports progress, and the page says how far it has come.
        tab.wait("mswEvents.some((e) => e.id === %d && e.progress)" % slow)
        tab.wait("document.getElementById('msw-progress').textContent.startsWith('computing')")
        # The page answers the pointer meanwhile: the readout follows it along the curves shown.
        readouts = []
        for fx in (0.2, 0.7):
            tab.point("#plot-fk .u-over", fx, 0.5)
            readouts.append(tab.evaluate("document.getElementById('msw-readout').textContent"))
        assert readouts[0] != readouts[1] and all(r.startswith("k = ") for r in readouts)
        assert not tab.evaluate("mswEvents.some((e) => e.id === %d && (e.answered || e.cancelled))" % slow)
        # The user goes back to the thin film while it runs.
        tab.evaluate("""(() => {
          document.getElementById('in-thickness').value = '100';
          document.getElementById('unit-thickness').value = 'nm';
          document.getElementById('in-pinning').value = '';
          document.getElementById('in-kmax').value = '20';
          document.getElementById('unit-kmax').value = 'rad/um';
          document.getElementById('in-N').value = '20';
          document.getElementById('in-N').dispatchEvent(new Event('input', {bubbles: true}));
        })()""")
        shown = tab.evaluate(READ)
        events = tab.evaluate("mswEvents")
    newest = slow + 1
    asked = next(e for e in events if e["id"] == newest and "asked" in e)
    answered = next(e for e in events if e["id"] == newest and e.get("answered"))
    progress = [e for e in events if e["id"] == slow and "progress" in e]
    # The slow table was never drawn, and had not come near its end when the
    # newest was answered: at the rate its progress shows, its end lay later.
    assert not any(e["id"] == slow and e.get("answered") for e in events)
    done, total = progress[-1]["progress"]
    start = next(e for e in events if e["id"] == slow and "asked" in e)["t"]
    rate = done / (progress[-1]["t"] - start)
    assert done < total and answered["t"] < start + total / rate
    print("answered %.1f ms after the change; the slow table was at %d of %d" % (answered["t"] - asked["t"], done, total))
    # The newest table is the one shown, msw-film's.
    assert query_of(shown) == {k: v for k, v in QUICK.items()}
    same_as_film(shown, query_of(shown))
    assert shown["rows"] == first["rows"]


def test_what_msw_film_says_is_on_the_page(browser, base):
    # The note on exchange, the equilibrium and the rows left out, for a magnetostatic wave.
    query = {"wave": "surface", "field": "437.5Oe", "Ms": "1750G", "thickness": "100nm", "kmax": "100rad/um",
             "alpha": "0.01", "N": "50"}
    shown = load(browser, base + "?" + urllib.parse.urlencode(query))
    want = film(query)
    assert want.stderr.startswith("msw-film: from k = ") and worst_relative(shown["note"], want.stderr.strip()) <= CLOSE
    assert shown["state"] == "equilibrium: θ of M = 90°, internal field H = 437.5 Oe (μ0H = 43.75 mT)"
    rows = len(want.stdout.split("\n")) - 3
    assert 0 < rows < 50
    assert shown["left_out"].startswith("%d of 50 grid points have no row: their k lies beyond the wave numbers "
                                        "the damped wave reaches" % (50 - rows))
    # A forward wave in an applied field: M along the normal, H = applied − 4πMs inside.
    shown = load(browser, base + "?" + urllib.parse.urlencode({"wave": "forward", **NORMAL}))
    assert shown["state"].startswith("equilibrium: θ of M = 0°, internal field H = 437.5 Oe")
    assert shown["left_out"] == ""
    # The modes in a tilted field: θ and the internal field as msw-film's header gives them.
    query = {"wave": "modes", **PERMALLOY, "applied": "1T", "field-angle": "30", "N": "10"}
    with browser.open(base + "?" + urllib.parse.urlencode(query)) as tab:
        tab.wait(chromium.DRAWN)
        shown = tab.evaluate(READ)
        header = film(query).stdout.split("\n")[0]
        theta = float(re.search(r"theta of M = (\S+);", header).group(1))
        field = float(re.search(r"internal field = (\S+)T;", header).group(1))
        m = re.fullmatch(r"equilibrium: θ of M = (\S+)°, internal field μ0H = (\S+) mT", shown["state"])
        assert abs(float(m.group(1)) - theta) <= 1e-5 * theta and abs(float(m.group(2)) / 1e3 - field) <= 1e-5 * field
        # A refused value: msw-film's message beside the plots, which are marked stale and keep the last table.
        refused = fill(tab, "alpha", "2")
        assert refused["error"] == film({**query, "alpha": "2"}).stderr.rstrip("\n")
        assert refused["error_beside_plots"] and refused["stale"]
        assert refused["rows"] == shown["rows"] and refused["command"] == shown["command"]
        assert not shown["stale"]
        again = fill(tab, "alpha", "0.01")
        assert again["error"] == "" and not again["stale"]


def test_no_command_line_msw_film_refuses(browser):
    # A box of the other family, given in the query, is not the modes' option; the window in f is theirs too.
    query = {"wave": "modes", **THIN_YIG, "mode": "3", "fmin": "3GHz", "fmax": "5GHz"}
    shown = load(browser, "file://" + os.path.abspath(PAGE) + "?" + urllib.parse.urlencode(query))
    assert "--mode " not in shown["command"] and "--fmin 3GHz --fmax 5GHz" in shown["command"]
    same_as_film(shown, {k: v for k, v in query.items() if k != "mode"})


def chart(tab, plot, what):
    return tab.evaluate("(() => { const u = mswCharts[%d].u; return %s; })()" % (plot, what))


def data_url(href, kind):
    head, body = href.split(",", 1)
    assert head.startswith("data:" + kind)
    return base64.b64decode(body) if head.endswith(";base64") else urllib.parse.unquote_to_bytes(body)


def test_plots_a_physicist_would_use(browser, base):
    query = {"wave": "surface", **YIG, "alpha": "1e-4"}
    with browser.open(base + "?" + urllib.parse.urlencode(query)) as tab:
        tab.wait(chromium.DRAWN)
        tab.evaluate(READ)
        # The lifetime's axis starts from 0, where the quantity does; the decay
        # length, over decades, on a log axis that the toggle makes linear.
        assert chart(tab, 3, "u.scales.y.min") == 0
        assert chart(tab, 2, "u.scales.y.distr") == 3
        tab.evaluate("document.getElementById('plot-decay-log').click()")
        tab.evaluate(READ)
        assert chart(tab, 2, "u.scales.y.distr") == 1
        # Sliders follow the unit: 1.5 T applied sits at 1.5 of a slider in T.
        fill(tab, "field", "43.75", "mT")
        assert tab.evaluate("document.getElementById('slide-field').max") == "300"
        fill(tab, "field", "1.5", "T")
        slide = tab.evaluate("[document.getElementById('slide-field').value, document.getElementById('slide-field').max]")
        assert float(slide[0]) == 1.5 and float(slide[1]) >= 1.5
        fill(tab, "field", "437.5", "Oe")
        # Each plot as PNG and as SVG, made at the click.
        for p in ("plot-fk", "plot-vg", "plot-decay", "plot-lifetime"):
            png = tab.evaluate("(() => { const a = document.querySelector('#%s-bar a.png'); a.click(); return [a.href, a.download]; })()" % p)
            svg = tab.evaluate("(() => { const a = document.querySelector('#%s-bar a.svg'); a.click(); return [a.href, a.download]; })()" % p)
            image = data_url(png[0], "image/png")
            assert png[1].endswith(".png") and image[:8] == b"\x89PNG\r\n\x1a\n" and len(image) > 2000
            root = ET.fromstring(data_url(svg[0], "image/svg+xml").decode())
            assert svg[1].endswith(".svg") and root.tag == "{http://www.w3.org/2000/svg}svg"
            assert len(root.findall(".//{http://www.w3.org/2000/svg}polyline")) >= 1
        # keep: the curves stay while the field changes; the legend names what differs.
        tab.evaluate("document.getElementById('msw-keep').click()")
        fill(tab, "field", "600", "Oe")
        legend = tab.evaluate("[...document.querySelectorAll('#plot-fk .u-legend .u-label')].map((l) => l.textContent)")
        assert [name for name in legend if "field" in name] == ["field = 600Oe", "kept: field = 437.5Oe"]
        svg = tab.evaluate("(() => { const a = document.querySelector('#plot-fk-bar a.svg'); a.click(); return a.href; })()")
        root = ET.fromstring(data_url(svg, "image/svg+xml").decode())
        texts = [t.text for t in root.iter("{http://www.w3.org/2000/svg}text")]
        assert "field = 600Oe" in texts and "kept: field = 437.5Oe" in texts
        assert len(root.findall(".//{http://www.w3.org/2000/svg}polyline")) >= 2
