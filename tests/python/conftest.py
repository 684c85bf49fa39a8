# Shared helpers of the Python package's tests: the built programs and how
# to run them. CTest passes the build directory in MSW_BUILD and puts the
# package on PYTHONPATH.
import os
import subprocess
from pathlib import Path

import pytest

BUILD = Path(os.environ.get("MSW_BUILD", "build")).resolve()


def program(name):
    path = BUILD / name
    if not os.access(path, os.X_OK):
        pytest.fail(f"{path} is not built (MSW_BUILD names the build directory)")
    return str(path)


class Outcome:
    def __init__(self, p, table):
        self.status, self.out, self.err, self.table = p.returncode, p.stdout, p.stderr, table

    @property
    def refused(self):
        """The number of "?" lines the program printed."""
        return self.out.split("\n").count("?")


def run(name, words, cwd, table="t.txt"):
    """Runs a program in cwd with words and, unless table is None, -o table;
    the table is what the file holds afterwards (None if there is none)."""
    argv = [program(name), *words] + ([] if table is None else ["-o", table])
    p = subprocess.run(argv, cwd=cwd, capture_output=True, text=True, timeout=120)
    path = Path(cwd) / table if table else None
    return Outcome(p, path.read_text() if path and path.exists() else None)


def message(outcome):
    """The first line of a program's two-line failure message, without its
    "fatal error: " prefix."""
    assert outcome.status == 1, outcome.err
    first, second, rest = outcome.err.split("\n", 2)
    assert first.startswith("fatal error: ") and second == "program terminated." and rest == "", outcome.err
    return first[len("fatal error: "):]


def words_of(**kw):
    """Command-line words for trace's keyword arguments; repr of a float
    reads back to the same double through strtod."""
    return [w for k, v in kw.items() for w in ("-" + k, repr(v))]
