# A real Dask cluster on 127.0.0.1 for the tests: a dask-scheduler and
# dask-worker processes, each in a session of its own so that stopping it
# stops whatever it started; every wait is bounded in time.
import json
import os
import signal
import subprocess
import time
from pathlib import Path

SCHEDULER = "/usr/bin/dask-scheduler"
WORKER = "/usr/bin/dask-worker"


# Should the test process itself be killed (a CTest timeout), its cluster
# goes with it rather than waiting for its own timeouts.
SETPRIV = ["/usr/bin/setpriv", "--pdeathsig", "KILL", "--"] if os.access("/usr/bin/setpriv", os.X_OK) else []


class Cluster:
    def __init__(self, directory, pythonpath):
        self.dir = Path(directory)
        self.env = dict(os.environ, PYTHONPATH=pythonpath)
        self.procs = []
        self.address = None

    def _start(self, name, argv):
        log = open(self.dir / f"{name}.log", "w")
        p = subprocess.Popen(SETPRIV + argv, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                             env=self.env, cwd=self.dir, start_new_session=True)
        log.close()
        p.name = name
        self.procs.append(p)
        return p

    def start_scheduler(self, timeout=60):
        info = self.dir / "scheduler.json"
        # Port 0: the system picks a free one, which the scheduler file names.
        p = self._start("scheduler", [SCHEDULER, "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                                      "--scheduler-file", str(info), "--idle-timeout", "600"])
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if p.poll() is not None:
                raise RuntimeError(f"dask-scheduler exited with status {p.returncode}:\n{self.logs()}")
            try:
                self.address = json.loads(info.read_text())["address"]
                return self.address
            except (OSError, ValueError, KeyError):
                time.sleep(0.1)
        raise RuntimeError(f"dask-scheduler wrote no address within {timeout} s:\n{self.logs()}")

    def add_worker(self, name):
        # No nanny: the worker is this process, and killing it loses it.
        return self._start(name, [WORKER, self.address, "--nthreads", "1", "--no-nanny", "--no-dashboard",
                                  "--host", "127.0.0.1", "--name", name, "--death-timeout", "60",
                                  "--local-directory", str(self.dir / name)])

    def kill(self, p):
        # Not yet reaped, so the group is still this one's.
        os.killpg(p.pid, signal.SIGKILL)
        p.wait(timeout=30)

    def logs(self):
        return "\n".join(f"--- {f.name}\n{f.read_text()[-4000:]}" for f in sorted(self.dir.glob("*.log")))

    def stop(self):
        for p in self.procs:
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        deadline = time.monotonic() + 20
        for p in self.procs:
            try:
                p.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait(timeout=30)


def worker_addresses(client, names):
    """The addresses of the workers of these names now known to the scheduler."""
    info = client.scheduler_info()["workers"]
    return {w["name"]: addr for addr, w in info.items() if w["name"] in names}
