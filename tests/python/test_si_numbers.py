# Dimensioned arguments as numbers in SI units (fields and Ms in A/m): the
# same bits as the string with the SI unit and as any decimal-equal spelling.
import numpy as np
import pytest

import msw

# The decay lengths the library cannot have are NaN alike on both sides; its note is beside the point here.
pytestmark = pytest.mark.filterwarnings("ignore::RuntimeWarning")

YIG = dict(field="437.5 Oe", Ms="1750 G", thickness="10 um", N=20)
FORWARD = dict(applied="2187.5 Oe", Ms="1750 G", thickness="10 um", N=20)
PY = dict(Ms="800 kA/m", thickness="20 nm", exchange="13 pJ/m", field="50 mT", alpha=0.01, N=5)


def same_bits(a, b):
    assert list(a) == list(b)
    for name in a:
        assert a[name].dtype == b[name].dtype and a[name].tobytes() == b[name].tobytes(), name


@pytest.mark.parametrize("wave, base, name, number, text", [
    ("surface", YIG, "Ms", 139260.0, "139.26 kA/m"),
    ("surface", YIG, "Ms", 139260, "139260 A/m"),
    ("surface", YIG, "field", 34815.0, "34.815 kA/m"),
    ("surface", YIG, "thickness", 1e-05, "10 um"),
    ("surface", YIG, "kmin", 1e4, "0.01 rad/um"),
    ("surface", YIG, "kmax", 300000.0, "0.3 rad/um"),
    ("surface", dict(YIG, fmax="3.6 GHz"), "fmin", 3e9, "3 GHz"),
    ("surface", dict(YIG, fmin="3 GHz"), "fmax", 3.6e9, "3600 MHz"),
    ("forward", FORWARD, "applied", 200000.0, "200 kA/m"),
])
def test_film_takes_si_numbers(wave, base, name, number, text):
    same_bits(msw.film(wave, **dict(base, **{name: number})), msw.film(wave, **dict(base, **{name: text})))


@pytest.mark.parametrize("name, number, text", [
    ("Ms", 800e3, "800 kA/m"),
    ("thickness", 20e-9, "20 nm"),
    ("exchange", 13e-12, "13 pJ/m"),
    ("field", 40e3, "40 kA/m"),
    ("gamma", 28e9, "28 GHz/T"),
    ("gamma", 2.8e10, "28000 MHz/T"),
    ("Ku", 1e5, "100 kJ/m^3"),
    ("kmin", 1e6, "1 rad/um"),
    ("kmax", 2e7, "20 rad/um"),
])
def test_modes_take_si_numbers(name, number, text):
    same_bits(msw.modes(**dict(PY, **{name: number})), msw.modes(**dict(PY, **{name: text})))


def test_the_applied_field_of_the_modes_in_si():
    kw = dict(PY, field=None, field_angle=45.0)
    same_bits(msw.modes(**dict(kw, applied=1.2e6)), msw.modes(**dict(kw, applied="1200 kA/m")))


@pytest.mark.parametrize("call, error, text", [
    (lambda: msw.film("surface", **dict(YIG, Ms=float("inf"))), ValueError, "--Ms: inf is not a finite number"),
    (lambda: msw.modes(**dict(PY, thickness=float("nan"))), ValueError, "--thickness: nan is not a finite number"),
    (lambda: msw.film("surface", **dict(YIG, field=True)), TypeError, "field must be a number in SI units"),
])
def test_a_number_that_is_none_is_refused(call, error, text):
    with pytest.raises(error) as e:
        call()
    assert text in str(e.value)
