"""msw.antenna: the signal between two antennas and an antenna's excitation, as numpy arrays."""
import re
import subprocess

import numpy as np
import pytest

import msw
from conftest import program

YIG = dict(field="437.5Oe", Ms="1750G", thickness="10um", alpha=1e-4)


def test_signal_is_msw_film_antennas_table():
    got = msw.antenna("surface", **YIG, antenna="stripline", width="20um", distance="1mm", fmin="2.7GHz",
                      fmax="3.7GHz", N=40)
    assert list(got) == ["f (GHz)", "amplitude", "phase (rad)", "group delay (ns)"]
    out = subprocess.run([program("msw-film"), "antenna", "surface", "--field", "437.5Oe", "--Ms", "1750G", "--thickness",
                          "10um", "--alpha", "1e-4", "--antenna", "stripline", "--width", "20um", "--distance",
                          "1mm", "--fmin", "2.7GHz", "--fmax", "3.7GHz", "-N", "40"],
                         capture_output=True, text=True, check=True).stdout
    rows = np.array([[float(x) for x in line.split("\t")] for line in out.splitlines()[2:]])
    # The arrays hold every digit; the program prints ten.
    for i, name in enumerate(got):
        np.testing.assert_allclose(got[name], rows[:, i], rtol=5e-10, atol=0)
    assert np.all(np.diff(got["phase (rad)"]) < 0)


def test_spectrum_of_a_waveguide_is_its_closed_form():
    S, G, W, d = 2e-6, 1e-6, 2e-6, 10e-6
    got = msw.antenna("surface", **YIG, antenna="cpw", signal="2um", gap="1um", ground="2um", spectrum=True,
                      kmax="3rad/um", N=31)
    k = got["k (rad/um)"] * 1e6
    with np.errstate(invalid="ignore", divide="ignore"):
        sinc = lambda x: np.where(x == 0, 1.0, np.sin(x) / np.where(x == 0, 1, x))
        mean = np.where(k == 0, 1.0, -np.expm1(-k * d) / np.where(k == 0, 1, k * d))
    ref = (sinc(k * S / 2) - np.cos(k * (S / 2 + G + W / 2)) * sinc(k * W / 2)) * mean
    np.testing.assert_allclose(got["excitation"], ref, rtol=1e-9, atol=1e-15)


@pytest.mark.parametrize("options, message", [
    (dict(antenna="stripline", distance="1mm", fmin="2.7GHz", fmax="3.7GHz"),
     "missing --width (the stripline's width, e.g. --width 10um)"),
    (dict(antenna="stripline", width="1um", distance="1mm", fmin="2.7GHz", fmax="3.7GHz", phi=30),
     "--phi: 30: the antennas' signal is worked out across M only (--phi 0)"),
])
def test_refusals_are_msw_film_messages(options, message):
    with pytest.raises(ValueError, match="^" + re.escape(message) + "$"):
        msw.antenna("surface", **YIG, **options)


def test_unknown_keyword():
    with pytest.raises(TypeError):
        msw.antenna("surface", **YIG, antena="stripline")


def test_a_material_gives_the_films_constants():
    # permalloy's Ms, g and alpha from the table, the same as written out.
    m = msw.material("permalloy")
    grid = dict(antenna="cpw", signal="1um", gap="1um", ground="1um", distance="15um", fmin="4GHz", fmax="16GHz",
                N=20)
    by_name = msw.antenna("surface", field="20mT", thickness="20nm", material="permalloy", **grid)
    written = msw.antenna("surface", field="20mT", thickness="20nm", Ms=m["Ms"], g=m["g"], alpha=m["alpha"], **grid)
    for name in by_name:
        np.testing.assert_array_equal(by_name[name], written[name])
