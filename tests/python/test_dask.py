# msw.sweep on a real Dask cluster on 127.0.0.1: a scheduler and two
# workers started here, results checked against local runs, a worker killed
# in the middle of a sweep, and results that never come.
import os
import threading
import time

import numpy as np
import pytest

import msw
from cluster import Cluster, worker_addresses

distributed = pytest.importorskip("distributed", reason="python3-distributed is not installed")


@pytest.fixture(scope="module")
def cluster(tmp_path_factory):
    c = Cluster(tmp_path_factory.mktemp("dask"), os.environ.get("PYTHONPATH", ""))
    try:
        c.start_scheduler()
        c.add_worker("w0")
        c.add_worker("w1")
        client = distributed.Client(c.address, timeout=30)
        try:
            client.wait_for_workers(2, timeout=60)
            yield c, client
        finally:
            client.close(timeout=10)
    except Exception:
        print(c.logs())
        raise
    finally:
        c.stop()


def sweep_tasks(records):
    """The tasks of the last sweep in a task stream's records (which may
    still report the end of the one before)."""
    tasks = [t for t in records if t["key"].startswith("msw-sweep-")]
    tag = lambda t: t["key"].rsplit("-", 1)[0]
    last = tag(max(tasks, key=lambda t: t["startstops"][-1]["stop"]))
    return [t for t in tasks if tag(t) == last]


def settled_tasks(client, stream, expected, wait=10.0):
    """The last sweep's tasks once the stream holds `expected` of them, or
    after `wait` seconds: the scheduler records a task's end after its
    result may have reached the client, later still on a loaded machine."""
    tasks = sweep_tasks(stream.data)
    deadline = time.monotonic() + wait
    while len({t["key"] for t in tasks}) < expected and time.monotonic() < deadline:
        time.sleep(0.1)
        tasks = sweep_tasks(client.get_task_stream(start=stream.start))
    return tasks


SWEEPS = [
    ("quessel", [dict(a=(0.01 if i % 3 else 0.0), Oh=Oh, N=60) for i, Oh in enumerate(np.linspace(0.05, 2, 300))]),
    ("tarnel", [dict(a=a, Oh=Oh, mode=m, N=40) for a in (0.0, 0.01) for Oh in (0.0, 0.25, 1.0) for m in (1, 2, 3)]),
    ("sivrak", [dict(a=0.001, phi=phi, N=30) for phi in range(0, 60, 5)] + [dict(Oh=0.0, phi=90.0, N=3)]),
]


@pytest.mark.parametrize("solver,runs", SWEEPS, ids=[s for s, _ in SWEEPS])
def test_a_sweep_on_the_cluster_gives_the_local_results(cluster, solver, runs):
    c, client = cluster
    local = msw.sweep(solver, runs, threads=4)
    with distributed.get_task_stream(client) as stream:
        remote = msw.sweep(solver, runs, client=client, batch=7, timeout=120)
    assert remote == local
    expected = -(-len(runs) // 7)  # seven runs a task
    tasks = settled_tasks(client, stream, expected)
    assert len({t["key"] for t in tasks}) == expected
    if len(tasks) > 10:
        assert len({t["worker"] for t in tasks}) == 2


def test_batches_by_default_are_a_few_per_worker(cluster):
    c, client = cluster
    runs = SWEEPS[0][1]
    with distributed.get_task_stream(client) as stream:
        remote = msw.sweep("quessel", runs, client=client, timeout=120)
    assert remote == msw.sweep("quessel", runs, threads=4)
    # Two workers of one thread each: about four tasks each.
    assert len({t["key"] for t in settled_tasks(client, stream, 8)}) == 8


def test_a_worker_lost_in_the_middle_of_a_sweep(cluster):
    c, client = cluster
    victim = c.add_worker("victim")
    client.wait_for_workers(3, timeout=60)
    address = worker_addresses(client, {"victim"})["victim"]
    runs = [dict(a=0.01, Oh=Oh, N=300) for Oh in np.linspace(0.05, 2, 400)]
    expected = msw.sweep("quessel", runs, threads=4)

    outcome = {}

    def work():
        try:
            outcome["traces"] = msw.sweep("quessel", runs, client=client, batch=4, timeout=180)
        except BaseException as e:  # reported by the test below
            outcome["error"] = e

    t = threading.Thread(target=work)
    t.start()
    try:
        # Kill the victim once it holds finished results of the sweep, so that
        # both its finished and its running batches are lost.
        killed_during_sweep = False
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and t.is_alive():
            held = [k for k, where in client.who_has().items() if k.startswith("msw-sweep-") and address in where]
            if held:
                c.kill(victim)
                killed_during_sweep = t.is_alive()
                break
            time.sleep(0.01)
        assert killed_during_sweep, "the sweep ended before the victim held a result"
    finally:
        t.join(timeout=240)
    assert not t.is_alive(), "the sweep did not end after its worker was lost"
    assert "error" not in outcome, repr(outcome.get("error"))
    assert outcome["traces"] == expected
    assert address not in client.scheduler_info()["workers"]


def test_results_that_never_arrive_and_workers_without_msw(tmp_path):
    # A scheduler without workers: the sweep gives up after its timeout.
    # Then a worker that cannot import msw: the sweep says so.
    c = Cluster(tmp_path, "")
    try:
        c.start_scheduler()
        with distributed.Client(c.address, timeout=30) as client:
            start = time.monotonic()
            with pytest.raises(RuntimeError, match=r"did not arrive within 1 s \(0 of 1 batches done\)"):
                msw.sweep("quessel", [dict(N=10)] * 3, client=client, batch=3, timeout=1)
            assert time.monotonic() - start < 30
            assert not client.who_has()  # the batches were given up

            c.add_worker("without-msw")
            client.wait_for_workers(1, timeout=60)
            with pytest.raises(RuntimeError, match="a Dask worker cannot import msw"):
                msw.sweep("quessel", [dict(N=10)] * 3, client=client, timeout=60)
    finally:
        c.stop()


SWEEP = os.path.join(os.environ.get("MSW_SOURCE", "."), "tools", "sweep")


def sweep_script(*args, cwd):
    import subprocess
    return subprocess.run([SWEEP, *args], capture_output=True, text=True, cwd=cwd, timeout=300)


def files(d):
    return {f.name: f.read_bytes() for f in sorted(d.iterdir())}


@pytest.mark.parametrize("args", [
    ["quessel", "phi", "0", "30", "45", "--", "-a", "0.001", "-N", "40"],
    ["tarnel", "mode", "1", "2", "3", "--", "-a", "0.01", "-N", "30"],
    ["sivrak", "Oh", "0", "0.25", "--", "-phi", "90", "-N", "3"],  # trial points refused at Oh = 0
], ids=lambda a: " ".join(a))
def test_the_sweep_script_on_the_cluster_writes_the_same_files(cluster, args, tmp_path):
    c, client = cluster
    solver = os.path.join(os.environ["MSW_BUILD"], args[0])
    local = sweep_script("-d", "local", solver, *args[1:], cwd=tmp_path)
    remote = sweep_script("--scheduler", c.address, "-d", "remote", solver, *args[1:], cwd=tmp_path)
    assert local.returncode == 0, local.stderr
    assert remote.returncode == 0, remote.stderr
    assert files(tmp_path / "remote") == files(tmp_path / "local")
    assert len(files(tmp_path / "local")) == args.index("--") - 1  # the tables and the picture
    # The same report lines (xargs prints them as the runs end).
    lines = lambda p, d: sorted(p.stdout.replace(d + "/", "DIR/").splitlines())
    assert lines(remote, "remote") == lines(local, "local")
    assert remote.stderr == ""


def test_the_sweep_script_reports_a_refused_value_as_without_the_cluster(cluster, tmp_path):
    c, client = cluster
    solver = os.path.join(os.environ["MSW_BUILD"], "quessel")
    args = [solver, "phi", "10", "x", "--", "-N", "10"]
    local = sweep_script("-d", "d", *args, cwd=tmp_path)
    (tmp_path / "d").rename(tmp_path / "local")
    remote = sweep_script("--scheduler", c.address, "-d", "d", *args, cwd=tmp_path)
    assert local.returncode == remote.returncode == 1
    assert remote.stderr == local.stderr
    assert "fatal error: wrong -phi argument.\nprogram terminated.\nsweep: quessel -phi x failed\n" in remote.stderr
    assert files(tmp_path / "d") == files(tmp_path / "local")
    assert list(files(tmp_path / "d")) == ["quessel-phi10.txt"]  # the good run's table, no picture


def test_the_sweep_script_without_a_scheduler(tmp_path):
    import socket
    with socket.socket() as s:  # a port on which nothing listens
        s.bind(("127.0.0.1", 0))
        address = "tcp://127.0.0.1:%d" % s.getsockname()[1]
    solver = os.path.join(os.environ["MSW_BUILD"], "quessel")
    p = sweep_script("--scheduler", address, "-d", "d", solver, "phi", "0", "--", "-N", "10", cwd=tmp_path)
    assert p.returncode == 1
    assert f"sweep: cannot reach the Dask scheduler at {address}" in p.stderr
    assert not (tmp_path / "d" / "quessel-phi.png").exists()
