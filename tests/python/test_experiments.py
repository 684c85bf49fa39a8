# msw.modes with a sweep, profiles or the order of character against
# msw-film modes: the same numbers to the printed digits, the same refusals.
import math

import numpy as np
import pytest

import msw
from conftest import BUILD, run

if not (BUILD / "msw-film").exists():
    pytest.skip(f"msw-film is not built in {BUILD}", allow_module_level=True)

PY = ["--Ms", "800kA/m", "--exchange", "13pJ/m", "--g", "2.1"]
CASES = [
    # msw.modes keywords, msw-film modes' words
    (dict(thickness="20 nm", sweep=("applied", "10 mT", "200 mT"), N=5, modes=2, alpha=1e-3, linewidth0="0.5 mT"),
     ["--thickness", "20nm", "--sweep", "applied", "--from", "10mT", "--to", "200mT", "-N", "5", "--modes", "2",
      "--alpha", "1e-3", "--linewidth0", "0.5mT"]),
    (dict(sweep=("thickness", 10e-9, 30e-9), field="50 mT", N=3, modes=1, k=1e7),
     ["--sweep", "thickness", "--from", "10nm", "--to", "30nm", "--field", "50mT", "-N", "3", "--modes", "1",
      "--k", "10rad/um"]),
    (dict(thickness="20 nm", sweep=("field-angle", 0, 90), applied="1.5 T", N=4, modes=1, order="character"),
     ["--thickness", "20nm", "--sweep", "field-angle", "--from", "0", "--to", "90", "--applied", "1.5T", "-N", "4",
      "--modes", "1", "--order", "character"]),
]


def table(text):
    lines = [l for l in text.splitlines() if not l.startswith("# ")]
    names = lines[0].split("\t")
    rows = np.array([[float(x) for x in l.split("\t")] for l in lines[1:]])
    return {n: rows[:, c] for c, n in enumerate(names)}


@pytest.mark.parametrize("kw,words", CASES)
def test_sweep_and_profiles_as_the_program_prints_them(tmp_path, kw, words):
    prog = run("msw-film", ["modes"] + PY + words + ["--profiles", "p.txt", "--profile-points", "5"], tmp_path)
    assert prog.status == 0, prog.err
    cols, prof = msw.modes(Ms="800 kA/m", exchange="13 pJ/m", g=2.1, profiles=True, profile_points=5, **kw)
    for want, got in ((table(prog.table), cols), (table((tmp_path / "p.txt").read_text()), prof)):
        assert list(got) == list(want)
        for name in want:
            assert got[name].shape == want[name].shape, name
            assert np.array_equal(np.array([float(f"{v:.10g}") for v in got[name]]), want[name], equal_nan=True), name
    assert cols["mode"].dtype == np.int64


def test_without_profiles_the_columns_alone():
    t = msw.modes(Ms="800 kA/m", exchange="13 pJ/m", thickness="20 nm", sweep=("field", 8e3, 8e4), N=3, modes=1)
    assert list(t)[:2] == ["field (mT)", "mode"] and "linewidth (mT)" in t
    # 8e3 A/m of H is 10.05 mT of mu0*H as the tables write mT (10 Oe).
    assert math.isclose(t["field (mT)"][0], 8e3 * 4 * math.pi * 1e-4, rel_tol=1e-12)


@pytest.mark.parametrize("kw,message", [
    (dict(thickness="20 nm", field="50 mT", k="1 rad/um"), "--k goes with --sweep (applied, field, field-angle or thickness)"),
    (dict(thickness="20 nm", sweep=("applied", "1.5 T", "0.5 T"), field_angle=0, N=11),
     "--sweep applied: at 1000 mT the film is not saturated: no field along M holds a uniform state there, whose "
     "modes these would be; sweep where the field saturates it"),
    (dict(thickness="20 nm", field="50 mT", order="size"), "--order: size: give frequency or character"),
])
def test_refusals_in_the_programs_words(kw, message):
    with pytest.raises(ValueError) as e:
        msw.modes(Ms="800 kA/m", exchange="13 pJ/m", **kw)
    assert str(e.value) == message


def test_thickness_is_required_but_for_a_thickness_sweep():
    with pytest.raises(TypeError, match="thickness"):
        msw.modes(Ms="800 kA/m", exchange="13 pJ/m", field="50 mT")
