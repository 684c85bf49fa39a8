"""Magnetostatic spin waves in a damped ferrite film: the msw library in Python.

trace     one dispersion curve of a solver, as the programs tarnel, sivrak and
          quessel trace it (normalised units)
sweep     many traces, on local threads or on a Dask cluster
kappa     the complex wave number kd at real frequencies
film      msw-film's table in physical units, as a dict of numpy arrays
modes     msw-film modes' table: a film's modes with exchange, as a dict of
          numpy arrays
parse_command_line
          a solver's command-line words, read as the program reads them

Frequencies W and the internal field Oh are normalised to the magnetisation
frequency, the wave number enters as kd (wave number times film thickness), a
is the damping and phi the in-plane angle in degrees from the normal to the
magnetisation. Values a program refuses raise ValueError whose text is the
first line of the program's message without "fatal error: ", e.g.
"wrong -a argument.".

The library keeps no state and every call releases the GIL, so threads trace
in parallel.
"""

import math
import numbers
import operator
import os
import uuid
import warnings
from concurrent.futures import ThreadPoolExecutor

import numpy as np

from . import _msw

__all__ = ["Trace", "trace", "sweep", "kappa", "film", "modes", "parse_command_line", "SOLVERS", "FILM_COLUMNS",
           "MODES_COLUMNS"]

SOLVERS = ("tarnel", "sivrak", "quessel")
FILM_COLUMNS = ("f (GHz)", "k (rad/um)", "wavelength (um)", "vg (km/s)", "decay length (um)", "lifetime (ns)")

_INT64_MIN, _INT64_MAX = -(2**63), 2**63 - 1


def _real(name, value):
    if isinstance(value, (str, bytes)) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a real number, not {type(value).__name__}")
    return float(value)


def _integer(name, value):
    try:
        n = operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be an integer, not {type(value).__name__}") from None
    # As strtol reads a number beyond the 64-bit range.
    return min(max(n, _INT64_MIN), _INT64_MAX)


def _solver(solver):
    if solver not in SOLVERS:
        raise ValueError(f"unknown solver {solver!r}: tarnel, sivrak or quessel")
    return solver


def _run(solver, *, a=0.0, Oh=0.25, phi=None, mode=None, xmin=0.0, xmax=None, N=1000):
    """The arguments of _msw.trace for one run, checked as the program checks them."""
    _solver(solver)
    if solver != "tarnel" and mode is not None:
        raise ValueError("wrong option -mode.")
    d = _msw.defaults(solver)
    run = (
        solver,
        _integer("N", N),
        1 if mode is None else _integer("mode", mode),
        _real("a", a),
        _real("Oh", Oh),
        d["phi"] if phi is None else _real("phi", phi),
        _real("xmin", xmin),
        d["xmax"] if xmax is None else _real("xmax", xmax),
    )
    why = _msw.refusal(*run)
    if why is not None:
        raise ValueError(why)
    return run


class Trace:
    """The table of one run: kd and frequency W of the real-part branch
    (kd_re, w_re) and of the imaginary-part branch (kd_im, w_im), numpy arrays
    holding exactly the doubles the program writes; status (0: both branches
    traced; 2: an empty band, all zeros, or no damping, the imaginary-part
    columns zero); refused, the number of "?" lines the program prints; and
    the run's parameters (solver, a, Oh, phi, mode, xmin, xmax, N; mode is
    None for the surface solvers).

    Two traces are equal when their parameters, status, refusal count and
    every bit of their arrays agree.
    """

    __slots__ = ("solver", "a", "Oh", "phi", "mode", "xmin", "xmax", "N",
                 "kd_re", "w_re", "kd_im", "w_im", "status", "refused")

    def __init__(self, run, result):
        self.solver, self.N, mode, self.a, self.Oh, self.phi, self.xmin, self.xmax = run
        self.mode = mode if self.solver == "tarnel" else None
        self.kd_re, self.w_re, self.kd_im, self.w_im, self.status, self.refused = result

    def table(self):
        """The table as the program writes it: its header line and N rows."""
        return _msw.table_text(self.solver, self.N, self.mode or 1, self.a, self.Oh, self.phi,
                               self.kd_re, self.w_re, self.kd_im, self.w_im)

    def _key(self):
        return (self.solver, self.N, self.mode, self.status, self.refused,
                *(float(v).hex() for v in (self.a, self.Oh, self.phi, self.xmin, self.xmax)),
                *(v.tobytes() for v in (self.kd_re, self.w_re, self.kd_im, self.w_im)))

    def __eq__(self, other):
        if not isinstance(other, Trace):
            return NotImplemented
        return self._key() == other._key()

    __hash__ = None

    def __reduce__(self):
        run = (self.solver, self.N, self.mode or 1, self.a, self.Oh, self.phi, self.xmin, self.xmax)
        return (Trace, (run, (self.kd_re, self.w_re, self.kd_im, self.w_im, self.status, self.refused)))

    def __repr__(self):
        mode = f", mode={self.mode}" if self.mode is not None else ""
        return (f"<Trace {self.solver} a={self.a:g}, Oh={self.Oh:g}, phi={self.phi:g}{mode}, "
                f"xmin={self.xmin:g}, xmax={self.xmax:g}, N={self.N}: status {self.status}, "
                f"{self.refused} refused>")


def trace(solver, *, a=0.0, Oh=0.25, phi=None, mode=None, xmin=0.0, xmax=None, N=1000):
    """Traces both branches of solver ("tarnel", "sivrak" or "quessel") as the
    program does with the options -a, -Oh, -phi, -mode, -xmin, -xmax and -N.

    phi and xmax default to the solver's own defaults (90 and 60 for tarnel, 0
    and 3 for sivrak and quessel); mode, tarnel's mode number, defaults to 1
    and is not an option of the surface solvers. Returns a Trace: formatted
    with %12g, its arrays give the program's table rows byte for byte.

    Raises ValueError with the program's message for a value it refuses
    ("wrong -a argument.", "wrong -N argument.", "xmin >= xmax.", "wrong
    option -mode." for mode given to a surface solver, ...), TypeError for an
    argument of the wrong type (a float N, a string a), and MemoryError when
    the arrays cannot be had (as the program's "Cannot allocate memory").
    """
    run = _run(solver, a=a, Oh=Oh, phi=phi, mode=mode, xmin=xmin, xmax=xmax, N=N)
    return Trace(run, _msw.trace(*run))


def _trace_batch(runs):
    """Runs a batch of checked runs one after another: the task a Dask worker
    carries. Only plain data comes in and goes out."""
    return [_msw.trace(*run) for run in runs]


_KEYWORDS = ("a", "Oh", "phi", "mode", "xmin", "xmax", "N")


def _checked_runs(solver, runs):
    _solver(solver)
    checked = []
    for i, kw in enumerate(runs):
        if not hasattr(kw, "keys"):
            raise TypeError(f"run {i}: a dict of trace's keyword arguments, not {type(kw).__name__}")
        for name in kw.keys():
            if name not in _KEYWORDS:
                raise TypeError(f"run {i}: unknown keyword {name!r}: {', '.join(_KEYWORDS)}")
        try:
            checked.append(_run(solver, **kw))
        except (TypeError, ValueError) as e:
            raise type(e)(f"run {i}: {e}") from None
    return checked


def sweep(solver, runs, *, client=None, threads=None, batch=None, timeout=None):
    """Runs trace(solver, **kw) for each keyword dict kw of runs and returns
    the Traces in the order of runs.

    Every run is checked before any is started: a bad one raises ValueError
    or TypeError naming its index ("run 3: wrong -a argument.").

    Without client the runs go to `threads` local threads (default: one per
    processor). With client, a distributed.Client, they go to that Dask
    cluster in batches of `batch` runs a task (default: enough for about four
    tasks per worker thread), so that one task carries many short runs; the
    workers must be able to import msw. A task lost with its worker is run
    again elsewhere by Dask; a task lost too often raises RuntimeError, and so
    does a result that does not arrive within `timeout` seconds (default: wait
    as long as it takes).
    """
    checked = _checked_runs(solver, list(runs))
    if client is None:
        if threads is None:
            threads = os.cpu_count() or 1
        threads = _integer("threads", threads)
        if threads < 1:
            raise ValueError(f"threads must be at least 1, not {threads}")
        with ThreadPoolExecutor(threads) as pool:
            return [Trace(run, result) for run, result in zip(checked, pool.map(lambda r: _msw.trace(*r), checked))]
    return [Trace(run, result) for run, result in zip(checked, _on_dask(client, checked, batch, timeout))]


def _on_dask(client, checked, batch, timeout):
    import distributed

    if not checked:
        return []
    if batch is None:
        slots = sum(client.nthreads().values()) or 1
        batch = math.ceil(len(checked) / (4 * slots))
    batch = _integer("batch", batch)
    if batch < 1:
        raise ValueError(f"batch must be at least 1, not {batch}")
    batches = [checked[i:i + batch] for i in range(0, len(checked), batch)]
    tag = uuid.uuid4().hex
    futures = client.map(_trace_batch, batches, key=[f"msw-sweep-{tag}-{i}" for i in range(len(batches))])
    try:
        try:
            distributed.wait(futures, timeout=timeout)
        except distributed.TimeoutError:
            done = sum(f.done() for f in futures)
            raise RuntimeError(f"the sweep's results did not arrive within {timeout} s "
                               f"({done} of {len(futures)} batches done)") from None
        results = client.gather(futures)
    except distributed.KilledWorker as e:
        raise RuntimeError(f"a batch of runs was lost with every worker that ran it: {e}") from None
    except ImportError as e:
        raise RuntimeError(f"a Dask worker cannot import msw ({e}): start the workers with PYTHONPATH "
                           "naming the directory that holds the package msw") from None
    finally:
        client.cancel(futures)
    return [result for part in results for result in part]


def _wave(wave):
    if wave not in ("volume", "surface"):
        raise ValueError(f"{wave}: not a wave; give volume or surface")
    return wave


def kappa(wave, W, *, Oh, a=0.0, phi=None, mode=None):
    """The complex wave number kappa = Re kappa + i*Im kappa (the wave number
    times the film thickness) that the damped relation gives at each real
    normalised frequency of W, for wave "volume" (backward volume wave of
    mode number `mode`, default 1, propagating along the magnetisation) or
    "surface" (the surface wave below h + 1/2, quessel's branch, at the angle
    phi in degrees, default 0), for the internal field Oh and damping a.

    Re kappa is the wave number, |Im kappa| the decay rate of the amplitude;
    NaN where the relation gives no value. Returns a complex numpy array of
    W's shape (a complex number for a scalar W). This is the function that
    msw-film uses.
    """
    _wave(wave)
    if wave == "surface" and mode is not None:
        raise ValueError("mode: only the volume wave has mode numbers")
    mode = 1 if mode is None else _integer("mode", mode)
    if mode < 1:
        raise ValueError(f"mode: {mode} is below 1")
    Oh, a = _real("Oh", Oh), _real("a", a)
    if Oh < 0:
        raise ValueError(f"Oh: {Oh!r} is negative")
    if not 0 <= a < 1:
        raise ValueError(f"a: {a!r} is not in [0, 1)")
    phi = (90.0 if wave == "volume" else 0.0) if phi is None else _real("phi", phi)
    if wave == "volume" and phi != 90:
        raise ValueError(f"phi: {phi!r}: the volume wave runs along the magnetisation, phi = 90")
    if isinstance(W, (str, bytes)):
        raise TypeError("W must be real numbers, not str")
    w = np.asarray(W)
    if w.dtype.kind not in "biuf":
        raise TypeError(f"W must be real numbers, not {w.dtype}")
    k = _msw.kappa(wave, w.astype(np.float64), Oh, a, phi, mode)
    return k[()] if k.ndim == 0 else k


def _text(name, value, integer=False):
    """A value as msw-film reads it: strings as written (with their units),
    numbers exactly (repr of a float round-trips)."""
    if isinstance(value, str):
        if not value:
            raise ValueError(f"{'-' if name == 'N' else '--'}{name}: empty value")
        return value
    if integer:
        return str(_integer(name, value))
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a number or a string, not {type(value).__name__}")
    if isinstance(value, numbers.Integral):
        return str(int(value))
    return repr(float(value))


def film(wave, *, field, Ms, thickness, g=2.0, alpha=0.0, phi=None, mode=None,
         kmin=None, kmax=None, fmin=None, fmax=None, N=200):
    """msw-film's table: the spin waves of a film in physical units, along
    the dispersion curve of wave "volume" or "surface".

    Dimensioned values are strings with their unit, read by the library's one
    unit parser ("437.5 Oe" and "437.5Oe" alike): field (the internal field,
    e.g. Oe, mT), Ms (the magnetisation, e.g. "1750 G", "139.26 kA/m"),
    thickness (e.g. "10 um"), and the grid: kmin and kmax in wave number, or
    fmin and fmax in frequency. g, alpha, phi (degrees; default 0 for surface,
    90 for volume waves), mode (volume waves, default 1) and N (points,
    default 200) are numbers or strings as msw-film takes them.

    Returns a dict of numpy arrays keyed "f (GHz)", "k (rad/um)",
    "wavelength (um)", "vg (km/s)", "decay length (um)" and "lifetime (ns)"
    (pandas.DataFrame(msw.film(...)) makes a table of it); rows without a
    root are left out, as msw-film leaves them out. Raises ValueError with
    msw-film's message.
    """
    _wave(wave)
    given = {"field": field, "Ms": Ms, "thickness": thickness, "g": g, "alpha": alpha, "phi": phi,
             "mode": mode, "kmin": kmin, "kmax": kmax, "fmin": fmin, "fmax": fmax, "N": N}
    text = {name: _text(name, v, integer=name in ("mode", "N")) for name, v in given.items() if v is not None}
    header, columns = _msw.film(wave, text)
    return {name: columns[name] for name in FILM_COLUMNS}


def parse_command_line(solver, words):
    """Reads a solver's command-line words (without the program name) as the
    program reads them and returns (kw, file): kw, the keyword arguments of
    trace for that run (a, phi, Oh, N, xmin, xmax, and mode for tarnel), and
    file, the -o output file name ("" for standard output).

    Raises ValueError with the program's message for every command line the
    program refuses ("wrong option -zz.", "duplicate -a option.", "missing -N
    argument.", ...); a lone "-h" or "--help", which asks for the usage
    lines, raises ValueError too.
    """
    _solver(solver)
    read = _msw.command_line(solver, [str(w) for w in words])
    if read[0] == "help":
        raise ValueError(f"{words[0]} asks for the usage lines, not a run.")
    if read[0] == "refused":
        raise ValueError(read[1])
    return read[1], read[2]


MODES_COLUMNS = ("mode", "f (GHz)", "k (rad/um)", "wavelength (um)", "vg (km/s)", "decay length (um)",
                 "lifetime (ns)")


def modes(*, Ms, thickness, exchange, field=None, theta=None, applied=None, field_angle=None, g=None,
          gamma=None, Ku=None, alpha=None, phi=None, modes=None, pinning=None, kmin=None, kmax=None, N=None):
    """msw-film modes' table: the lowest spin-wave modes of a film with
    exchange, at any direction of the magnetisation.

    Dimensioned values are strings with their units, as msw-film modes takes
    them: Ms, thickness, exchange (e.g. "3.7 pJ/m"), field (the internal
    field along M, with theta 90 or 0) or applied (with field_angle, degrees
    from the normal), gamma (e.g. "28 GHz/T") or g, Ku (e.g. "1e5 J/m^3"),
    kmin and kmax; alpha, phi (degrees), modes, pinning ("free" or "pinned")
    and N are numbers or strings.

    Returns a dict of numpy arrays keyed as MODES_COLUMNS, one entry per mode
    and wave number, sorted by mode then k, the numbers msw-film prints;
    decay lengths that cannot be had are NaN, as in the program (which says
    how many on standard error). The work runs with the GIL released and
    stops at Ctrl-C (KeyboardInterrupt) between chunks of wave numbers.
    Raises ValueError with msw-film's message.
    """
    given = {"Ms": Ms, "thickness": thickness, "exchange": exchange, "field": field, "theta": theta,
             "applied": applied, "field_angle": field_angle, "g": g, "gamma": gamma, "Ku": Ku, "alpha": alpha,
             "phi": phi, "modes": modes, "pinning": pinning, "kmin": kmin, "kmax": kmax, "N": N}
    text = {name: str(v) if name == "pinning" else _text(name, v, integer=name in ("modes", "N"))
            for name, v in given.items() if v is not None}
    header, columns, note = _msw.modes(text)
    if note:
        warnings.warn(note, RuntimeWarning, stacklevel=2)
    return {name: columns[name] for name in MODES_COLUMNS}
