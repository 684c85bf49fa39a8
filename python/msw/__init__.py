"""Magnetostatic spin waves in a damped ferrite film: the msw library in Python.

trace     one dispersion curve of a solver, as the programs tarnel, sivrak and
          quessel trace it (normalised units)
sweep     many traces, on local threads or on a Dask cluster
kappa     the complex wave number kd at real frequencies
band      the band of a wave
film      msw-film's table in physical units, as a dict of numpy arrays
modes     msw-film modes' table: a film's modes with exchange, as a dict of
          numpy arrays
material  a material's Ms, exchange, g and typical alpha (yig, permalloy, ...)
parse_command_line
          a solver's command-line words, read as the program reads them

Frequencies W and the internal field Oh are normalised to the magnetisation
frequency, the wave number enters as kd (wave number times film thickness),
alpha is the damping (in every call; a, its old name in trace, sweep and
kappa, is taken too) and phi the in-plane angle in degrees from the normal
to the magnetisation. Values a program refuses raise ValueError whose text is the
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
from concurrent.futures import wait as _wait_for

import numpy as np

from . import _msw

__all__ = ["Trace", "trace", "sweep", "kappa", "band", "film", "modes", "antenna", "material", "MATERIALS", "parse_command_line", "SOLVERS", "WAVES",
           "FILM_COLUMNS", "MODES_COLUMNS"]

SOLVERS = ("tarnel", "sivrak", "quessel")
FILM_COLUMNS = ("f (GHz)", "k (rad/um)", "wavelength (um)", "vg (km/s)", "decay length (um)", "lifetime (ns)")

_INT64_MIN, _INT64_MAX = -(2**63), 2**63 - 1


def _real(name, value):
    # A bool is no number here, as nowhere in the package.
    if isinstance(value, (str, bytes, bool, np.bool_)) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a real number, not {type(value).__name__}")
    return float(value)


def _integer(name, value):
    if isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{name} must be an integer, not {type(value).__name__}")
    try:
        n = operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be an integer, not {type(value).__name__}") from None
    if not _INT64_MIN <= n <= _INT64_MAX:
        raise OverflowError(f"{name} = {n} is outside the 64-bit integers the library takes")
    return n


def _solver(solver):
    if not isinstance(solver, str):
        raise TypeError(f"solver must be a str (tarnel, sivrak or quessel), not {type(solver).__name__}")
    if solver not in SOLVERS:
        raise ValueError(f"unknown solver {solver!r}: tarnel, sivrak or quessel")
    return solver


def _damping(alpha, a):
    """The Gilbert damping by its name alpha, or by its old name a (kept for
    the callers that use it), with the name given for messages."""
    if alpha is not None and a is not None:
        raise TypeError("give the damping as alpha or as its old name a, not both")
    if a is not None:
        return "a", a
    return "alpha", 0.0 if alpha is None else alpha


def _run(solver, *, alpha=None, Oh=0.25, phi=None, mode=None, xmin=0.0, xmax=None, N=1000, a=None):
    """The arguments of _msw.trace for one run, checked as the program checks them."""
    _solver(solver)
    damping, alpha = _damping(alpha, a)
    if solver != "tarnel" and mode is not None:
        raise ValueError("wrong option -mode.")
    d = _msw.defaults(solver)
    run = (
        solver,
        _integer("N", N),
        1 if mode is None else _integer("mode", mode),
        _real(damping, alpha),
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
    the run's parameters (solver, alpha, Oh, phi, mode, xmin, xmax, N; mode
    is None for the surface solvers; a is alpha by its old name).

    Two traces are equal when their parameters, status, refusal count and
    every bit of their arrays agree.
    """

    __slots__ = ("solver", "alpha", "Oh", "phi", "mode", "xmin", "xmax", "N",
                 "kd_re", "w_re", "kd_im", "w_im", "status", "refused")

    def __init__(self, run, result):
        self.solver, self.N, mode, self.alpha, self.Oh, self.phi, self.xmin, self.xmax = run
        self.mode = mode if self.solver == "tarnel" else None
        self.kd_re, self.w_re, self.kd_im, self.w_im, self.status, self.refused = result

    @property
    def a(self):
        """alpha by its old name."""
        return self.alpha

    def table(self):
        """The table as the program writes it: its header line and N rows."""
        return _msw.table_text(self.solver, self.N, self.mode or 1, self.alpha, self.Oh, self.phi,
                               self.kd_re, self.w_re, self.kd_im, self.w_im)

    def _key(self):
        return (self.solver, self.N, self.mode, self.status, self.refused,
                *(float(v).hex() for v in (self.alpha, self.Oh, self.phi, self.xmin, self.xmax)),
                *(v.tobytes() for v in (self.kd_re, self.w_re, self.kd_im, self.w_im)))

    def __eq__(self, other):
        if not isinstance(other, Trace):
            return NotImplemented
        return self._key() == other._key()

    __hash__ = None

    def __reduce__(self):
        run = (self.solver, self.N, self.mode or 1, self.alpha, self.Oh, self.phi, self.xmin, self.xmax)
        return (Trace, (run, (self.kd_re, self.w_re, self.kd_im, self.w_im, self.status, self.refused)))

    def __repr__(self):
        mode = f", mode={self.mode}" if self.mode is not None else ""
        return (f"<Trace {self.solver} alpha={self.alpha:g}, Oh={self.Oh:g}, phi={self.phi:g}{mode}, "
                f"xmin={self.xmin:g}, xmax={self.xmax:g}, N={self.N}: status {self.status}, "
                f"{self.refused} refused>")


def trace(solver, *, alpha=None, Oh=0.25, phi=None, mode=None, xmin=0.0, xmax=None, N=1000, a=None):
    """Traces both branches of solver ("tarnel", "sivrak" or "quessel") as the
    program does with the options -a (alpha, default 0; a, its old name, is
    taken too), -Oh, -phi, -mode, -xmin, -xmax and -N.

    phi and xmax default to the solver's own defaults (90 and 60 for tarnel, 0
    and 3 for sivrak and quessel); mode, tarnel's mode number, defaults to 1
    and is not an option of the surface solvers. Returns a Trace: formatted
    with %12g, its arrays give the program's table rows byte for byte.

    Raises ValueError with the program's message for a value it refuses
    ("wrong -a argument.", "wrong -N argument.", "xmin >= xmax.", "wrong
    option -mode." for mode given to a surface solver, ...), TypeError for an
    argument of the wrong type (a float N, a string a, a bool, a solver that
    is not a str), OverflowError for an integer outside the 64-bit range,
    and MemoryError when the arrays cannot be had (as the program's "Cannot
    allocate memory"): what a run needs is taken before it starts, so under
    a memory limit it fails at once or finishes. Ctrl-C ends a long trace
    with KeyboardInterrupt within a fraction of a second.
    """
    run = _run(solver, alpha=alpha, Oh=Oh, phi=phi, mode=mode, xmin=xmin, xmax=xmax, N=N, a=a)
    return Trace(run, _msw.trace(*run))


def _trace_batch(runs):
    """Runs a batch of checked runs one after another: the task a Dask worker
    carries. Only plain data comes in and goes out."""
    return [_msw.trace(*run) for run in runs]


_KEYWORDS = ("alpha", "a", "Oh", "phi", "mode", "xmin", "xmax", "N")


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
    again elsewhere by Dask; a task lost too often raises RuntimeError.

    On threads and on Dask alike, results that do not all arrive within
    `timeout` seconds (default: wait as long as it takes) raise RuntimeError;
    the runs not yet started are dropped, while the traces under way on local
    threads cannot be stopped and end in the background.
    """
    checked = _checked_runs(solver, list(runs))
    timeout = _timeout(timeout)
    if client is None:
        if threads is None:
            threads = os.cpu_count() or 1
        threads = _integer("threads", threads)
        if threads < 1:
            raise ValueError(f"threads must be at least 1, not {threads}")
        results = _on_threads(checked, threads, timeout)
    else:
        results = _on_dask(client, checked, batch, timeout)
    return [Trace(run, result) for run, result in zip(checked, results)]


def _timeout(timeout):
    if timeout is None:
        return None
    t = _real("timeout", timeout)
    if not t > 0:
        raise ValueError(f"timeout must be a positive number of seconds, not {timeout!r}")
    return None if math.isinf(t) else t


def _on_threads(checked, threads, timeout):
    # Ctrl-C in the main thread, or the timeout, stops the runs under way at
    # their next chunk and those not begun at once.
    stop = _msw.StopFlag()
    pool = ThreadPoolExecutor(threads)
    futures = [pool.submit(lambda r: _msw.trace(*r, stop=stop), run) for run in checked]
    try:
        done, pending = _wait_for(futures, timeout=timeout)
        if pending:
            raise RuntimeError(f"the sweep's results did not arrive within {timeout:g} s "
                               f"({len(done)} of {len(futures)} runs done)")
        return [f.result() for f in futures]
    except BaseException:
        stop.set()
        raise
    finally:
        pool.shutdown(wait=False, cancel_futures=True)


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
            raise RuntimeError(f"the sweep's results did not arrive within {timeout:g} s "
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


WAVES = ("volume", "surface", "forward")


def _wave(wave):
    if not isinstance(wave, str):
        raise TypeError(f"wave must be a string, volume, surface or forward, not {type(wave).__name__}")
    if wave not in WAVES:
        raise ValueError(f"{wave}: not a wave; give volume, surface or forward")
    return wave


def _number(name, value):
    """A real number for the film and the wave number; a bool is none."""
    if isinstance(value, (bool, np.bool_, str, bytes)) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a real number, not {type(value).__name__}")
    return float(value)


def _angle(wave, phi):
    if wave == "forward":
        if phi is not None:
            raise ValueError("phi: the forward volume wave is isotropic in the film plane; it takes no phi")
        return 0.0
    if phi is None:
        return 90.0 if wave == "volume" else 0.0
    phi = _number("phi", phi)
    if not math.isfinite(phi):
        raise ValueError(f"phi: {phi!r} is not a finite number of degrees")
    return phi


def _option_text(name, value):
    """A value's text as the library takes it: UTF-8, which a lone surrogate is not."""
    try:
        value.encode("utf-8")
    except UnicodeEncodeError:
        raise ValueError(f"{'-' if name == 'N' else '--'}{name}: {value!r} holds a lone surrogate, "
                         "which is no character") from None
    return value


def kappa(wave, W, *, Oh, alpha=None, phi=None, mode=None, a=None):
    """The complex wave number kappa = Re kappa + i*Im kappa (the wave number
    times the film thickness) that the damped relation gives at each real
    normalised frequency of W, for the internal field Oh > 0 and damping
    alpha (default 0; a, its old name, is taken too):

    "volume"   volume waves of a film magnetised in its plane, mode number
               `mode` (from 1, default 1), at the in-plane angle phi in
               degrees from the normal to the magnetisation, 0 < phi <= 90
               (default 90, the backward volume wave along it);
    "surface"  the surface wave below the top of its band (quessel's branch)
               at the angle phi (default 0); no mode;
    "forward"  forward volume waves of a film magnetised along its normal,
               mode from 0 (default 0); no phi (isotropic in the plane).

    Re kappa is the wave number, |Im kappa| the decay rate of the amplitude.
    NaN outside the wave's lossless band (see band), so also for a volume
    wave at phi = 0 and a surface wave at an angle where none exists.
    Returns a complex numpy array of W's shape (a complex number for a scalar
    W). This is the function that msw-film uses. Raises ValueError for a
    negative W, Oh <= 0, a outside [0, 1) or a mode below the first, and
    TypeError for arguments that are not numbers (bool included).
    Interruptible with Ctrl-C.
    """
    _wave(wave)
    if wave == "surface" and mode is not None:
        raise ValueError("mode: only the volume wave has mode numbers")
    first = 1 if wave == "volume" else 0
    if isinstance(mode, (bool, np.bool_)):
        raise TypeError("mode must be an integer, not bool")
    mode = first if mode is None else _integer("mode", mode)
    if mode < first:
        raise ValueError(f"mode: {mode} is below {first}")
    damping, alpha = _damping(alpha, a)
    Oh, alpha = _number("Oh", Oh), _number(damping, alpha)
    if Oh < 0:
        raise ValueError(f"Oh: {Oh!r} is negative")
    if not 0 <= alpha < 1:
        raise ValueError(f"{damping}: {alpha!r} is not in [0, 1)")
    phi = _angle(wave, phi)
    if isinstance(W, (str, bytes)):
        raise TypeError("W must be real numbers, not str")
    w = np.asarray(W)
    if w.dtype.kind not in "iuf":
        raise TypeError(f"W must be real numbers, not {w.dtype}")
    k = _msw.kappa(wave, w.astype(np.float64), Oh, alpha, phi, 1 if wave == "surface" else mode)
    return k[()] if k.ndim == 0 else k


def band(wave, *, Oh, phi=None):
    """The lossless band (Wmin, Wmax) of a wave, in frequencies normalised to
    the magnetisation frequency, for the internal field Oh > 0 and the angle
    phi (degrees; default 90 for "volume", 0 for "surface"; none for
    "forward"): volume sqrt(Oh(Oh + cos²phi)) to sqrt(Oh(Oh + 1)); surface
    sqrt(Oh(Oh + 1)) to (Oh + (Oh + 1)cos²phi)/(2 cos phi); forward Oh to
    sqrt(Oh(Oh + 1)). (nan, nan) where the band is empty (a volume wave at
    phi = 0, a surface wave where cos²phi <= Oh/(Oh + 1)).
    """
    _wave(wave)
    return _msw.band(wave, _number("Oh", Oh), _angle(wave, phi))


# A dimensioned value given as a number is in SI units, fields and the
# magnetisation alike in A/m: its text is the number exactly (repr of a float
# round-trips) with its SI unit, so that 800e3 and "800000.0 A/m" (and
# "800 kA/m") are the same double. gamma has no unit in Hz/T of its own:
# its number moves into GHz/T by its decimal exponent, exactly.
_SI_UNITS = {"field": "A/m", "applied": "A/m", "Ms": "A/m", "thickness": "m", "kmin": "rad/m", "kmax": "rad/m",
             "fmin": "Hz", "fmax": "Hz", "exchange": "J/m", "Ku": "J/m^3", "gamma": "GHz/T"}
_DIMENSIONED = ("field", "applied", "Ms", "thickness", "kmin", "kmax", "fmin", "fmax")


def _si_text(name, value):
    """A dimensioned number's text with its SI unit, the same decimal."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a number in SI units or a string with its unit, "
                        f"not {type(value).__name__}")
    number = str(int(value)) if isinstance(value, numbers.Integral) else repr(float(value))
    if not math.isfinite(float(value)):
        raise ValueError(f"--{name}: {number} is not a finite number")
    if name == "gamma":  # Hz/T as GHz/T: the decimal exponent less 9
        mantissa, _, exponent = number.partition("e")
        number = f"{mantissa}e{int(exponent or 0) - 9}"
    return number + _SI_UNITS[name]


def film(wave, *, field=None, Ms=None, thickness, applied=None, g=None, alpha=None, phi=None, mode=None,
         kmin=None, kmax=None, fmin=None, fmax=None, N=200, material=None, exchange=None):
    """msw-film's table: the spin waves of a film in physical units, along
    the dispersion curve of wave "volume", "surface" or "forward".

    Dimensioned values are numbers in SI units (fields and Ms in A/m,
    thickness in m, wave numbers in rad/m, frequencies in Hz), or strings
    with their unit, read by the library's one unit parser ("437.5 Oe" and
    "437.5Oe" alike; a number is its repr with the SI unit, so 139.26e3 and
    "139.26 kA/m" give the same bits): field (the internal field,
    e.g. Oe, mT), or for the forward wave applied (the applied normal field,
    less 4πMs), Ms (the magnetisation, e.g. "1750 G", "139.26 kA/m"),
    thickness (e.g. "10 um" or "10 µm"), and the grid: kmin and kmax in wave
    number, or fmin and fmax in frequency. g, alpha, phi (degrees; surface:
    default 0; volume: 0 < phi <= 90, default 90; forward: none), mode
    (volume from 1, default 1; forward from 0, default 0) and N (points,
    default 200) are numbers (bool is none) or strings as msw-film takes them.
    material names a material (see material()) whose Ms, g, alpha and
    exchange stand for those not given. exchange (the exchange stiffness A,
    in J/m or a string such as "13 pJ/m"; YIG's 3.7 pJ/m when not given)
    weighs only the default kmax of the surface and volume waves, where
    lambda_ex*k^2 reaches h, as msw-film's --exchange.

    Returns a dict of numpy arrays keyed "f (GHz)", "k (rad/um)",
    "wavelength (um)", "vg (km/s)", "decay length (um)" and "lifetime (ns)"
    (pandas.DataFrame(msw.film(...)) makes a table of it); rows without a
    root are left out, as msw-film leaves them out. Raises ValueError with
    msw-film's message (also for an N whose table cannot fit in memory),
    TypeError for arguments of the wrong type. Interruptible with Ctrl-C.
    """
    _wave(wave)
    given = {"field": field, "applied": applied, "Ms": Ms, "thickness": thickness, "g": g, "alpha": alpha,
             "phi": phi, "mode": mode, "kmin": kmin, "kmax": kmax, "fmin": fmin, "fmax": fmax, "N": N,
             "exchange": exchange}
    given = _with_material(material, given, ("Ms", "g", "alpha", "exchange"))
    text, values = {}, {}
    for name, v in given.items():
        if v is None:
            continue
        if isinstance(v, str):
            if not v:
                raise ValueError(f"{'-' if name == 'N' else '--'}{name}: empty value")
            text[name] = _option_text(name, v)
        elif name in _DIMENSIONED or name == "exchange":
            text[name] = _si_text(name, v)
        elif name in ("mode", "N"):
            if isinstance(v, bool):
                raise TypeError(f"{name} must be an integer, not bool")
            try:
                n = operator.index(v)
            except TypeError:
                raise TypeError(f"{name} must be an integer, not {type(v).__name__}") from None
            text[name] = str(n)  # names it in messages; beyond 64 bits it is refused there
            if _INT64_MIN <= n <= _INT64_MAX:
                values[name] = n
        else:
            if isinstance(v, (bool, np.bool_)) or not isinstance(v, numbers.Real):
                raise TypeError(f"{name} must be a number or a string, not {type(v).__name__}")
            text[name] = repr(float(v)) if not isinstance(v, numbers.Integral) else str(int(v))
            values[name] = float(v)
    header, columns = _msw.film(wave, text, values)
    return {name: columns[name] for name in FILM_COLUMNS}


MATERIALS = tuple(name for name, *_ in _msw.materials())


def material(name, *, si=False):
    """A material's constants, as msw-film --material NAME takes them: a dict
    with Ms, exchange (the exchange stiffness A), g and alpha (a typical
    damping; films vary around it), for "yig", "permalloy", "cofeb", "iron"
    or "nickel" (MATERIALS). The values are strings with their units, as the
    options write them; with si=True numbers in SI units instead (Ms in A/m,
    exchange in J/m). film and modes take the name as material=NAME, and any
    value given beside it wins. Raises ValueError for an unknown name.
    """
    for n, label, text, numbers_ in _msw.materials():
        if n == name:
            return dict(numbers_ if si else text)
    raise ValueError(f"{name}: not a material; give {', '.join(MATERIALS)}")


def _with_material(name, given, keys):
    """given with the material's texts where a value is None (not given)."""
    if name is None:
        return given
    m = material(name)
    return {k: (m[k] if v is None and k in m and k in keys else v) for k, v in given.items()}


def parse_command_line(solver, words):
    """Reads a solver's command-line words (without the program name) as the
    program reads them and returns (kw, file): kw, the keyword arguments of
    trace for that run (a, phi, Oh, N, xmin, xmax, and mode for tarnel), and
    file, the -o output file name ("" for standard output).

    Raises ValueError with the program's message for every command line the
    program refuses ("wrong option -zz.", "duplicate -a option.", "missing -N
    argument.", ...); a lone "-h" or "--help", which asks for the usage
    lines, raises ValueError too. words given as one string, not a list of
    words, raise TypeError.
    """
    _solver(solver)
    if isinstance(words, (str, bytes)) or not hasattr(words, "__iter__"):
        raise TypeError(f"words must be a list of command-line words, not {type(words).__name__}")
    words = [str(w) for w in words]
    for i, w in enumerate(words):
        try:
            w.encode("utf-8")
        except UnicodeEncodeError:
            raise ValueError(f"word {i + 1}, {w!r}, holds a lone surrogate, which is no character") from None
    read = _msw.command_line(solver, words)
    if read[0] == "help":
        raise ValueError(f"{words[0]} asks for the usage lines, not a run.")
    if read[0] == "refused":
        raise ValueError(read[1])
    return read[1], read[2]


def _text(name, value, integer=False):
    """A value as msw-film modes reads it: strings as written (with their
    units), numbers exactly (repr of a float round-trips)."""
    if isinstance(value, str):
        if not value:
            raise ValueError(f"{'-' if name == 'N' else '--'}{name}: empty value")
        return _option_text(name, value)
    if name in _SI_UNITS:
        return _si_text(name, value)
    if integer:
        return str(_integer(name, value))
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a number or a string, not {type(value).__name__}")
    if isinstance(value, numbers.Integral):
        return str(int(value))
    return repr(float(value))


MODES_COLUMNS = ("mode", "f (GHz)", "k (rad/um)", "wavelength (um)", "vg (km/s)", "decay length (um)",
                 "lifetime (ns)")


def modes(*, Ms=None, thickness=None, exchange=None, field=None, theta=None, applied=None, field_angle=None, g=None,
          gamma=None, Ku=None, alpha=None, phi=None, modes=None, pinning=None, kmin=None, kmax=None, N=None, material=None,
          fmin=None, fmax=None, threads=None, profiles=False, profile_points=None, order=None, sweep=None, k=None,
          linewidth0=None):
    """msw-film modes' table: the lowest spin-wave modes of a film with
    exchange, at any direction of the magnetisation.

    Dimensioned values are numbers in SI units (Ms and the fields in A/m,
    thickness in m, exchange in J/m, gamma in Hz/T, Ku in J/m^3, kmin and
    kmax in rad/m) or strings with their units, as msw-film modes takes
    them: Ms, thickness, exchange (e.g. "3.7 pJ/m"), field (the internal
    field along M, with theta 90 or 0) or applied (with field_angle, degrees
    from the normal), gamma (e.g. "28 GHz/T") or g, Ku (e.g. "1e5 J/m^3"),
    kmin and kmax; alpha, phi (degrees), modes, pinning ("free" or "pinned")
    and N are numbers or strings. fmin and fmax (Hz, or strings with their
    units), in place of modes, give every mode whose frequency lies in the
    window at each k, numbered from the lowest. material names a material (see
    material()) whose Ms, exchange, g (unless gamma is given) and alpha stand
    for those not given. threads (default 1) computes the rows on that many
    threads, as msw-film modes --threads: the same table to the bit.

    Returns a dict of numpy arrays keyed as MODES_COLUMNS, one entry per mode
    and wave number, sorted by mode then k: "mode" integers from 0, the
    others the library's doubles, which msw-film prints with %.10g;
    decay lengths that cannot be had are NaN, as in the program (which says
    how many on standard error). The work runs with the GIL released and
    stops at Ctrl-C (KeyboardInterrupt) within a fraction of a second, also
    inside a long row. Raises ValueError with msw-film's message, and
    MemoryError, before any work, for a table the machine's memory cannot
    hold. threads=T computes the rows on T threads, the same columns.

    What an experiment reads, as msw-film modes' options of the same names:
    order "character" numbers the modes by their thickness order;
    sweep=(what, from, to) with what "applied", "field", "field-angle" or
    "thickness" (the ends as that option takes them; thickness is then not
    given) sweeps it in N points at the one wave number k (default 0), and
    the columns are the swept value's first, the modes', for a sweep over a
    field "linewidth (mT)" (linewidth0 added), "theta of M (deg)" and
    "internal field (mT)". profiles=True returns (columns, profiles): the
    profiles' columns as msw-film modes --profiles writes them
    (profile_points through the thickness, default 41).
    Profiles, orders and sweeps run on one thread.
    """
    experiment = bool(profiles) or order is not None or sweep is not None or k is not None or \
        linewidth0 is not None or profile_points is not None
    if thickness is None and not (sweep is not None and len(sweep) == 3 and sweep[0] == "thickness"):
        raise TypeError("modes() missing required keyword argument: 'thickness'")
    given = {"Ms": Ms, "thickness": thickness, "exchange": exchange, "field": field, "theta": theta,
             "applied": applied, "field_angle": field_angle, "g": g, "gamma": gamma, "Ku": Ku, "alpha": alpha,
             "phi": phi, "modes": modes, "pinning": pinning, "kmin": kmin, "kmax": kmax, "N": N, "fmin": fmin,
             "fmax": fmax}
    given = _with_material(material, given, ("Ms", "exchange", "alpha") + (("g",) if gamma is None else ()))
    given["threads"] = threads
    text = {name: _option_text(name, str(v)) if name == "pinning"
            else _text(name, v, integer=name in ("modes", "N", "threads"))
            for name, v in given.items() if v is not None}
    if not experiment:
        header, columns, note = _msw.modes(text)
        if note:
            warnings.warn(note, RuntimeWarning, stacklevel=2)
        return {name: columns[name] for name in MODES_COLUMNS}
    if text.pop("threads", "1") != "1":
        raise ValueError("--threads: profiles, orders and sweeps run on one thread")
    if sweep is not None:
        if isinstance(sweep, str) or len(sweep) != 3:
            raise TypeError("sweep must be (what, from, to): what applied, field, field-angle or thickness")
        what, first, last = sweep
        text["sweep"] = _option_text("sweep", str(what))
        # The ends in the unit of what they stand for: fields in A/m, a thickness in m, an angle in degrees.
        unit_of = {"applied": "applied", "field": "field", "thickness": "thickness"}.get(what)
        for name, v in (("from", first), ("to", last)):
            text[name] = _si_text(unit_of, v) if unit_of and not isinstance(v, str) else \
                _text("field_angle" if unit_of is None else unit_of, v)
    for name, v in (("k", k), ("linewidth0", linewidth0)):
        if v is not None:
            text[name] = _si_text({"k": "kmin", "linewidth0": "field"}[name], v) if not isinstance(v, str) \
                else _text(name, v)
    for name, v in (("order", order), ("profile_points", profile_points)):
        if v is not None:
            text[name] = _text(name, v, integer=name == "profile_points")
    header, columns, prof, note = _msw.modes_experiment(text, bool(profiles))
    if note:
        warnings.warn(note, RuntimeWarning, stacklevel=2)
    return (columns, prof) if profiles else columns


def antenna(wave, *, field=None, applied=None, Ms=None, thickness, g=None, alpha=None, phi=None, mode=None,
            antenna, width=None, signal=None, gap=None, ground=None, height=None, distance=None, fmin=None,
            fmax=None, kmin=None, kmax=None, N=None, spectrum=False, material=None):
    """msw-film antenna's table as a dict of numpy arrays: the signal between two antennas (f (GHz), amplitude
    in nH/mm, phase (rad), group delay (ns)), or with spectrum=True the excitation (k (rad/um), excitation).
    Values as msw-film antenna takes them, strings with units or plain numbers; material as for film().
    Raises ValueError with its message."""
    given = _with_material(material, dict(field=field, applied=applied, Ms=Ms, thickness=thickness, g=g,
                                          alpha=alpha, phi=phi, mode=mode, antenna=antenna, width=width,
                                          signal=signal, gap=gap, ground=ground, height=height, distance=distance,
                                          fmin=fmin, fmax=fmax, kmin=kmin, kmax=kmax, N=N), ("Ms", "g", "alpha"))
    text = {name: _text(name, v, integer=name in ("mode", "N")) for name, v in given.items() if v is not None}
    return _msw.antenna(_wave(wave), text, bool(spectrum))[1]
