# msw.modes against msw-film modes: the same numbers to the printed digits,
# the same messages; the GIL free while it works, and Ctrl-C heard.
import _thread
import subprocess
import sys
import textwrap
import threading
import time
import warnings

import numpy as np
import pytest

import msw
from conftest import BUILD, run

if not (BUILD / "msw-film").exists():
    pytest.skip(f"msw-film is not built in {BUILD}", allow_module_level=True)

PY = dict(Ms="800 kA/m", thickness="20 nm", exchange="13 pJ/m")
CASES = [
    dict(PY, field="50 mT", alpha=0.007, modes=3, N=30),
    dict(PY, applied="1.5 T", field_angle=45.0, gamma="28 GHz/T", alpha=0.01, N=20, kmax="20 rad/um"),
    dict(Ms="1750 G", thickness="100 nm", exchange="3.7 pJ/m", field="50 mT", theta=0, alpha=1e-4, modes=4, N=15,
         pinning="pinned"),
    dict(PY, field="0.1 T", Ku="1e5 J/m^3", phi=30.0, kmin="1 rad/um", kmax="5 rad/um", N=7),
    # A long grid: each row's decay length starts from the rows before, as in the program.
    dict(PY, field="50 mT", alpha=0.007, modes=5, N=200),
    # k·d past 2^31: bulk waves, not a crash.
    dict(Ms="1750 G", thickness="100 um", exchange="3.7 pJ/m", field="50 mT", N=3, kmax="22000 rad/nm"),
    # No uniform mode at k = 0 that oscillates: mode 0 overdamped there, f = 0, in its place.
    dict(PY, field="1 mT", alpha=0.1, modes=2, N=3, kmax="1 rad/um"),
    # On threads, the same table.
    dict(Ms="1750 G", thickness="1 um", exchange="3.7 pJ/m", field="50 mT", alpha=1e-4, modes=4, N=100, threads=3),
    # A window in f: its modes only, numbered from the lowest; damped.
    dict(Ms="1750 G", thickness="1 um", exchange="3.7 pJ/m", field="437.5 Oe", alpha=1e-4, kmax="1 rad/um", N=12,
         fmin="2.75 GHz", fmax="3.2 GHz"),
    # A window on threads, the same table.
    dict(Ms="1750 G", thickness="1 um", exchange="3.7 pJ/m", field="437.5 Oe", alpha=1e-4, kmax="1 rad/um", N=40,
         fmin="2.75 GHz", fmax="3.2 GHz", threads=3),
]


def words(kw):
    w = ["modes"]
    for name, value in kw.items():
        option = "-N" if name == "N" else "--" + name.replace("_", "-")
        w += [option, value if isinstance(value, str) else repr(value)]
    return w


@pytest.mark.parametrize("kw", CASES, ids=lambda kw: " ".join(f"{k}={v}" for k, v in kw.items()))
def test_modes_gives_the_programs_table(kw, tmp_path):
    prog = run("msw-film", words(kw), tmp_path)
    assert prog.status == 0, prog.err
    lines = prog.table.splitlines()
    assert tuple(lines[1].split("\t")) == msw.MODES_COLUMNS
    expected = [line.split("\t") for line in lines[2:]]
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        got = msw.modes(**kw)
    assert list(got) == list(msw.MODES_COLUMNS)
    # The library's numbers, not the printed ones read back: printed as the
    # program prints them they give its digits; the mode is an integer.
    assert got["mode"].dtype.kind == "i"
    assert [str(m) for m in got["mode"]] == [row[0] for row in expected]
    for i, name in enumerate(msw.MODES_COLUMNS[1:], start=1):
        assert ["%.10g" % v for v in got[name]] == [row[i] for row in expected], name
    # The program's note on NaN decay lengths is the warning.
    notes = [str(w.message) for w in caught]
    assert notes == ([prog.err[len("msw-film: "):-1]] if prog.err else [])


@pytest.mark.parametrize("kw", [
    dict(Ms="800 kA/m", thickness="20 nm", exchange="13", field="50 mT"),
    dict(PY, field="50 mT", theta=45),
    dict(PY, applied="0 T"),
    dict(PY, field="50 mT", modes=0),
    dict(Ms="0 kA/m", thickness="20 nm", exchange="13 pJ/m", field="50 mT"),
    # k·d beyond the expansion's range.
    dict(Ms="1750 G", thickness="1e30 m", exchange="3.7 pJ/m", field="50 mT", N=3),
    # No energy minimum: a mode grows at these k (the perpendicular anisotropy against the in-plane state).
    dict(Ms="1128400 A/m", thickness="260.3 nm", exchange="10.98 pJ/m", gamma="28.9 GHz/T", alpha=0.00238,
         Ku="626800 J/m^3", field="0.1438 T", theta=90, phi=17.2, modes=3, kmin="2.75 rad/um", kmax="11 rad/um", N=4),
    dict(PY, field="50 mT", threads=0),
    dict(PY, field="50 mT", threads="many"),
])
def test_bad_input_raises_the_programs_message(kw, tmp_path):
    prog = run("msw-film", words(kw), tmp_path, table=None)
    assert prog.status == 1
    with pytest.raises(ValueError) as e:
        msw.modes(**kw)
    assert str(e.value) == prog.err[len("msw-film: "):-1]


def test_other_threads_run_while_it_works():
    # Another thread's Python code, which needs the GIL, runs during a long
    # call and ends it. A call that held the GIL would run on to its last row
    # (3 s): how soon the other thread is scheduled hardly matters.
    go = threading.Event()

    def stop_it():
        go.wait()
        end = time.monotonic() + 0.2
        while time.monotonic() < end:
            pass
        _thread.interrupt_main()

    t = threading.Thread(target=stop_it)
    t.start()
    try:
        go.set()
        msw.modes(**PY, field="50 mT", alpha=0.007, modes=5, N=100000)
        ended = "at its last row"
    except KeyboardInterrupt:
        ended = "by the other thread"
    t.join()
    assert ended == "by the other thread"


def test_ctrl_c_stops_a_long_call():
    script = textwrap.dedent("""
        import os, signal, threading, time
        import msw
        threading.Timer(0.5, lambda: os.kill(os.getpid(), signal.SIGINT)).start()
        t = time.monotonic()
        try:
            msw.modes(Ms="1750 G", thickness="100 nm", exchange="3.7 pJ/m", field="50 mT", modes=5, N=100000)
        except KeyboardInterrupt:
            print("interrupted after %.2f s" % (time.monotonic() - t))
    """)
    p = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert p.stdout.startswith("interrupted after "), p.stdout + p.stderr
    assert float(p.stdout.split()[2]) < 5


@pytest.mark.parametrize("threads", [1, 2, 8])
def test_threads_give_the_same_arrays(threads):
    kw = dict(Ms="1750 G", thickness="400 nm", exchange="3.7 pJ/m", applied="80 mT", field_angle=50, alpha=3e-4,
              phi=20, modes=5, N=260)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        one, many = msw.modes(**kw), msw.modes(**kw, threads=threads)
    for name in msw.MODES_COLUMNS:
        assert one[name].tobytes() == many[name].tobytes(), name


def test_a_table_beyond_the_memory_is_a_memory_error_before_the_work(tmp_path):
    kw = dict(PY, field="5 mT", modes=64, N=100000000)
    prog = run("msw-film", words(kw), tmp_path, table=None)
    assert prog.status == 1
    with pytest.raises(MemoryError) as e:
        msw.modes(**kw)
    assert str(e.value) == prog.err[len("msw-film: "):-1]


def test_ctrl_c_stops_a_call_of_long_rows():
    # A thick film of many modes: rows of hundreds of milliseconds, each
    # looked into for the stop between its steps.
    script = textwrap.dedent("""
        import os, signal, threading
        import msw
        threading.Timer(0.5, lambda: os.kill(os.getpid(), signal.SIGINT)).start()
        try:
            msw.modes(Ms="1750 G", thickness="10 um", exchange="3.7 pJ/m", field="50 mT", alpha=1e-4, modes=20,
                      N=200, threads=2)
            print("ran to its end")
        except KeyboardInterrupt:
            print("interrupted")
        print(sum(range(10)))
    """)
    p = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert p.stdout.split() == ["interrupted", "45"], p.stdout + p.stderr


def test_memory_error_under_an_address_space_limit_before_the_work():
    # 2 million rows of 3 modes need about 0.8 GB; under a 400 MB limit the
    # call is refused at once (a table that ran would take seconds).
    script = textwrap.dedent("""
        import resource
        import msw
        resource.setrlimit(resource.RLIMIT_AS, (400 << 20, 400 << 20))
        try:
            msw.modes(Ms="800 kA/m", thickness="20 nm", exchange="13 pJ/m", field="50 mT", N=2000000)
            print("ran")
        except MemoryError as e:
            print(e)
    """)
    p = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert p.stdout.startswith("-N 2000000 with --modes 3: the table needs "), p.stdout + p.stderr


def test_ctrl_c_ends_msw_film_modes_at_once(tmp_path):
    # The program keeps the terminal's SIGINT: it ends the run wherever the rows are, on any thread, and
    # leaves no table.
    import signal
    table = tmp_path / "t.txt"
    p = subprocess.Popen([str(BUILD / "msw-film"), "modes", "--Ms", "1750G", "--thickness", "10um", "--exchange",
                          "3.7pJ/m", "--field", "50mT", "--alpha", "1e-4", "--modes", "20", "--threads", "2",
                          "-o", str(table)], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    time.sleep(0.5)
    p.send_signal(signal.SIGINT)
    p.communicate(timeout=60)
    assert p.returncode == -signal.SIGINT
    assert not table.exists()
