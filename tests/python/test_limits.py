# msw.trace and msw.parse_command_line at their limits: arguments of the
# wrong type, integers beyond 64 bits, a memory limit, and Ctrl-C.
import os
import signal
import subprocess
import sys
import time

import pytest

import msw


@pytest.mark.parametrize("call,error", [
    (lambda: msw.trace(None), TypeError),
    (lambda: msw.trace(3), TypeError),
    (lambda: msw.trace("quessel", a=True), TypeError),
    (lambda: msw.trace("quessel", Oh=False), TypeError),
    (lambda: msw.trace("quessel", N=True), TypeError),
    (lambda: msw.trace("tarnel", mode=True), TypeError),
    (lambda: msw.parse_command_line("quessel", "-a 0.01 -N 5"), TypeError),
    (lambda: msw.parse_command_line("quessel", b"-a"), TypeError),
    (lambda: msw.parse_command_line(None, ["-a", "0.01"]), TypeError),
    (lambda: msw.trace("quessel", N=2**70), OverflowError),
    (lambda: msw.trace("quessel", N=-2**70), OverflowError),
    (lambda: msw.trace("tarnel", mode=2**64), OverflowError),
    (lambda: msw.sweep("quessel", [dict(N=2**63)]), OverflowError),
], ids=["None", "int", "bool a", "bool Oh", "bool N", "bool mode", "str words", "bytes words", "None solver",
        "N 2**70", "N -2**70", "mode 2**64", "sweep N 2**63"])
def test_refused_arguments(call, error):
    with pytest.raises(error):
        call()


def test_the_largest_integers_are_taken_as_they_are():
    # 2**63 - 1 points cannot be had; the number itself is not clamped or refused.
    with pytest.raises(MemoryError):
        msw.trace("quessel", N=2**63 - 1)
    assert msw.parse_command_line("quessel", ["-N", "9223372036854775807"])[0]["N"] == 2**63 - 1


def child(code, limit=None):
    """A child /usr/bin/python3 running code with the package of this build."""
    env = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    setup = ""
    if limit:
        setup = f"import resource; resource.setrlimit(resource.RLIMIT_AS, ({limit}, {limit}))\n"
    return subprocess.Popen(["/usr/bin/python3", "-c", setup + code], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)


@pytest.mark.parametrize("N", [12_000_000, 20_000_000, 40_000_000])
def test_a_memory_limit_raises_memory_error_at_once(N):
    # Under a limit of 600 MB: the arrays (32 bytes a point) or the tracer's
    # scratch (27 bytes a point) cannot be had; the interpreter must raise,
    # never abort, and must not trace first.
    code = f"""
import msw
try:
    msw.trace("quessel", a=0.01, N={N})
    print("finished")
except MemoryError as e:
    print("MemoryError", e)
"""
    p = child(code, limit=600_000_000)
    out, err = p.communicate(timeout=120)
    assert p.returncode == 0, err
    assert out.startswith("MemoryError"), (out, err)


def interrupted(call, what):
    """Runs call (Python source) in a child interpreter, sends it a real
    SIGINT in the middle of its work (minutes long), and checks that it ends
    with KeyboardInterrupt, not a finished run."""
    code = f"""
import msw
print("started", flush=True)
try:
    {call}
    print("finished")
except KeyboardInterrupt:
    print("interrupted")
"""
    p = child(code)
    assert p.stdout.readline() == "started\n"
    time.sleep(1.5)
    sent = time.monotonic()
    p.send_signal(signal.SIGINT)
    out, err = p.communicate(timeout=60)
    assert out == "interrupted\n", (out, err)
    assert p.returncode == 0
    print(f"{what}: KeyboardInterrupt {time.monotonic() - sent:.3f} s after SIGINT", file=sys.stderr)


@pytest.mark.parametrize("solver", ["quessel", "tarnel"])
def test_ctrl_c_ends_a_long_trace(solver):
    interrupted(f"msw.trace({solver!r}, a=0.01, N=10**7)", solver)


def test_ctrl_c_ends_a_sweep_on_threads():
    # The interrupt reaches the main thread; the runs under way on the
    # workers stop at their next chunk instead of running to their end.
    interrupted('msw.sweep("quessel", [dict(a=0.01, N=10**7)] * 4, threads=2)', "sweep")
