# msw.material and material= in msw.film and msw.modes: a material with values
# given beside it is the same run as those values typed out, to the bit; its
# SI numbers are its texts converted.
import math
import warnings

import numpy as np
import pytest

import msw

TYPED = {
    "yig": dict(Ms="1750G", exchange="3.7pJ/m", g="2", alpha="1e-4"),
    "permalloy": dict(Ms="800kA/m", exchange="13pJ/m", g="2.1", alpha="0.007"),
    "cofeb": dict(Ms="1200kA/m", exchange="15pJ/m", g="2.05", alpha="0.004"),
    "iron": dict(Ms="1710kA/m", exchange="21pJ/m", g="2.09", alpha="0.002"),
    "nickel": dict(Ms="490kA/m", exchange="9pJ/m", g="2.18", alpha="0.045"),
}


def same(a, b):
    assert a.keys() == b.keys()
    for k in a:
        np.testing.assert_array_equal(a[k], b[k], err_msg=k)


def quiet(f, **kw):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        return f(**kw)


def test_every_material_is_listed_with_its_values():
    assert msw.MATERIALS == tuple(TYPED)
    for name, typed in TYPED.items():
        assert msw.material(name) == typed


def test_si_numbers_are_the_texts_converted():
    # Ms in A/m: 4πMs in G is Ms·4π·1e-3; kA/m are 1e3 A/m; pJ/m 1e-12 J/m.
    yig = msw.material("yig", si=True)
    assert yig["Ms"] == pytest.approx(1750e3 / (4 * math.pi), rel=1e-15)
    assert (yig["exchange"], yig["g"], yig["alpha"]) == (3.7e-12, 2.0, 1e-4)
    py = msw.material("permalloy", si=True)
    assert py["Ms"] == pytest.approx(800e3, rel=1e-15)
    assert (py["exchange"], py["g"], py["alpha"]) == (13e-12, 2.1, 0.007)


@pytest.mark.parametrize("name, override, grid", [
    ("permalloy", {}, dict(field="50 mT", modes=2, N=9)),
    ("yig", dict(alpha=1e-3), dict(field="50 mT", phi=90, N=9)),
    ("yig", dict(exchange="4 pJ/m", Ms="1800 G"), dict(field="50 mT", N=9)),
    ("cofeb", dict(gamma="29 GHz/T"), dict(applied="1 T", field_angle=30, N=9)),
    ("iron", dict(g=2.0), dict(field="100 mT", theta=0, N=9)),
])
def test_modes_with_a_material_equal_the_values_typed_out(name, override, grid):
    typed = {k: v for k, v in TYPED[name].items() if not (k == "g" and "gamma" in override)}
    thickness = "100 nm" if name == "yig" else "20 nm"
    same(quiet(msw.modes, material=name, thickness=thickness, **override, **grid),
         quiet(msw.modes, thickness=thickness, **{**typed, **override}, **grid))


@pytest.mark.parametrize("wave, name, override, grid", [
    ("surface", "yig", {}, dict(field="437.5 Oe", thickness="10 um", N=20)),
    ("volume", "yig", dict(alpha=1e-3), dict(field="437.5 Oe", thickness="10 um", N=20)),
    ("forward", "cofeb", dict(g=2.1), dict(applied="2 T", thickness="20 nm", N=20)),
    ("surface", "permalloy", dict(Ms="1 T"), dict(field="50 mT", thickness="100 nm", fmin="10 GHz", fmax="20 GHz", N=9)),
])
def test_film_with_a_material_equals_the_values_typed_out(wave, name, override, grid):
    typed = {k: v for k, v in TYPED[name].items() if k != "exchange"}
    same(msw.film(wave, material=name, **override, **grid), msw.film(wave, **{**typed, **override}, **grid))


def test_an_unknown_material_is_refused_with_the_list():
    for call in (lambda: msw.material("garnet"),
                 lambda: msw.modes(material="garnet", thickness="1 um", field="1 mT"),
                 lambda: msw.film("surface", material="garnet", thickness="1 um", field="1 Oe")):
        with pytest.raises(ValueError, match="^garnet: not a material; give yig, permalloy, cofeb, iron, nickel$"):
            call()


def test_the_documentations_table_is_the_librarys():
    # Each row of doc/materials.md: its name, Ms, A, g and alpha as the
    # library has them, and its mu0*Ms in T to the digits it prints.
    import os
    import re
    from pathlib import Path
    doc = Path(os.environ.get("MSW_SOURCE", ".")) / "doc" / "materials.md"
    rows = [r for r in doc.read_text().splitlines() if r.startswith("| `")]
    assert [re.match(r"\| `(\w+)`", r).group(1) for r in rows] == list(msw.MATERIALS)
    for r in rows:
        cells = [c.strip() for c in r.strip("|").split("|")]
        name = cells[0].strip("`")
        text, si = msw.material(name), msw.material(name, si=True)
        assert cells[3:6] == [text["exchange"].replace("pJ/m", " pJ/m"), text["g"], text["alpha"]], name
        assert re.sub(r"(\d)([A-Za-z])", r"\1 \2", text["Ms"]) in cells[2], name
        mu0Ms = re.search(r"μ0Ms = ([0-9.]+) (m?T)", cells[2])
        quoted = float(mu0Ms.group(1)) * (1e-3 if mu0Ms.group(2) == "mT" else 1)
        digits = len(mu0Ms.group(1).split(".")[1]) if "." in mu0Ms.group(1) else 0
        scale = 1e-3 if mu0Ms.group(2) == "mT" else 1
        assert abs(4e-7 * math.pi * si["Ms"] - quoted) <= 0.5 * 10 ** -digits * scale * (1 + 1e-9), name
