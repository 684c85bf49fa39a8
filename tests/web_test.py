"""The web page in headless Chromium, against msw-film: the same table, the
same download, the same refusals, from a file and from a local server."""
import json
import os
import re
import socket
import struct
import subprocess
import sys
import time
import urllib.parse
import zlib

import pytest

PAGE = os.environ["MSW_PAGE"]
FILM = os.environ["MSW_FILM"]
sys.path.insert(0, os.path.join(os.environ["MSW_SOURCE"], "web"))
import chromium  # noqa: E402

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
]


# What the page shows that msw-film has a counterpart for.
READ = """(() => {
  const $ = (id) => document.getElementById(id);
  return {header: $('msw-header').textContent, error: $('msw-error').textContent,
          status: $('msw-status').textContent, note: $('msw-note').textContent, href: $('msw-download').getAttribute('href'),
          link: $('msw-link').href, query: location.search,
          rows: [...$('msw-table').rows].map((r) => [...r.cells].map((c) => c.textContent))};
})()"""


def film(query):
    args = [FILM] + ([query["wave"]] if "wave" in query else [])
    for name, value in query.items():
        if name != "wave":
            args += ["-N" if name == "N" else "--" + name, value]
    return subprocess.run(args, capture_output=True, text=True)


@pytest.fixture(scope="module")
def server():
    """The page's folder served on 127.0.0.1, stopped after the tests."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    p = subprocess.Popen(["/usr/bin/python3", "-m", "http.server", str(port), "--bind", "127.0.0.1",
                          "--directory", os.path.dirname(PAGE)],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                time.sleep(0.05)
        else:
            pytest.fail("the local server did not start")
        yield "http://127.0.0.1:%d/%s" % (port, os.path.basename(PAGE))
    finally:
        p.terminate()
        p.wait(timeout=10)


@pytest.fixture(scope="module")
def browser():
    with chromium.Browser() as b:
        yield b


def load(browser, url):
    with browser.open(url) as tab:
        tab.wait(chromium.DRAWN)
        return tab.evaluate(READ)


def same_as_film(shown, query):
    """The page's table and download are msw-film's output for query."""
    want = film(query)
    assert want.returncode == 0, want.stderr
    lines = want.stdout.split("\n")[:-1]
    assert shown["error"] == ""
    assert shown["header"] == lines[0]
    assert shown["rows"] == [line.split("\t") for line in lines[1:]]
    if query.get("wave") == "modes":
        # Its grid and modes, and its line on the NaN decay lengths.
        m = re.fullmatch(r"(\d+) points × (\d+) modes in \d+\.\d ms", shown["status"])
        assert m and int(m.group(1)) * int(m.group(2)) == len(lines) - 2
        assert shown["note"] == want.stderr.rstrip("\n")
    else:
        assert re.fullmatch(r"%d points in \d+\.\d ms" % (len(lines) - 2), shown["status"])
    # The download is msw-film's standard output, byte for byte.
    assert shown["href"].startswith("data:text/plain;charset=utf-8,")
    assert urllib.parse.unquote_to_bytes(shown["href"].split(",", 1)[1]) == want.stdout.encode()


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
        assert sorted(boxes) == sorted(tab.evaluate("msw.options().split(',')"))
        # The modes show the boxes of msw-film modes.
        choose(tab, "modes")
        assert sorted(tab.evaluate(SHOWN_BOXES)) == sorted(tab.evaluate("msw.modes_options().split(',')"))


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


def choose(tab, wave):
    tab.evaluate("((w) => { w.value = %s; w.dispatchEvent(new Event('input', {bubbles: true})); })"
                 "(document.getElementById('in-wave'))" % json.dumps(wave))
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
        assert query_of(shown) == {"wave": "surface", "field": "200Oe", "Ms": "800kA/m", "thickness": "100nm",
                                   "g": "2.1", "alpha": "0.007", "N": "17"}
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
        assert query_of(shown) == {"wave": "forward", **NORMAL, "g": "2", "alpha": "1e-4"}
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
        assert query_of(shown) == {"wave": "surface", **YIG, "g": "2", "alpha": "1e-4"}
        same_as_film(shown, query_of(shown))
        assert shown["note"] == ""
    # The link reproduces a view of modes.
    query = {"wave": "modes", **MODES[4][1]}
    with browser.open(base + "?" + urllib.parse.urlencode(query)) as tab:
        tab.wait(chromium.DRAWN)
        shown = tab.evaluate(READ)
    again = load(browser, shown["link"])
    assert {**again, "status": shown["status"]} == shown
