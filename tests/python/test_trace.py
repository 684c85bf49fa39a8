# msw.trace and msw.parse_command_line against the programs themselves:
# tables byte for byte, "?" counts, and the messages of every refusal.
import math

import numpy as np
import pytest

import msw
from conftest import message, run, words_of

H47 = 4 / 7  # internal field 1000 Oe in a film with 4piM = 1750 G

# (solver, trace's keyword arguments): each solver damped and undamped, the
# empty band, and a run whose every trial point is refused.
CASES = [
    ("tarnel", dict(N=200)),
    ("tarnel", dict(a=1e-5, mode=2, N=150)),
    ("tarnel", dict(a=0.01, Oh=H47, xmin=0.5, xmax=5.0, N=120)),
    ("tarnel", dict(a=0.01, Oh=0.0, N=40)),  # no band at zero field
    ("sivrak", dict(a=0.001, N=120)),
    ("sivrak", dict(N=90, Oh=2.0)),
    ("sivrak", dict(a=0.05, phi=30.0, xmin=0.1, xmax=2.0, N=64)),
    ("sivrak", dict(Oh=0.0, phi=90.0, N=3)),  # every trial point refused
    ("quessel", dict(a=0.01, N=200)),
    ("quessel", dict(phi=30.0, Oh=H47, N=100)),
    ("quessel", dict(a=0.05, phi=30.0, xmin=0.1, xmax=2.0, N=77)),
    ("quessel", dict(a=0.01, phi=80.0, N=30)),  # no surface wave at 80 degrees
    ("quessel", dict(a=0.2, Oh=1e-3, N=2)),
]


def ident(case):
    solver, kw = case
    return solver + "".join(f" {k}={v:g}" for k, v in kw.items())


def rows(t):
    return "".join("%12g\t%12g\t%12g\t%12g\n" % r for r in zip(t.kd_re, t.w_re, t.kd_im, t.w_im))


@pytest.mark.parametrize("case", CASES, ids=ident)
def test_trace_gives_the_programs_table(case, tmp_path):
    solver, kw = case
    prog = run(solver, words_of(**kw), tmp_path)
    assert prog.status == 0, prog.err
    t = msw.trace(solver, **kw)
    header, body = prog.table.split("\n", 1)
    assert rows(t) == body
    assert t.table() == prog.table
    assert t.refused == prog.refused
    assert all(len(c) == kw["N"] for c in (t.kd_re, t.w_re, t.kd_im, t.w_im))
    empty = not t.w_re.any()
    assert t.status == (2 if kw.get("a", 0) == 0 or empty else 0)
    if kw.get("a", 0) == 0:
        assert not t.kd_im.any() and not t.w_im.any()


def test_the_cases_cover_refusals_and_empty_bands():
    traces = [msw.trace(s, **kw) for s, kw in CASES]
    assert any(t.refused > 0 for t in traces)
    assert any(t.status == 2 and not t.w_re.any() and t.a > 0 for t in traces)


def test_not_a_number_prints_as_the_program_prints_it(tmp_path):
    # %12g of a NaN depends on its sign bit in C; the table is written by C.
    for solver in msw.SOLVERS:
        prog = run(solver, ["-Oh", "nan", "-a", "0.5", "-N", "3"], tmp_path)
        t = msw.trace(solver, Oh=math.nan, a=0.5, N=3)
        assert t.table() == prog.table
        assert math.isnan(t.w_re[0])


def test_defaults_are_the_programs(tmp_path):
    for solver in msw.SOLVERS:
        t = msw.trace(solver, N=20)
        assert t.table() == run(solver, ["-N", "20"], tmp_path).table
        assert (t.phi, t.xmax) == ((90.0, 60.0) if solver == "tarnel" else (0.0, 3.0))
        assert t.mode == (1 if solver == "tarnel" else None)


# (solver, keyword arguments, the program's words for the same mistake)
REFUSALS = [
    ("quessel", dict(a=-0.1), ["-a", "-0.1"]),
    ("tarnel", dict(a=1.0), ["-a", "1"]),
    ("sivrak", dict(Oh=-1.0), ["-Oh", "-1"]),
    ("quessel", dict(N=1), ["-N", "1"]),
    ("tarnel", dict(mode=0), ["-mode", "0"]),
    ("sivrak", dict(xmin=-1.0), ["-xmin", "-1"]),
    ("tarnel", dict(xmax=-1.0), ["-xmax", "-1"]),
    ("quessel", dict(xmin=2.0, xmax=2.0), ["-xmin", "2", "-xmax", "2"]),
    ("tarnel", dict(xmin=70.0), ["-xmin", "70"]),
    ("sivrak", dict(xmin=4.0), ["-xmin", "4"]),
    ("quessel", dict(xmin=math.inf), ["-xmin", "inf"]),
    ("quessel", dict(mode=2), ["-mode", "2"]),
    ("sivrak", dict(mode=1), ["-mode", "1"]),
]


@pytest.mark.parametrize("solver,kw,words", REFUSALS, ids=[f"{s} {' '.join(w)}" for s, _, w in REFUSALS])
def test_refused_values_raise_the_programs_message(solver, kw, words, tmp_path):
    expected = message(run(solver, words, tmp_path, table=None))
    with pytest.raises(ValueError) as e:
        msw.trace(solver, **kw)
    assert str(e.value) == expected


def test_values_the_programs_pass(tmp_path):
    # Not-a-number bounds and negative zero pass every test, as in the programs.
    for kw in (dict(a=math.nan, N=3), dict(a=-0.0, N=3), dict(xmin=math.nan, N=3), dict(phi=-720.0, N=3)):
        assert msw.trace("quessel", **kw).table() == run("quessel", words_of(**kw), tmp_path).table


def test_memory_that_cannot_be_had(tmp_path):
    # An N beyond 64 bits reads as the largest one, whose arrays no machine holds.
    assert message(run("quessel", ["-N", "99999999999999999999"], tmp_path, table=None)) == "Cannot allocate memory"
    for N in (2**62, 2**63 - 1):
        with pytest.raises(MemoryError, match="Cannot allocate memory"):
            msw.trace("quessel", N=N)


@pytest.mark.parametrize("kw,error", [
    (dict(N=200.0), TypeError),
    (dict(N="200"), TypeError),
    (dict(a="0.1"), TypeError),
    (dict(a=0.1j), TypeError),
    (dict(Oh=None), TypeError),
    (dict(b=1.0), TypeError),
])
def test_arguments_of_the_wrong_type(kw, error):
    with pytest.raises(error):
        msw.trace("quessel", **kw)


def test_unknown_solver_and_positional_arguments():
    with pytest.raises(ValueError, match="unknown solver 'dobrane'"):
        msw.trace("dobrane")
    with pytest.raises(TypeError):
        msw.trace("quessel", 0.1)


def test_numpy_numbers_are_numbers(tmp_path):
    import numpy as np
    t = msw.trace("tarnel", a=np.float64(0.01), N=np.int64(30), mode=np.int32(2))
    assert t.table() == run("tarnel", ["-a", "0.01", "-N", "30", "-mode", "2"], tmp_path).table


# Command lines as users type them: the same run as the program's, or the
# same message. The output file name is where the program writes.
COMMAND_LINES = [
    ("quessel", []),
    ("quessel", ["-o", "-N", "5"]),  # the output file is named -N, and N is 5
    ("tarnel", ["-N", "010", "-a", " 0.5", "-phi", "0x1p-2", "-mode", "+2"]),
    ("sivrak", ["-a", "", "-N", "+7", "-xmin", "1e-1", "-o", ""]),
    ("tarnel", ["-a", "1e-3", "-phi", "90", "-Oh", "0.3", "-o", "x.txt", "-N", "9", "-mode", "3", "-xmin", "1",
                "-xmax", "9"]),
    ("quessel", ["-a", "0.5", "-phi", "0.5", "-N", "4"]),
    ("quessel", ["-a", "0.1", "-a", "0.2"]),
    ("quessel", ["-a", "0.1", "-a", "2"]),
    ("quessel", ["-a", "0.1", "-o", "-a"]),
    ("quessel", ["-o", "-xmax"]),
    ("quessel", ["-a", "-phi"]),
    ("quessel", ["-N", "1e3"]),
    ("tarnel", ["-N", "0x10"]),
    ("tarnel", ["-mode", ""]),
    ("sivrak", ["-xmax", ""]),
    ("sivrak", ["-Oh", "1 "]),
    ("sivrak", ["-h", "x"]),
    ("tarnel", ["-zz", "1"]),
    ("quessel", ["3"]),
    ("quessel", ["-mode", "2"]),
    ("quessel", ["-N"]),
    ("quessel", ["x"] * 14),
    ("quessel", ["x"] * 15),
    ("tarnel", ["x"] * 16),
]


@pytest.mark.parametrize("solver,words", COMMAND_LINES, ids=[f"{s} {words!r}" for s, words in COMMAND_LINES])
def test_command_lines_read_as_the_program_reads_them(solver, words, tmp_path):
    prog = run(solver, words, tmp_path, table=None)
    try:
        kw, file = msw.parse_command_line(solver, words)
    except ValueError as e:
        assert str(e) == message(prog)
        return
    assert prog.status == 0, prog.err
    table = (tmp_path / file).read_text() if file else prog.out[2 * prog.refused:]
    assert msw.trace(solver, **kw).table() == table


def test_help_is_no_run(tmp_path):
    for word in ("-h", "--help"):
        assert run("quessel", [word], tmp_path, table=None).status == 0
        with pytest.raises(ValueError, match="usage"):
            msw.parse_command_line("quessel", [word])


def test_traces_compare_by_every_bit():
    t = msw.trace("quessel", a=0.01, N=20)
    assert t == msw.trace("quessel", a=0.01, N=20)
    assert t != msw.trace("quessel", a=0.01 + 1e-12, N=20)
    assert t != msw.trace("sivrak", a=0.01, N=20)
    import pickle
    assert pickle.loads(pickle.dumps(t)) == t


@pytest.mark.parametrize("call", [
    lambda damping: msw.trace("quessel", N=20, **damping),
    lambda damping: msw.trace("tarnel", N=20, mode=2, **damping),
    lambda damping: msw.sweep("sivrak", [dict(N=20, **damping)], threads=1)[0],
    lambda damping: msw.kappa("surface", [0.6, 0.7], Oh=0.25, **damping),
])
def test_the_damping_is_alpha_and_a_is_its_old_name(call):
    by_alpha, by_a = call(dict(alpha=0.01)), call(dict(a=0.01))
    assert np.array_equal(by_alpha, by_a) if isinstance(by_a, np.ndarray) else by_alpha == by_a
    if isinstance(by_a, msw.Trace):
        assert by_a.alpha == by_a.a == 0.01
    with pytest.raises(TypeError, match="alpha or as its old name a, not both"):
        call(dict(alpha=0.01, a=0.01))
