# msw.sweep on local threads: the same traces, in order, whatever the number
# of threads; a bad run is named before any starts.
import threading

import numpy as np
import pytest

import msw

RUNS = {
    "quessel": [dict(a=0.01, Oh=Oh, N=150) for Oh in np.linspace(0.05, 2, 40)],
    "tarnel": [dict(a=a, mode=m, N=80) for a in (0.0, 1e-5, 0.01) for m in (1, 2, 3)],
    "sivrak": [dict(a=0.001, phi=phi, N=60) for phi in (0.0, 20.0, 40.0)] + [dict(Oh=0.0, phi=90.0, N=3)],
}


@pytest.mark.parametrize("solver", sorted(RUNS))
def test_four_threads_give_what_one_gives(solver):
    runs = RUNS[solver]
    one = msw.sweep(solver, runs, threads=1)
    four = msw.sweep(solver, runs, threads=4)
    assert four == one
    assert one == [msw.trace(solver, **kw) for kw in runs]
    assert [t.Oh for t in four] == [float(kw.get("Oh", 0.25)) for kw in runs]


def test_traces_on_threads_of_ones_own():
    # Python threads calling trace at once, as a notebook's executor does.
    runs = RUNS["quessel"]
    expected = [msw.trace("quessel", **kw) for kw in runs]
    got = [None] * len(runs)

    def work(k):
        for i in range(k, len(runs), 4):
            got[i] = msw.trace("quessel", **runs[i])

    threads = [threading.Thread(target=work, args=(k,)) for k in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout=120)
    assert got == expected


def test_a_bad_run_is_named_and_nothing_runs():
    runs = [dict(N=10), dict(N=10), dict(a=1.5, N=10)]
    with pytest.raises(ValueError, match=r"^run 2: wrong -a argument\.$"):
        msw.sweep("quessel", runs)
    with pytest.raises(ValueError, match=r"^run 0: wrong option -mode\.$"):
        msw.sweep("sivrak", [dict(mode=2)])
    with pytest.raises(TypeError, match="run 1: N must be an integer"):
        msw.sweep("quessel", [dict(N=10), dict(N=10.0)])
    with pytest.raises(TypeError, match="run 0: unknown keyword 'damping'"):
        msw.sweep("quessel", [dict(damping=0.1)])
    with pytest.raises(TypeError, match="run 1: a dict"):
        msw.sweep("quessel", [dict(N=10), 0.1])
    with pytest.raises(ValueError, match="threads must be at least 1"):
        msw.sweep("quessel", [dict(N=10)], threads=0)
    with pytest.raises(ValueError, match="unknown solver"):
        msw.sweep("dobrane", [])


def test_an_empty_sweep():
    assert msw.sweep("quessel", []) == []


def test_a_timeout_on_threads():
    # Forty runs of about half a second on two threads take ten seconds; a
    # timeout of 0.05 s gives up long before, leaving the two runs under way
    # to end in the background and dropping the others.
    import time
    runs = [dict(a=0.01, N=20000)] * 40
    start = time.monotonic()
    with pytest.raises(RuntimeError, match=r"^the sweep's results did not arrive within 0\.05 s \(0 of 40 runs done\)$"):
        msw.sweep("quessel", runs, threads=2, timeout=0.05)
    assert time.monotonic() - start < 5
    # Time enough: the same results as without a timeout.
    runs = RUNS["quessel"][:6]
    assert msw.sweep("quessel", runs, threads=2, timeout=600) == msw.sweep("quessel", runs, threads=2)
    assert msw.sweep("quessel", runs, threads=2, timeout=float("inf")) == msw.sweep("quessel", runs, threads=1)


@pytest.mark.parametrize("timeout,error,text", [
    (0, ValueError, "timeout must be a positive number of seconds, not 0"),
    (-1.5, ValueError, "timeout must be a positive number of seconds, not -1.5"),
    (float("nan"), ValueError, "timeout must be a positive number of seconds, not nan"),
    ("10", TypeError, "timeout must be a real number, not str"),
])
def test_a_timeout_that_is_no_time(timeout, error, text):
    with pytest.raises(error, match="^" + text.replace(".", r"\.") + "$"):
        msw.sweep("quessel", [dict(N=10)], timeout=timeout)
