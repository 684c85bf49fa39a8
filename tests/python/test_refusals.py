# Odd values in Python: refused with ValueError naming the argument as the
# program names its option, and with the program's own message where it has one.
import math

import pytest

import msw
from conftest import run

FILM = dict(field="437.5Oe", thickness="10um", N=3)
MODES = dict(thickness="100nm", exchange="3.7pJ/m", field="50mT", N=3)


@pytest.mark.parametrize("call, named", [
    # The text after a NUL is part of the value, not cut off.
    (lambda: msw.film("surface", Ms="1750G\x00junk", **FILM), "--Ms: 1750G\\x00junk"),
    (lambda: msw.film("surface", Ms="1750\x00G", **FILM), "--Ms: 1750\\x00G"),
    # A lone surrogate is no text: the argument is named, not pybind's signature.
    (lambda: msw.film("surface", Ms="1750\ud800G", **FILM), "--Ms: '1750\\ud800G'"),
    (lambda: msw.modes(Ms="1750\ud800G", **MODES), "--Ms: '1750\\ud800G'"),
    (lambda: msw.modes(Ms="1750G", pinning="free\ud800", **MODES), "--pinning"),
    (lambda: msw.parse_command_line("quessel", ["-Oh", "1", "-N", "34", "\ud800"]), "word 5, '\\ud800'"),
    # band refuses the angle kappa refuses.
    (lambda: msw.band("surface", Oh=0.25, phi=math.nan), "phi: nan"),
    (lambda: msw.kappa("surface", 0.6, Oh=0.25, phi=math.nan), "phi: nan"),
    (lambda: msw.band("volume", Oh=0.25, phi=math.inf), "phi: inf"),
])
def test_odd_values_raise_naming_the_argument(call, named):
    with pytest.raises(ValueError) as e:
        call()
    assert named in str(e.value)
    assert "\n" not in str(e.value)


@pytest.mark.parametrize("kw", [
    dict(MODES, Ms="1e-30A/m"),
    dict(MODES, Ms="1e-300A/m"),
    dict(MODES, Ms="1750G", exchange="1e300J/m"),
    dict(MODES, Ms="1750G", g=1e300),
    dict(MODES, Ms="1750G", kmax="1e300rad/nm"),
    dict(MODES, Ms="1750G", Ku="1e5J/m^3"),
    dict(MODES, Ms="1750G", phi=1e308),
], ids=lambda kw: ", ".join(f"{k}={v}" for k, v in kw.items() if k not in MODES or kw[k] != MODES[k]))
def test_absurd_modes_raise_the_programs_message(kw, tmp_path):
    words = ["modes"]
    for name, value in kw.items():
        words += ["-N" if name == "N" else "--" + name, value if isinstance(value, str) else repr(value)]
    prog = run("msw-film", words, tmp_path, table=None)
    assert prog.status == 1
    with pytest.raises(ValueError) as e:
        msw.modes(**kw)
    assert str(e.value) == prog.err[len("msw-film: "):-1]
