"""Fitting a film's parameters to its measurements: FMR f(H), linewidths, BLS
dispersions and propagating waves, each model a function of the library.

    import msw.fit as fit
    params = fit.parameters("fmr", Ms=700e3, g=2.0, vary=("Ms", "g"))
    result = fit.fmr({"applied (mT)": H, "f (GHz)": f}, params, field_angle=90)
    print(result.report())
    result.plot("fmr.png")

Models (data columns named with their units, e.g. "applied (mT)"):

fmr          f of the uniform mode (k = 0) against the applied field, at the
             field angle field_angle (degrees from the film normal; 90 in the
             plane, 0 along the normal), M at its equilibrium. Columns
             applied (field), f (frequency). Free: Ms, g, Ku (at k = 0 only
             Ms_eff = Ms - 2Ku/(mu0 Ms) counts: fit Ms with Ku fixed, and Ms is
             Ms_eff).
linewidth    the field-swept FMR line's full width at half maximum against f:
             mu0 dH = 2|Im w| / (d Re w / d(mu0 H)) + linewidth0, w the
             complex frequency of the damped uniform mode at the resonance
             field of f (a single pole's Lorentzian, Re w linear in the
             field across the line; for the uniform mode, in the plane and
             along the normal, 2 alpha (1 + alpha^2) w/gamma exactly, to
             first order 2 alpha w/gamma). Columns f, linewidth (a field:
             dH; a frequency: the frequency-swept width 2|Im w|/2pi +
             linewidth0 df/d(mu0 H)). Free: alpha, linewidth0 (T), and Ms,
             g, Ku.
dispersion   f against k of one or several modes of the modes engine
             (thickness modes included, numbered from the lowest as
             msw.modes numbers them). Columns k (wave number), f, optionally
             mode. Free: A, Ms, g, thickness, Ku, alpha.
propagation  group velocity and/or decay length against f: of a
             magnetostatic wave (wave "surface", "volume" or "forward", as
             msw.film gives them), or of mode `mode` of the modes engine
             (wave "modes", at the real k where the mode has the frequency f;
             the mode must rise with k). Columns f, vg (velocity) and/or
             decay length (length). Free: Ms, g, alpha, thickness (and A,
             Ku with the modes).

Parameters are lmfit Parameters in SI units (bounds, vary and expressions as
lmfit has them): Ms (A/m), g, A (J/m), Ku (J/m^3), alpha, linewidth0 (T, mu0
times the field width), thickness (m); D (J/m^2) is refused until the library
has DMI. Their bounds are kept to the physical range (Ms, A, g, thickness > 0,
0 <= alpha < 1, linewidth0 >= 0); a fit that ends on a bound is refused. The
film's other values are settings, strings with units as msw.modes takes them
(thickness="60nm", field="50mT", ...).

Parameters the data cannot tell apart (a correlation beyond
CORRELATION_LIMIT, or a combination that leaves the fit unchanged) are
refused, at the start values and at the best ones.

An optional column "sigma" (in the measured column's unit) or "sigma (unit)"
gives each point's standard uncertainty: the residuals are weighted by it and
the errors are those of the stated uncertainties. Without it every point has
the same weight and the errors are scaled by the reduced chi-square.

Every refusal raises a FitError subclass whose name says the problem and whose
text is one line: ColumnError, DataError, TooFewPointsError, ParameterError,
ModelError, DegenerateError, ConvergenceError.
"""

import math
import numbers
import re
import warnings

import lmfit
import numpy as np

import msw

__all__ = ["FitError", "ColumnError", "DataError", "TooFewPointsError", "ParameterError", "ModelError",
           "DegenerateError", "ConvergenceError", "MODELS", "PARAMETERS", "parameters", "fit", "fmr",
           "linewidth", "dispersion", "propagation", "read_table", "FitResult", "CORRELATION_LIMIT"]

MU0 = 1.25663706212e-6  # the library's mu0 (CODATA 2018)

# The unit of each parameter inside the minimiser, near its usual size.
SCALE = _SCALE = {"Ms": 1e5, "g": 1.0, "A": 1e-12, "Ku": 1e5, "alpha": 1e-3, "linewidth0": 1e-4, "D": 1e-4,
          "thickness": 1e-9}

# Correlations beyond this mean that the data fix a combination of two
# parameters, not each: their errors are then inflated more than 20-fold.
CORRELATION_LIMIT = 0.999


class FitError(ValueError):
    """A fit that cannot be made or did not succeed; one line of text."""


class ColumnError(FitError):
    """A column the model does not read, or a unit it does not know."""


class DataError(FitError):
    """A value that is no finite number."""


class TooFewPointsError(FitError):
    """Fewer points than free parameters."""


class ParameterError(FitError):
    """An unknown parameter, a value outside its physical range, one given twice."""


class ModelError(FitError):
    """The library cannot evaluate the model at some parameters."""


class DegenerateError(FitError):
    """Parameters the data cannot tell apart."""


class ConvergenceError(FitError):
    """The minimiser did not converge."""


# Units of the data columns: factor to SI (fields to mu0*H in T).
_UNITS = {
    "field": {"T": 1.0, "mT": 1e-3, "uT": 1e-6, "µT": 1e-6, "Oe": 1e-4, "kOe": 0.1, "A/m": MU0, "kA/m": MU0 * 1e3},
    "frequency": {"Hz": 1.0, "kHz": 1e3, "MHz": 1e6, "GHz": 1e9},
    "wave number": {"rad/m": 1.0, "rad/cm": 1e2, "rad/mm": 1e3, "rad/um": 1e6, "rad/µm": 1e6, "rad/nm": 1e9},
    "velocity": {"m/s": 1.0, "km/s": 1e3},
    "length": {"m": 1.0, "cm": 1e-2, "mm": 1e-3, "um": 1e-6, "µm": 1e-6, "nm": 1e-9},
}

# name: (unit, physical minimum, its bound is open, physical maximum, default)
PARAMETERS = {
    "Ms": ("A/m", 0.0, True, math.inf, None),
    "g": ("", 0.0, True, math.inf, 2.0),
    "A": ("J/m", 0.0, True, math.inf, None),
    "Ku": ("J/m^3", -math.inf, False, math.inf, 0.0),
    "alpha": ("", 0.0, False, 1.0, 0.0),
    "linewidth0": ("T", 0.0, False, math.inf, 0.0),
    "D": ("J/m^2", -math.inf, False, math.inf, 0.0),
    "thickness": ("m", 0.0, True, math.inf, None),
}


class _Model:
    def __init__(self, name, x, ys, free, extra=(), settings=()):
        self.name, self.x, self.ys, self.free = name, x, ys, free
        self.extra, self.settings = extra, settings


# The film's quantities that may be given as settings (text with units, as
# msw.modes takes them) when they are not parameters.
_FILM_TEXT = ("Ms", "thickness", "exchange", "Ku", "g", "gamma", "alpha")

# x: (column, kind); ys: measured (column, kind...) of which at least one.
MODELS = {
    "fmr": _Model("fmr", ("applied", "field"), (("f", ("frequency",)),), ("Ms", "g", "Ku", "alpha"),
                  settings=("field_angle", "pinning") + _FILM_TEXT),
    "linewidth": _Model("linewidth", ("f", "frequency"), (("linewidth", ("field", "frequency")),),
                        ("alpha", "linewidth0", "Ms", "g", "Ku"),
                        settings=("field_angle", "pinning") + _FILM_TEXT),
    "dispersion": _Model("dispersion", ("k", "wave number"), (("f", ("frequency",)),),
                         ("A", "Ms", "g", "thickness", "Ku", "alpha"), extra=("mode",),
                         settings=("field", "theta", "applied", "field_angle", "phi", "pinning") + _FILM_TEXT),
    "propagation": _Model("propagation", ("f", "frequency"), (("vg", ("velocity",)), ("decay length", ("length",))),
                          ("Ms", "g", "alpha", "thickness", "A", "Ku"),
                          settings=("wave", "mode", "field", "theta", "applied", "field_angle", "phi", "pinning")
                          + _FILM_TEXT),
}

# What msw.film takes beside the grid.
_MAGNETOSTATIC = ("wave", "field", "applied", "phi", "mode", "Ms", "thickness", "g", "alpha")

_HEADER = re.compile(r"^\s*(.*?)\s*\(\s*([^()]*?)\s*\)\s*$")


def _model(name):
    if name not in MODELS:
        raise FitError(f"unknown model {name!r}: fmr, linewidth, dispersion or propagation")
    return MODELS[name]


def _columns_of(data):
    """The data's columns as a dict of name -> sequence."""
    if hasattr(data, "columns") and hasattr(data, "__getitem__"):  # a DataFrame
        return {str(c): np.asarray(data[c]) for c in data.columns}
    if isinstance(data, np.ndarray) and data.dtype.names:
        return {n: data[n] for n in data.dtype.names}
    if hasattr(data, "keys"):
        return {str(k): np.asarray(data[k]) for k in data.keys()}
    raise FitError(f"data must be a pandas DataFrame, a dict of arrays or a structured array, "
                   f"not {type(data).__name__}")


def _numbers(column, values):
    v = np.asarray(values)
    if v.ndim != 1:
        raise DataError(f"column {column!r}: not one value a row")
    out = np.empty(len(v))
    for i, x in enumerate(v):
        try:
            if isinstance(x, (bool, np.bool_)):
                raise ValueError
            out[i] = float(x)
        except (TypeError, ValueError):
            raise DataError(f"column {column!r}, row {i + 1}: {str(x)!r} is not a number") from None
        if not math.isfinite(out[i]):
            raise DataError(f"column {column!r}, row {i + 1}: {out[i]} is not a finite number")
    return out


class _Data:
    """The data of one model in SI units: x, the measured quantities stacked
    in y (measured names them, n points each), their uncertainties sigma
    (or None), the mode numbers (or None), and each column's (unit, factor)."""

    def __init__(self, m, data):
        kinds = dict([(m.x[0], (m.x[1],))] + list(m.ys))
        read, sigmas, extra = {}, {}, {}
        for header, values in _columns_of(data).items():
            hit = _HEADER.match(header)
            name, unit = (hit.group(1), hit.group(2)) if hit else (header.strip(), None)
            if name in m.extra:
                if unit is not None:
                    raise ColumnError(f"column {header!r}: {name} takes no unit")
                extra[name] = (header, values)
            elif name == "sigma" or name.startswith("sigma "):
                sigmas[name[6:].strip() or None] = (header, unit, values)
            elif name not in kinds:
                raise ColumnError(f"unknown column {header!r}: the {m.name} model reads " + self._expected(m))
            elif unit is None:
                raise ColumnError(f"column {header!r}: no unit; give it in parentheses, as {name!r} (unit)")
            elif name in read:
                raise ColumnError(f"column {name!r} given twice")
            else:
                read[name] = (header, unit, self._factor(header, unit, kinds[name]), values)
        xname = m.x[0]
        if xname not in read:
            raise ColumnError(f"no column {xname!r}: the {m.name} model reads " + self._expected(m))
        self.measured = [name for name, _ in m.ys if name in read]
        if not self.measured:
            raise ColumnError(f"no measured column: the {m.name} model reads " + self._expected(m))
        self.unit = {name: (unit, factor) for name, (_, unit, factor, _) in read.items()}
        self.n = n = len(read[xname][3])
        for header, values in [(h, v) for h, _, _, v in read.values()] + [(h, v) for h, _, v in sigmas.values()] \
                + list(extra.values()):
            if len(values) != n:
                raise DataError(f"column {header!r} has {len(values)} rows, {read[xname][0]!r} {n}")
        header, _, factor, values = read[xname]
        self.x = _numbers(header, values) * factor
        ys, ss = [], []
        for name in self.measured:
            header, _, factor, values = read[name]
            ys.append(_numbers(header, values) * factor)
            # A lone measured column's sigma may go unnamed.
            key = name if name in sigmas or len(self.measured) > 1 else None
            if key in sigmas:
                h, unit, values = sigmas.pop(key)
                s = _numbers(h, values) * (factor if unit is None else self._factor(h, unit, kinds[name]))
                if np.any(s <= 0):
                    raise DataError(f"column {h!r}, row {int(np.argmax(s <= 0)) + 1}: an uncertainty must be positive")
                ss.append(s)
        if sigmas:
            h = next(iter(sigmas.values()))[0]
            raise ColumnError(f"unknown column {h!r}: no measured column of that name")
        if len(ys) > 1 and not ss:
            raise ColumnError("several measured quantities are weighed together only with their uncertainties: "
                              "give each a column 'sigma NAME (unit)'")
        if 0 < len(ss) < len(ys):
            raise ColumnError("each measured column needs its sigma")
        self.y = np.concatenate(ys)
        self.sigma = np.concatenate(ss) if ss else None
        self.mode = None
        if "mode" in extra:
            header, values = extra["mode"]
            mode = _numbers(header, values)
            if np.any(mode < 0) or np.any(mode != np.round(mode)):
                raise DataError(f"column {header!r}: mode numbers are integers from 0")
            self.mode = mode.astype(int)

    @staticmethod
    def _expected(m):
        kinds = [m.x] + [(name, k[0]) for name, k in m.ys]
        return ", ".join([f"{name} ({kind} unit)" for name, kind in kinds] + list(m.extra) + ["sigma"])

    @staticmethod
    def _factor(header, unit, kinds):
        for kind in kinds:
            if unit in _UNITS[kind]:
                return _UNITS[kind][unit]
        known = ", ".join(u for kind in kinds for u in _UNITS[kind])
        raise ColumnError(f"column {header!r}: unknown unit {unit!r}; {' or '.join(kinds)}: {known}")


def read_table(path):
    """A TSV or CSV file with a header line of named columns (lines starting
    with '#' before it are skipped) as a dict of column -> array of strings."""
    with open(path, encoding="utf-8") as f:
        lines = [(i, line.rstrip("\r\n")) for i, line in enumerate(f, start=1)]
    body = [(i, line) for i, line in lines if line.strip() and not line.lstrip().startswith("#")]
    if not body:
        raise DataError(f"{path}: no header line")
    sep = "\t" if "\t" in body[0][1] else ","
    header = [h.strip() for h in body[0][1].split(sep)]
    if len(set(header)) != len(header):
        raise ColumnError(f"{path}: a column name given twice")
    columns = {h: [] for h in header}
    for i, line in body[1:]:
        cells = [c.strip() for c in line.split(sep)]
        if len(cells) != len(header):
            raise DataError(f"{path}: line {i} has {len(cells)} fields, the header {len(header)}")
        for h, c in zip(header, cells):
            columns[h].append(c)
    return {h: np.array(v, dtype=object) for h, v in columns.items()}


# --- Parameters ---------------------------------------------------------------

def _range_text(name):
    _, lo, open_, hi, _ = PARAMETERS[name]
    if hi < math.inf:
        return f"{lo:g} <= {name} < {hi:g}"
    if lo > -math.inf:
        return f"{name} {'>' if open_ else '>='} {lo:g}"
    return f"{name} finite"


def _physical(name, p):
    """Refuses a value outside the physical range and keeps the bounds in it
    (an open bound a hair inside)."""
    _, lo, open_, hi, _ = PARAMETERS[name]
    v = p.value
    if not (v is not None and math.isfinite(v) and (v > lo if open_ else v >= lo) and v < hi):
        raise ParameterError(f"{name} = {v!r} is outside its physical range {_range_text(name)}")
    lo_b = float(np.nextafter(lo, math.inf)) if open_ else lo
    hi_b = float(np.nextafter(hi, -math.inf)) if hi < math.inf else hi
    p.set(min=max(-math.inf if p.min is None else p.min, lo_b), max=min(math.inf if p.max is None else p.max, hi_b))
    if not p.min <= v <= p.max:
        raise ParameterError(f"{name} = {v:g} is outside its bounds [{p.min:g}, {p.max:g}]")
    if p.vary and v in (p.min, p.max):
        # On a bound the minimiser's transformed variable has no gradient.
        raise ParameterError(f"{name} = {v:g} starts on its bound: start it inside")


def parameters(model, vary=(), bounds=None, **values):
    """lmfit Parameters of a model: each name of values (SI units) fixed at
    its value, those in vary free from it, within bounds {name: (lo, hi)}
    when given. A free parameter without a value
    starts at its default (g 2, Ku 0, alpha 0.01, linewidth0 1e-4 T); Ms, A and
    thickness have none. Bounds are the physical range."""
    m = _model(model)
    if isinstance(vary, str):
        vary = tuple(v for v in vary.split(",") if v)
    params = lmfit.Parameters()
    for name in vary:
        _known(m, name, free=True)
    for name in values:
        _known(m, name, free=False)
    for name in list(values) + [v for v in vary if v not in values]:
        if name in values:
            v = values[name]
        else:
            v = {"alpha": 0.01, "linewidth0": 1e-4}.get(name, PARAMETERS[name][4])
            if v is None:
                raise ParameterError(f"{name} is free without a start value ({PARAMETERS[name][0]})")
        if isinstance(v, (bool, np.bool_)) or not isinstance(v, numbers.Real):
            raise ParameterError(f"{name} = {v!r} is not a number")
        lo, hi = (bounds or {}).get(name, (-math.inf, math.inf))
        if not lo <= v <= hi:
            raise ParameterError(f"{name} = {v:g} is outside its bounds [{lo:g}, {hi:g}]")
        params.add(name, value=float(v), vary=name in vary, min=lo, max=hi)
    for name in bounds or {}:
        if name not in vary:
            raise ParameterError(f"bounds for {name}, which is not free")
    return params


def _known(m, name, free):
    if name == "D":
        raise ParameterError("D: the library has no Dzyaloshinskii-Moriya interaction yet")
    if name not in PARAMETERS:
        raise ParameterError(f"unknown parameter {name!r}: " + ", ".join(n for n in PARAMETERS if n != "D"))
    if free and name not in m.free:
        raise ParameterError(f"the {m.name} model cannot fit {name}: it fits " + ", ".join(m.free))


# --- The models, functions of the library --------------------------------------

def _si(name, v):
    unit = {"Ms": "A/m", "A": "J/m", "Ku": "J/m^3", "thickness": "m"}.get(name, "")
    return repr(float(v)) + unit


_FILM = {"Ms": "Ms", "g": "g", "A": "exchange", "Ku": "Ku", "alpha": "alpha", "thickness": "thickness"}


def _film(values, settings):
    kw = dict(settings)
    for name, v in values.items():
        if name in _FILM:
            kw[_FILM[name]] = _si(name, v)
    return kw


def _modes(**kw):
    try:
        return msw.modes(**kw)
    except ValueError as e:
        raise ModelError(str(e)) from None


def _call(fn, *a, **kw):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)  # NaN decay lengths: not read here
        return fn(*a, **kw)


def _uniform(film, applied):
    """The damped uniform mode at k = 0 for each applied field mu0*H (T):
    (f in Hz, |Im w| in 1/s)."""
    f, im = np.empty(len(applied)), np.empty(len(applied))
    for i, h in enumerate(applied):
        r = _call(_modes, **film, applied=repr(float(h)) + "T", modes=1, kmin="0rad/m", kmax="1rad/m", N=2)
        f[i] = r["f (GHz)"][0] * 1e9
        tau = r["lifetime (ns)"][0] * 1e-9
        im[i] = 0.0 if math.isinf(tau) else 1.0 / tau
    return f, im


def _fmr_film(values, settings):
    kw = _film(values, settings)
    kw.setdefault("field_angle", 90)
    # At k = 0 with free surface spins the uniform mode depends on neither.
    kw.setdefault("thickness", "100nm")
    kw.setdefault("exchange", "10pJ/m")
    return kw


def _fmr(values, settings, x, mode, cache):
    return _uniform(_fmr_film(values, settings), x)[0]


def _resonance(film, f, start):
    """The applied field mu0*H (T) at which the uniform mode's Re f equals f,
    by Newton's method on the library's f(H); with df/d(mu0 H) and |Im w|
    there."""
    h = start
    for _ in range(60):
        # Central differences over 1e-3 of the field: the ten digits of f
        # leave 1e-7 of noise in the slope, the curvature 1e-6 of bias.
        step = h * 1e-3
        (f0, f1), (im0, im1) = _uniform(film, [h - step, h + step])
        slope = (f1 - f0) / (2 * step)
        if not slope > 0:
            raise ModelError(f"no resonance near {f / 1e9:g} GHz: f does not rise with the field there")
        dh = (f - (f0 + f1) / 2) / slope
        # The library's f carries ten digits: 1e-9 of the field is as close as it tells.
        if abs(dh) < 1e-9 * h:
            return h + dh, slope, (im0 + im1) / 2
        h = h + dh if h + dh > 0 else h / 2
    raise ModelError(f"the resonance field of {f / 1e9:g} GHz was not found")


def _linewidth_parts(values, settings, f, cache):
    """Per frequency: the field-swept width 2|Im w|/(d Re w/d(mu0 H)) (T),
    the frequency-swept width 2|Im w|/2pi (Hz) and df/d(mu0 H) (Hz/T)."""
    film = _fmr_film(values, settings)
    starts = cache.get("resonance")
    if starts is None or len(starts) != len(f):
        # Kittel's field of the start values, in the plane or along the normal.
        gamma = values.get("g", 2.0) * 13.996244936e9
        ms = MU0 * values.get("Ms", 800e3)
        if float(film["field_angle"]) < 45:
            starts = np.asarray(f) / gamma + ms
        else:
            starts = -ms / 2 + np.sqrt(ms ** 2 / 4 + (np.asarray(f) / gamma) ** 2)
    dh, df, slope = np.empty(len(f)), np.empty(len(f)), np.empty(len(f))
    res = np.empty(len(f))
    for i, fi in enumerate(f):
        res[i], slope[i], im = _resonance(film, fi, starts[i])
        df[i] = 2 * im / (2 * math.pi)
        dh[i] = df[i] / slope[i]
    cache["resonance"] = res
    return dh, df, slope


def _linewidth(values, settings, x, mode, cache, field_swept=True):
    dh, df, slope = _linewidth_parts(values, settings, x, cache)
    w0 = values.get("linewidth0", 0.0)
    return dh + w0 if field_swept else df + w0 * slope


def _grid_calls(x):
    """The library's grids that hold the distinct values of x: (values, first,
    last, N), one uniform grid when they form one, else pairs; a lone last
    value gets a neighbour of its own, not read."""
    u = np.unique(x)
    if len(u) >= 3:
        d = np.diff(u)
        if np.allclose(d, d[0], rtol=1e-9, atol=0):
            return [(u, u[0], u[-1], len(u))]
    calls = [(u[i:i + 2], u[i], u[i + 1], 2) for i in range(0, len(u) - 1, 2)]
    if len(u) % 2:
        calls.append((u[-1:], u[-1], u[-1] * (1 + 1e-9) + 1e-9, 2))
    return calls


def _dispersion(values, settings, x, mode, cache):
    kw = _film(values, settings)
    mode = np.zeros(len(x), int) if mode is None else mode
    kw["modes"] = int(mode.max()) + 1
    table = {}
    for ks, k0, k1, N in _grid_calls(x):
        r = _call(_modes, **kw, kmin=repr(float(k0)) + "rad/m", kmax=repr(float(k1)) + "rad/m", N=N)
        # Rows sorted by mode, then k.
        fs = r["f (GHz)"].reshape(-1, N) * 1e9
        got = r["k (rad/um)"][:len(ks)] * 1e6
        if len(fs) != kw["modes"] or not np.allclose(got, ks, rtol=1e-8, atol=1e-3):
            raise ModelError(f"the library's rows are not the {kw['modes']} modes at the wave numbers asked for")
        for j, k in enumerate(ks):
            table[k] = fs[:, j]
    return np.array([table[k][m] for k, m in zip(x, mode)])


def _propagation(values, settings, x, mode, cache, measured=("vg",)):
    kw = dict(settings)
    wave = kw.pop("wave", "surface")
    if wave == "modes":
        return _propagation_modes(values, kw, x, cache, measured)
    for name, v in values.items():
        if name in ("Ms", "thickness"):
            kw[name] = _si(name, v)
        elif name in ("g", "alpha"):
            kw[name] = float(v)
    rows = {}
    for _, f0, f1, N in _grid_calls(x):
        try:
            r = _call(msw.film, wave, **kw, fmin=repr(float(f0)) + "Hz", fmax=repr(float(f1)) + "Hz", N=N)
        except ValueError as e:
            raise ModelError(str(e)) from None
        # Rows without a root are left out: each is found by its frequency.
        for f, vg, L in zip(r["f (GHz)"] * 1e9, r["vg (km/s)"] * 1e3, r["decay length (um)"] * 1e-6):
            rows[f] = (vg, L)
    keys = np.array(sorted(rows))
    out = []
    for q in measured:
        col = np.empty(len(x))
        for i, f in enumerate(x):
            j = int(np.argmin(np.abs(keys - f))) if len(keys) else -1
            if j < 0 or abs(keys[j] - f) > 1e-8 * f:
                raise ModelError(f"no {wave} wave at {f / 1e9:g} GHz: the frequency is outside its band")
            col[i] = rows[keys[j]][0 if q == "vg" else 1]
        out.append(col)
    return np.concatenate(out)


def _modes_row(kw, n, k):
    r = _call(_modes, **kw, modes=n + 1, kmin=repr(float(k)) + "rad/m", kmax=repr(float(k) * (1 + 1e-9) + 1e-3) + "rad/m",
              N=2)
    i = 2 * n
    return r["f (GHz)"][i] * 1e9, r["vg (km/s)"][i] * 1e3, r["decay length (um)"][i] * 1e-6


def _propagation_modes(values, settings, x, cache, measured):
    """vg and decay length of mode `mode` of the modes engine at the real
    wave number where its frequency is each f (Newton's method on f(k),
    whose slope is vg/2pi)."""
    kw = _film(values, settings)
    n = int(kw.pop("mode", 0))
    kmax = 200e6
    starts = cache.get("k")
    if starts is None or len(starts) != len(x):
        grid = _call(_modes, **kw, modes=n + 1, kmin="0rad/m", kmax=repr(kmax) + "rad/m", N=400)
        kg, fg = grid["k (rad/um)"][400 * n:] * 1e6, grid["f (GHz)"][400 * n:] * 1e9
        top = np.searchsorted(fg >= x.max(), True)
        if top == len(fg) or x.min() < fg[0]:
            raise ModelError(f"mode {n} does not span {x.min() / 1e9:g} to {x.max() / 1e9:g} GHz "
                             f"between k = 0 and {kmax / 1e6:g} rad/um")
        if not np.all(np.diff(fg[:top + 1]) > 0):
            raise ModelError(f"mode {n} does not rise with k up to {x.max() / 1e9:g} GHz")
        starts = np.interp(x, fg[:top + 1], kg[:top + 1])
    ks, vg, L = np.empty(len(x)), np.empty(len(x)), np.empty(len(x))
    for i, f in enumerate(x):
        k = starts[i]
        for _ in range(50):
            fk, v, l = _modes_row(kw, n, k)
            if not v > 0:
                raise ModelError(f"mode {n} has no forward group velocity at {k / 1e6:g} rad/um")
            dk = 2 * math.pi * (f - fk) / v
            k = max(k + dk, 0.0)
            # The library's f carries ten digits.
            if abs(f - fk) <= 1e-9 * f:
                break
        else:
            raise ModelError(f"mode {n} does not reach {f / 1e9:g} GHz")
        ks[i], vg[i], L[i] = k, v, l
    cache["k"] = ks
    out = {"vg": vg, "decay length": L}
    return np.concatenate([out[q] for q in measured])


# --- The fit --------------------------------------------------------------------

class FitResult:
    """A converged fit: params (lmfit Parameters with the best values, their
    standard errors and correlations), chisqr, redchi, aic, bic, ndata,
    nvarys, nfree, residual ((data - model)/sigma, or data - model without
    sigma, SI units), best (the model at the data's points, SI), lmfit (the
    lmfit MinimizerResult of the run, its parameters in units of SCALE). report() is the text report, plot() the picture,
    model(x) the model at other points."""

    def __init__(self, model, data, settings, params, out, best, evaluate):
        self.name, self.data, self.settings = model.name, data, settings
        self.lmfit = out
        self.params = params
        self.chisqr, self.redchi, self.aic, self.bic = out.chisqr, out.redchi, out.aic, out.bic
        self.ndata, self.nvarys, self.nfree = out.ndata, out.nvarys, out.nfree
        self.residual = out.residual
        self.best = best
        self._evaluate = evaluate

    def values(self):
        return {n: p.value for n, p in self.params.items()}

    def model(self, x, mode=None):
        """The best model at the points x (SI units of the x column)."""
        return self._evaluate(self.values(), np.asarray(x, float), mode, {})

    def as_dict(self):
        return {"params": {n: {"value": p.value, "stderr": p.stderr if p.vary else 0.0}
                           for n, p in self.params.items()},
                "chisqr": self.chisqr, "redchi": self.redchi, "aic": self.aic, "bic": self.bic,
                "ndata": self.ndata, "nvarys": self.nvarys}

    def report(self):
        lines = [f"model {self.name}: {self.ndata} points, {self.nvarys} free parameters, "
                 f"{'weights from sigma' if self.data.sigma is not None else 'equal weights, errors scaled by redchi'}"]
        if self.settings:
            lines.append("  settings: " + ", ".join(f"{k} = {v}" for k, v in self.settings.items()))
        for n, p in self.params.items():
            unit = PARAMETERS[n][0]
            unit = f" {unit}" if unit else ""
            if p.vary:
                rel = f" ({abs(p.stderr / p.value) * 100:.2g} %)" if p.value else ""
                lines.append(f"  {n:<10} = {p.value:.8g} +/- {p.stderr:.2g}{unit}{rel}")
            else:
                lines.append(f"  {n:<10} = {p.value:.8g}{unit} (fixed)")
        free = [n for n, p in self.params.items() if p.vary]
        pairs = [(a, b, self.params[a].correl[b]) for i, a in enumerate(free) for b in free[i + 1:]
                 if self.params[a].correl]
        if pairs:
            lines.append("correlations:")
            lines += [f"  C({a}, {b}) = {c:+.4f}" for a, b, c in pairs]
        lines.append(f"chi-square = {self.chisqr:.6g}, reduced chi-square = {self.redchi:.6g}, "
                     f"AIC = {self.aic:.6g}, BIC = {self.bic:.6g}")
        return "\n".join(lines)

    def plot(self, path=None):
        """Data with error bars and the fitted curve, the residuals below,
        a pair of panels for each measured quantity; written to path when
        given (PNG, SVG or PDF by its name). Returns the matplotlib Figure."""
        import matplotlib
        if path is not None:
            matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        m, d = MODELS[self.name], self.data
        xname, (xunit, xfactor) = m.x[0], d.unit[m.x[0]]
        nq = len(d.measured)
        fig, axes = plt.subplots(2 * nq, 1, sharex=True, figsize=(7, 3 + 3 * nq),
                                 gridspec_kw={"height_ratios": [3, 1] * nq})
        modes = [None] if d.mode is None else sorted(set(d.mode))
        for qi, q in enumerate(d.measured):
            ax, axr = axes[2 * qi], axes[2 * qi + 1]
            unit, factor = d.unit[q]
            rows = slice(qi * d.n, (qi + 1) * d.n)
            y, best = d.y[rows] / factor, self.best[rows] / factor
            s = None if d.sigma is None else d.sigma[rows] / factor
            for mo in modes:
                sel = np.ones(d.n, bool) if mo is None else d.mode == mo
                points = ax.errorbar(d.x[sel] / xfactor, y[sel], yerr=None if s is None else s[sel], fmt="o", ms=3,
                                     label="data" if mo is None else f"mode {mo}")
                colour = points[0].get_color()
                dense = np.linspace(d.x[sel].min(), d.x[sel].max(), 200)
                try:
                    curve = self._evaluate(self.values(), dense, None if mo is None else np.full(200, mo), {},
                                           quantity=q) / factor
                    ax.plot(dense / xfactor, curve, "-", color=colour)
                except FitError:
                    # Between the points the model may not exist (a band's edge): the fit at the points.
                    ax.plot(d.x[sel] / xfactor, best[sel], "-", color=colour)
                axr.plot(d.x[sel] / xfactor, (y - best)[sel], "o", ms=3, color=colour)
            ax.set_ylabel(f"{q} ({unit})")
            if mo is not None:
                ax.legend()
            axr.axhline(0, color="0.5", lw=0.8)
            axr.set_ylabel(f"data − fit ({unit})")
        axes[0].set_title(", ".join(f"{n} = {p.value:.5g} ± {p.stderr:.2g} {PARAMETERS[n][0]}".rstrip()
                                    for n, p in self.params.items() if p.vary))
        axes[-1].set_xlabel(f"{xname} ({xunit})")
        fig.tight_layout()
        if path is not None:
            fig.savefig(path)
            plt.close(fig)
        return fig


_EVALUATE = {"fmr": _fmr, "linewidth": _linewidth, "dispersion": _dispersion, "propagation": _propagation}


def fit(model, data, params, max_nfev=None, **settings):
    """Fits model ("fmr", "linewidth", "dispersion", "propagation") to data
    (a DataFrame, a dict of arrays or a structured array, columns named with
    units) from the lmfit Parameters params (see parameters()); settings are
    the film's fixed options as msw.modes (or, for propagation, msw.film)
    takes them, strings with units: field_angle, thickness, exchange, phi,
    pinning, field, theta, applied; propagation: wave, field or applied, phi,
    mode. Returns a FitResult; raises a FitError subclass (see the module)."""
    m = _model(model)
    for name in settings:
        if name not in m.settings:
            raise ParameterError(f"the {m.name} model takes no setting {name!r}: " + ", ".join(m.settings))
    if not isinstance(params, lmfit.Parameters):
        raise ParameterError(f"params must be lmfit Parameters, not {type(params).__name__}")
    params = params.copy()
    for name, p in params.items():
        _known(m, name, free=p.vary)
        if name in settings or _FILM.get(name) in settings:
            raise ParameterError(f"{name} is given twice: as a parameter and as the setting {_FILM.get(name, name)}")
        _physical(name, p)
    d = _Data(m, data)
    free = [n for n, p in params.items() if p.vary]
    if not free:
        raise ParameterError("no free parameter: name at least one to vary")
    npts = len(d.y)
    if npts <= len(free):
        raise TooFewPointsError(f"{npts} points cannot fix {len(free)} free parameters: "
                                f"a fit needs more points than free parameters")
    needed = {"fmr": ("Ms",), "linewidth": ("Ms",), "dispersion": ("Ms", "A", "thickness"),
              "propagation": ("Ms", "thickness")}[m.name]
    for name in needed:
        if name not in params and _FILM.get(name, name) not in settings:
            raise ParameterError(f"{name} is neither fitted nor given")
    if m.name == "propagation" and settings.get("wave", "surface") != "modes":
        for name in settings:
            if name not in _MAGNETOSTATIC:
                raise ParameterError(f"the magnetostatic {settings.get('wave', 'surface')} wave takes no "
                                     f"setting {name!r}: " + ", ".join(_MAGNETOSTATIC))
        for name in free:
            if name in ("A", "Ku"):
                raise ParameterError(f"the magnetostatic waves cannot fit {name}: the modes engine (wave modes) does")
    field_swept = m.name != "linewidth" or d.unit["linewidth"][0] in _UNITS["field"]

    def evaluate(values, x, mode, cache, quantity=None):
        if m.name == "linewidth":
            return _linewidth(values, settings, x, mode, cache, field_swept)
        if m.name == "propagation":
            return _propagation(values, settings, x, mode, cache, (quantity,) if quantity else d.measured)
        return _EVALUATE[m.name](values, settings, x, mode, cache)

    cache = {}
    scale = d.sigma if d.sigma is not None else 1.0
    inner = _scaled(params)

    def residual(p):
        values = {n: v * _SCALE[n] for n, v in p.valuesdict().items()}
        try:
            y = evaluate(values, d.x, d.mode, cache)
        except ModelError as e:
            raise ModelError(f"the model cannot be evaluated at {_state(values, free)}: {e}") from None
        if not np.all(np.isfinite(y)):
            raise ModelError(f"the model gives no finite value at {_state(values, free)}")
        return (d.y - y) / scale

    def jacobian(p):
        # Forward differences: the library's values carry ten digits, and a
        # linewidth's slope 1e-7 of noise, so a step of 1e-4 of the value or
        # of its scale keeps the derivatives clear of them.
        r0 = residual(p)
        cols = []
        for n in free:
            q = p[n]
            h = 1e-4 * max(abs(q.value), 1.0)
            if q.value + h > q.max:
                h = -h
            v = q.value
            q.value = v + h
            cols.append((residual(p) - r0) / h)
            q.value = v
        return np.array(cols)

    # Parameters the data cannot tell apart wander along their valley: a
    # combination they leave unchanged is refused at the start; correlations
    # at the best values, or at the start where the fit fails on its way.
    J0 = jacobian(inner).T
    _check_determined(J0, free, correlations=False)
    mini = lmfit.Minimizer(residual, inner, scale_covar=d.sigma is None, nan_policy="raise",
                           max_nfev=max_nfev or 200 * (len(free) + 1))
    try:
        out = mini.minimize(method="leastsq", Dfun=jacobian, col_deriv=1)
        _check_converged(out, free, mini.max_nfev)
    except FitError:
        _check_determined(J0, free)
        raise
    _check_determined(jacobian(out.params).T, free)
    if not out.errorbars:
        raise DegenerateError("the fit found no standard errors: the data do not determine "
                              + ", ".join(free))
    for n, p in params.items():
        q = out.params[n]
        if not p.expr:
            p.value = q.value * _SCALE[n]
        p.stderr = None if q.stderr is None else q.stderr * _SCALE[n]
        p.correl = dict(q.correl) if q.correl else None
    best = evaluate(params.valuesdict(), d.x, d.mode, cache)
    return FitResult(m, d, settings, params, out, best, evaluate)


def _scaled(params):
    """The parameters in units of their scale (A in pJ/m, Ms in 100 kA/m,
    ...), expressions rewritten to match: lmfit's bound transforms keep
    about sixteen digits of 1, so a value far below it would lose its own."""
    names = "|".join(map(re.escape, params))

    def rewrite(expr):
        return re.sub(rf"\b({names})\b", lambda m: f"({m.group(1)} * {_SCALE[m.group(1)]!r})", expr)

    out = lmfit.Parameters()
    for n, p in params.items():
        if not p.expr:
            sc = _SCALE[n]
            out.add(n, value=p.value / sc, vary=p.vary, min=p.min / sc, max=p.max / sc)
    for n, p in params.items():
        if p.expr:
            out.add(n, expr=f"({rewrite(p.expr)}) / {_SCALE[n]!r}")
    return out


def _check_converged(out, free, max_nfev):
    if out.aborted:
        raise ConvergenceError(f"the fit did not converge within {max_nfev} evaluations of the model")
    if not out.success or out.ier not in (1, 2, 3, 4):
        raise ConvergenceError(f"the fit did not converge: {out.message.strip().splitlines()[0]}")
    for n in free:
        q = out.params[n]
        for bound in (q.min, q.max):
            if math.isfinite(bound) and abs(q.value - bound) <= 1e-6 * max(abs(bound), 1.0):
                # A minimum held by a bound is no minimum of the data's, and
                # its error means nothing.
                raise ConvergenceError(f"the fit ended on the bound {n} = {bound * _SCALE[n]:g}: the data ask "
                                       f"for a value beyond it")


def _state(values, free):
    return ", ".join(f"{n} = {values[n]:.6g}" for n in free)


def _check_determined(J, free, correlations=True):
    """Refuses parameters that the Jacobian J (rows: points; columns: free)
    cannot tell apart: a combination that leaves the residuals unchanged,
    or (with correlations) a correlation beyond CORRELATION_LIMIT."""
    norms = np.linalg.norm(J, axis=0)
    for n, c in zip(free, norms):
        if not c > 0:
            raise DegenerateError(f"the data do not depend on {n}: fix it")
    Jn = J / norms
    _, s, vt = np.linalg.svd(Jn, full_matrices=False)
    if s[-1] < 1e-7 * s[0]:
        v = vt[-1]
        names = [n for n, c in zip(free, v) if abs(c) > 0.1 * np.abs(v).max()]
        raise DegenerateError(f"the data cannot tell {' and '.join(names)} apart: fix all but one of them")
    if not correlations:
        return
    cov = (vt.T / s ** 2) @ vt
    sd = np.sqrt(np.diag(cov))
    corr = cov / np.outer(sd, sd)
    for i, a in enumerate(free):
        for j in range(i + 1, len(free)):
            if abs(corr[i, j]) > CORRELATION_LIMIT:
                raise DegenerateError(f"the data cannot tell {a} and {free[j]} apart "
                                      f"(correlation {corr[i, j]:+.5f}): fix one of them")


def fmr(data, params, **settings):
    """fit("fmr", ...): f of the uniform mode against the applied field."""
    return fit("fmr", data, params, **settings)


def linewidth(data, params, **settings):
    """fit("linewidth", ...): the FMR linewidth against f."""
    return fit("linewidth", data, params, **settings)


def dispersion(data, params, **settings):
    """fit("dispersion", ...): f against k of the modes engine's modes."""
    return fit("dispersion", data, params, **settings)


def propagation(data, params, **settings):
    """fit("propagation", ...): vg and decay length against f."""
    return fit("propagation", data, params, **settings)
