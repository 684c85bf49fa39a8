# msw.film against the msw-film program: the same numbers to the printed
# digits, the same messages; and its wave numbers are msw.kappa's.
import os

import numpy as np
import pytest

import msw
from conftest import BUILD, run

FILM = BUILD / "msw-film"
if not FILM.exists():
    pytest.skip(f"msw-film is not built in {BUILD}", allow_module_level=True)

YIG = dict(field="437.5 Oe", Ms="1750 G", thickness="10 um")  # h = 0.25, f_M = 4.8987 GHz

CASES = [
    ("surface", dict(YIG, alpha=1e-4, N=50)),
    ("surface", dict(field="437.5Oe", Ms="1750G", thickness="10um", alpha=0.01, kmin="0.01 rad/um", kmax="2 rad/um")),
    ("surface", dict(field="50 mT", Ms="139.26 kA/m", thickness="5 um", g=2.1, alpha=0.001, phi=30.0, N=40)),
    ("surface", dict(YIG, alpha=3e-4, fmin="3 GHz", fmax="3.6 GHz", N=31)),
    ("volume", dict(YIG, alpha=1e-4, N=60)),
    ("volume", dict(YIG, alpha=1e-3, mode=2, kmin="0.1 rad/um", kmax="1 rad/um", N=25)),
    ("volume", dict(field="0.1 T", Ms="175 mT", thickness="1 mm", alpha=1e-4, fmin="2.9 GHz", fmax="3.4 GHz")),
    ("surface", dict(field="10 mT", Ms="800 kA/m", thickness="50 nm", g=2.1, alpha=0.01, kmax="20 rad/um", N=30)),
    # The default kmax where exchange reaches the field: A given, or the material's.
    ("volume", dict(field="20 mT", Ms="800 kA/m", thickness="30 nm", alpha=0.007, exchange="13 pJ/m", N=20)),
    ("surface", dict(field="20 mT", material="permalloy", thickness="30 nm", N=20)),
]


def words(wave, kw):
    """msw-film's words for film's arguments, numbers written as film hands
    them over (repr of a float)."""
    w = [wave]
    for name, value in kw.items():
        w += ["-N" if name == "N" else "--" + name, value if isinstance(value, str) else repr(value)]
    return w


def ident(case):
    wave, kw = case
    return wave + " " + " ".join(f"{k}={v}" for k, v in kw.items())


@pytest.mark.parametrize("case", CASES, ids=ident)
def test_film_gives_msw_films_table(case, tmp_path):
    wave, kw = case
    prog = run("msw-film", words(wave, kw), tmp_path, table=None)
    assert prog.status == 0, prog.err
    header, columns, *rows = prog.out.splitlines()
    got = msw.film(wave, **kw)
    assert tuple(got) == msw.FILM_COLUMNS == tuple(columns.split("\t"))
    assert len(rows) > 0 and all(len(c) == len(rows) for c in got.values())
    printed = ["\t".join("%.10g" % v for v in r) for r in zip(*got.values())]
    assert printed == rows


def test_exchange_as_a_number_is_in_j_per_m():
    # As the other dimensioned values: a number in SI units, the same bits as its text.
    kw = dict(field="20 mT", Ms="800 kA/m", thickness="30 nm", alpha=0.007, N=20)
    a, b = msw.film("volume", exchange=13e-12, **kw), msw.film("volume", exchange="13 pJ/m", **kw)
    assert all(np.array_equal(a[c], b[c]) for c in msw.FILM_COLUMNS)
    assert a["k (rad/um)"][-1] == pytest.approx(24.80694692, rel=1e-9)


def test_wave_numbers_and_decay_are_kappas():
    # f_M = g·1.39962449361 MHz/Oe·4piMs; k = Re kappa/d and L = d/|Im kappa| at W = f/f_M.
    fM = 2 * 1.39962449361e-3 * 1750  # GHz
    for wave, mode in (("surface", None), ("volume", 1), ("volume", 3)):
        t = msw.film(wave, **YIG, alpha=1e-3, mode=mode, N=40)
        k = msw.kappa(wave, t["f (GHz)"] / fM, Oh=0.25, a=1e-3, mode=mode)
        np.testing.assert_allclose(t["k (rad/um)"], k.real / 10, rtol=1e-7, atol=1e-12)
        np.testing.assert_allclose(t["decay length (um)"], 10 / abs(k.imag), rtol=1e-7)
        np.testing.assert_allclose(t["wavelength (um)"][1:], 2 * np.pi / t["k (rad/um)"][1:], rtol=1e-12)
        vg = t["vg (km/s)"]
        assert (vg > 0).all() if wave == "surface" else (vg < 0).all()  # backward volume waves


def test_the_table_loads_into_pandas():
    pd = pytest.importorskip("pandas")
    frame = pd.DataFrame(msw.film("surface", **YIG, alpha=1e-4, N=20))
    assert list(frame.columns) == list(msw.FILM_COLUMNS) and len(frame) == 20
    assert frame["f (GHz)"].is_monotonic_increasing


# Bad input of each kind: (wave, arguments); the program gets the same.
BAD = [
    ("bulk", YIG),
    ("surface", dict(YIG, field="437.5 Xe")),
    ("surface", dict(YIG, field="437.5")),
    ("surface", dict(YIG, field="-1 Oe")),
    ("surface", dict(YIG, Ms="0 G")),
    ("surface", dict(YIG, Ms="1750 um")),
    ("surface", dict(YIG, thickness="0 um")),
    ("surface", dict(YIG, g=0.0)),
    ("surface", dict(YIG, alpha=1.0)),
    ("surface", dict(YIG, alpha="x")),
    ("surface", dict(YIG, phi=80.0)),
    ("surface", dict(YIG, mode=2)),
    ("volume", dict(YIG, phi=0.0)),
    ("volume", dict(YIG, phi=95)),
    ("forward", dict(YIG, phi=30.0)),
    ("forward", dict(YIG, mode=-1)),
    ("forward", dict(field="1750 G", Ms="1750 G", thickness="10 um")),
    ("forward", dict(applied="1000 Oe", Ms="1750 G", thickness="10 um")),
    ("surface", dict(applied="3000 Oe", Ms="1750 G", thickness="10 um")),
    ("surface", dict(YIG, field="0 Oe")),
    ("surface", dict(YIG, field="-0 Oe")),
    ("surface", dict(YIG, field="1e-400Oe")),
    ("volume", dict(YIG, field="-1 mT")),
    ("surface", dict(YIG, alpha=4.941e-324)),
    ("surface", dict(YIG, N=2**70)),
    ("surface", dict(YIG, N=10**13)),
    ("volume", dict(YIG, mode=0)),
    ("surface", dict(YIG, kmin="2 rad/um", kmax="1 rad/um")),
    ("surface", dict(YIG, kmin="4 rad/um")),
    ("surface", dict(YIG, fmin="3 GHz")),
    ("surface", dict(YIG, fmax="3 GHz")),
    ("surface", dict(YIG, kmin="1 rad/um", fmin="3 GHz", fmax="3.5 GHz")),
    ("surface", dict(YIG, fmin="4 GHz", fmax="3 GHz")),
    ("surface", dict(YIG, fmin="5 GHz", fmax="6 GHz")),
    ("surface", dict(YIG, N=1)),
    ("surface", dict(YIG, g="")),
    ("surface", dict(YIG, N="")),
]


@pytest.mark.parametrize("wave,kw", BAD, ids=[ident(c) for c in BAD])
def test_bad_input_raises_msw_films_message(wave, kw, tmp_path):
    prog = run("msw-film", words(wave, kw), tmp_path, table=None)
    assert prog.status == 1 and prog.out == ""
    assert prog.err.startswith("msw-film: ") and prog.err.endswith("\n") and prog.err.count("\n") == 1, prog.err
    with pytest.raises(ValueError) as e:
        msw.film(wave, **kw)
    assert str(e.value) == prog.err[len("msw-film: "):-1]


@pytest.mark.parametrize("kw,text", [
    (dict(YIG, N=2.5), "N must be an integer"),
    (dict(YIG, mode=1.5), "mode must be an integer"),
    (dict(YIG, g=None, alpha=[0.1]), "alpha must be a number or a string"),
    (dict(field="437.5 Oe", Ms="1750 G"), "thickness"),
])
def test_arguments_of_the_wrong_type(kw, text):
    with pytest.raises(TypeError, match=text):
        msw.film("volume", **kw)


def test_the_readme_notebook_example():
    # The numbers the README quotes for its YIG notebook, against the run
    # and, where one exists, the closed form.
    yig = dict(YIG, alpha=1e-4)
    s, v = msw.film("surface", **yig), msw.film("volume", **yig)
    h, fM, d = 0.25, 2 * 1.39962449361e6 * 1750, 10e-4  # Hz, cm
    limit = 2 * np.pi * fM * d / (4 * np.sqrt(h * (h + 1))) / 1e5  # km/s, the lossless long-wave vg
    assert s["vg (km/s)"][0] == pytest.approx(limit, rel=1e-5)
    assert v["vg (km/s)"][0] == pytest.approx(-h * limit, rel=1e-4)
    lifetime = 2 * (1 + 1e-8) / (1e-4 * 2 * np.pi * fM * (2 * h + 1)) * 1e9  # ns, exact at every k
    assert np.allclose(s["lifetime (ns)"], lifetime, rtol=1e-9, atol=0)
    printed = [  # every 40th row, as the README prints it
        (2.738449, 0.000000, 137.649449, 59628.477238, 433.190869),
        (3.420862, 0.060302, 32.989195, 14290.597085, 433.190869),
        (3.600093, 0.120603, 9.384828, 4065.354091, 433.190869),
        (3.652043, 0.180905, 2.770049, 1199.735712, 433.190869),
        (3.667460, 0.241206, 0.827003, 357.501163, 433.190869),
    ]
    cols = ["f (GHz)", "k (rad/um)", "vg (km/s)", "decay length (um)", "lifetime (ns)"]
    for row, want in zip(range(0, 200, 40), printed):
        for col, x in zip(cols, want):
            assert s[col][row] == pytest.approx(x, abs=5e-7), (row, col)
    # The ends of both curves as the README draws them.
    assert (round(s["f (GHz)"][-1], 3), s["k (rad/um)"][-1]) == (3.672, 0.3)
    assert (round(s["vg (km/s)"][-1], 2), round(s["decay length (um)"][-1] / 1000, 2)) == (0.26, 0.11)
    assert (round(v["f (GHz)"][0], 2), round(-v["vg (km/s)"][0], 1), round(v["decay length (um)"][0] / 1000, 1)) == (
        2.74, 34.4, 14.9)
    assert (round(v["f (GHz)"][-1], 3), v["k (rad/um)"][-1]) == (1.231, 6)
    assert (round(-v["vg (km/s)"][-1], 3), round(v["decay length (um)"][-1])) == (0.013, 16)


def test_the_readme_forward_volume_example():
    # The README's forward-volume rows, against the run and the long-wave
    # closed forms: vg = omega_M·d/4 and tau = 1/(a·omega) at k = 0.
    t = msw.film("forward", applied="2187.5Oe", Ms="1750G", thickness="10um", alpha=1e-4, kmax="1rad/um", N=5)
    fM, d = 2 * 1.39962449361e6 * 1750, 10e-4  # Hz, cm
    assert t["vg (km/s)"][0] == pytest.approx(2 * np.pi * fM * d / 4 / 1e5, rel=1e-6)
    assert t["lifetime (ns)"][0] == pytest.approx(1e9 / (1e-4 * 2 * np.pi * 0.25 * fM), rel=1e-6)
    printed = [  # f (GHz), k (rad/um), vg (km/s), decay length (mm), lifetime (ns), as rounded there
        (1.2247, 0, 76.95, 100.0, 1299.6),
        (2.3150, 0.25, 9.867, 5.608, 568.3),
        (2.5423, 0.5, 3.183, 1.558, 489.6),
        (2.6268, 0.75, 1.387, 0.644, 464.1),
        (2.6668, 1, 0.719, 0.326, 452.7),
    ]
    for i, (f, k, vg, L, tau) in enumerate(printed):
        assert round(t["f (GHz)"][i], 4) == f
        assert t["k (rad/um)"][i] == k
        assert float("%.4g" % t["vg (km/s)"][i]) == pytest.approx(vg, abs=1e-3 * vg)
        assert float("%.4g" % (t["decay length (um)"][i] / 1000)) == pytest.approx(L, abs=1e-3 * L)
        assert round(t["lifetime (ns)"][i], 1) == tau
    # The bands it quotes: h·f_M, sqrt(h(h + 1))·f_M, and sqrt(h(h + cos²60))·f_M for the volume wave at 60.
    assert [round(W * fM / 1e9, 4) for W in msw.band("forward", Oh=0.25)] == [1.2247, 2.7384]
    assert round(msw.band("volume", Oh=0.25, phi=60)[0] * fM / 1e9, 4) == 1.7319


# A child interpreter that starts a long call, says so, and reports how it
# ended; the test sends it a real SIGINT.
INTERRUPTED = r"""
import sys, time
import os

import numpy as np
import msw
long_call = {
    # About 90 s of work for film (2 us a point), 10 s for kappa (0.5 us a point).
    "film": lambda: msw.film("surface", field="437.5Oe", Ms="1750G", thickness="10um", alpha=1e-4, N=5 * 10**7),
    "kappa": lambda: msw.kappa("volume", np.full(2 * 10**7, 0.45), Oh=0.25, a=0.01, phi=60),
}[sys.argv[1]]
print("started", flush=True)
try:
    long_call()
    print("finished", flush=True)
except KeyboardInterrupt:
    print("KeyboardInterrupt", flush=True)
"""


@pytest.mark.parametrize("call", ["film", "kappa"])
def test_ctrl_c_interrupts_a_long_call(call):
    import signal
    import subprocess
    import sys
    import time

    child = subprocess.Popen(["/usr/bin/python3", "-c", INTERRUPTED, call], stdout=subprocess.PIPE, text=True,
                             env=dict(os.environ))
    try:
        assert child.stdout.readline() == "started\n"
        time.sleep(0.5)  # inside the call
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        out, _ = child.communicate(timeout=60)
        waited = time.monotonic() - sent
    finally:
        child.kill()
        child.wait()
    assert out == "KeyboardInterrupt\n"
    assert child.returncode == 0
    # Checked between chunks of 1024 points (film) or 65536 frequencies (kappa), each well under a second.
    assert waited < 5, waited


@pytest.mark.parametrize("kw,error,text", [
    # bool is no number, for every plain value.
    (dict(g=True), TypeError, "g must be a number or a string, not bool"),
    (dict(alpha=False), TypeError, "alpha must be a number or a string, not bool"),
    (dict(phi=np.bool_(True)), TypeError, "phi must be a number or a string, not bool"),
    (dict(mode=True), TypeError, "mode must be an integer, not bool"),
    (dict(N=True), TypeError, "N must be an integer, not bool"),
    (dict(field=True), TypeError, "field must be a number in SI units or a string with its unit, not bool"),
    # Never clamped: beyond 64 bits, or beyond memory, refused before any work.
    (dict(N=2**70), ValueError, "-N: 1180591620717411303424 is out of range"),
    (dict(N=-2**70), ValueError, "-N: -1180591620717411303424 is out of range"),
    (dict(N=10**13), ValueError, "-N: 10000000000000 is more rows than memory holds: 480000 GB for the table"),
    (dict(N=2**63 - 1), ValueError, "-N: 9223372036854775807 is more rows than memory holds"),
])
def test_refused_before_any_work(kw, error, text):
    with pytest.raises(error, match=text):
        msw.film("surface", **dict(YIG, **kw))


def test_numbers_are_numbers():
    # A plain value given as a number is that double, not its printed form:
    # 0.1 + 0.2 is no decimal a string would give.
    a = 0.1 + 0.2 - 0.29999999999999993  # 5.55e-17 and not a short decimal
    t1 = msw.film("surface", **YIG, alpha=a, N=5)
    t2 = msw.film("surface", **YIG, alpha=repr(a), N="5")
    for name in msw.FILM_COLUMNS:
        np.testing.assert_array_equal(t1[name], t2[name])
    kw = dict(YIG, alpha=1e-4, N=7)
    assert all((msw.film("volume", phi=60, **kw)[c] == msw.film("volume", phi=60.0, **kw)[c]).all()
               for c in msw.FILM_COLUMNS)


@pytest.mark.parametrize("wave,kw", [
    ("volume", dict(YIG, phi=60, alpha=1e-2, N=30, kmax="1 rad/um")),
    ("volume", dict(YIG, phi=30, mode=2, alpha=1e-4, fmin="2.5 GHz", fmax="2.7 GHz", N=11)),
    ("forward", dict(applied="2187.5 Oe", Ms="1750 G", thickness="10 µm", alpha=1e-4, N=40)),
    ("forward", dict(YIG, mode=1, alpha=1e-2, fmin="2 GHz", fmax="2.7 GHz", N=15)),
])
def test_new_waves_are_msw_films_and_kappas(wave, kw, tmp_path):
    prog = run("msw-film", words(wave, kw), tmp_path, table=None)
    assert prog.status == 0, prog.err
    header, columns, *rows = prog.out.splitlines()
    t = msw.film(wave, **kw)
    assert ["\t".join("%.10g" % v for v in r) for r in zip(*t.values())] == rows
    fM = 2 * 1.39962449361e-3 * 1750  # GHz
    k = msw.kappa(wave, t["f (GHz)"] / fM, Oh=0.25, a=kw["alpha"], phi=kw.get("phi"), mode=kw.get("mode"))
    np.testing.assert_allclose(t["k (rad/um)"], k.real / 10, rtol=1e-7, atol=1e-12)
    np.testing.assert_allclose(t["decay length (um)"], 10 / abs(k.imag), rtol=1e-7)
    assert (t["vg (km/s)"] > 0).all() if wave == "forward" else (t["vg (km/s)"] < 0).all()


def test_progress_on_a_terminal_only(tmp_path):
    # A run of about 5 s: on a terminal a line of progress on standard error,
    # rewritten in place and erased at the end; into a pipe, nothing.
    import pty
    import subprocess

    argv = [str(FILM), "surface", "--field", "437.5Oe", "--Ms", "1750G", "--thickness", "10um", "-N", "3000000"]
    main, sub = pty.openpty()
    try:
        p = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=sub, timeout=300)
        os.close(sub)
        seen = b""
        while True:
            try:
                chunk = os.read(main, 4096)
            except OSError:
                break
            if not chunk:
                break
            seen += chunk
    finally:
        os.close(main)
    assert p.returncode == 0
    text = seen.decode()
    assert "msw-film: " in text and " of 3000000 points (" in text, text
    assert text.endswith("\r"), text  # erased: blanks over the line, and back to its start
    piped = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=300)
    assert piped.returncode == 0 and piped.stderr == b""
