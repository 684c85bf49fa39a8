# Fits of msw.fit against data made from closed forms and from the modes
# engine with Gaussian noise of known sigma: the truth within 3 standard
# errors, errors that match the spread of repeated fits, and the refusals.
import math

import lmfit
import numpy as np
import pytest

import msw
import msw.fit as fit

MU0 = 1.25663706212e-6
MUB_H = 13.996244936e9  # muB/h in Hz/T (CODATA), as msw-film
PY = dict(Ms=800e3, g=2.1, A=13e-12, thickness=60e-9)  # permalloy


def gamma(g):
    """gamma/2pi in Hz/T."""
    return g * MUB_H


def kittel_in_plane(H, Ms, g):
    return gamma(g) * np.sqrt(H * (H + MU0 * Ms))


def kittel_normal(H, Ms, g):
    return gamma(g) * (H - MU0 * Ms)


def linewidth_uniform(f, alpha, dh0, g):
    # The damped uniform mode solves (1 + a^2) w^2 - i a w (w1 + w2) - w1 w2 = 0
    # (w1 = w2 = w_H along the normal, w1 = w_H, w2 = w_H + w_M in the plane):
    # Im w = a (w1 + w2)/(2(1 + a^2)), d Re w/d w_H = (w1 + w2)/(2(1 + a^2)^2 Re w),
    # so mu0 dH = 2 Im w/(d Re w/d(mu0 H)) = 2 a (1 + a^2) Re w/gamma in both.
    return 2 * alpha * (1 + alpha ** 2) * f / gamma(g) + dh0


def within(result, truth, n=3.0):
    for name, v in truth.items():
        p = result.params[name]
        assert p.stderr > 0, name
        assert abs(p.value - v) < n * p.stderr, f"{name} = {p.value} +/- {p.stderr}, truth {v}"


def noisy(y, sigma, seed):
    return y + np.random.default_rng(seed).normal(0.0, sigma, np.shape(y))


# Each case: model, data (SI) from the closed form, the measured column's
# unit factor, settings, the truth, the start values.
def fmr_case(angle, H, form, sigma, seed):
    f = form(H, PY["Ms"], PY["g"])
    data = {"applied (mT)": H * 1e3, "f (GHz)": noisy(f, sigma, seed) / 1e9, "sigma (MHz)": np.full(len(H), sigma / 1e6)}
    return ("fmr", data, {"field_angle": angle}, {"Ms": PY["Ms"], "g": PY["g"]}, {"Ms": 6e5, "g": 2.0})


def linewidth_case(seed):
    f = np.linspace(4e9, 30e9, 25)
    truth = {"alpha": 0.008, "linewidth0": 0.4e-3}
    lw = linewidth_uniform(f, truth["alpha"], truth["linewidth0"], PY["g"])
    data = {"f (GHz)": f / 1e9, "linewidth (mT)": noisy(lw, 0.05e-3, seed) * 1e3, "sigma": np.full(25, 0.05)}
    return ("linewidth", data, {"Ms": "800kA/m", "g": "2.1"}, truth, {"alpha": 0.02, "linewidth0": 1e-3})


def engine(kmax=25, N=50, modes=2, **film):
    r = msw.modes(Ms="800kA/m", thickness="60nm", exchange="13pJ/m", field="50mT", g=2.1, modes=modes,
                  kmin="0rad/um", kmax=f"{kmax}rad/um", N=N, **film)
    return r


def dispersion_case(seed, sigma=10e6):
    r = engine()
    n = len(r["f (GHz)"])
    data = {"k (rad/um)": r["k (rad/um)"], "f (GHz)": noisy(r["f (GHz)"] * 1e9, sigma, seed) / 1e9,
            "mode": r["mode"].astype(int), "sigma (MHz)": np.full(n, sigma / 1e6)}
    return ("dispersion", data, {"field": "50mT", "g": "2.1", "thickness": "60nm"},
            {"A": PY["A"], "Ms": PY["Ms"]}, {"A": 8e-12, "Ms": 7e5})


def thickness_case(seed):
    # The thickness modes fix A/d^2, the surface wave Ms d: all three together.
    model, data, settings, truth, start = dispersion_case(seed)
    del settings["thickness"]
    return (model, data, settings, {**truth, "thickness": PY["thickness"]}, {**start, "thickness": 50e-9})


CASES = {
    "Kittel in the plane": lambda: fmr_case(90, np.linspace(0.01, 0.6, 40), kittel_in_plane, 20e6, 1),
    "Kittel along the normal": lambda: fmr_case(0, np.linspace(1.2, 2.5, 40), kittel_normal, 20e6, 2),
    "linewidth in the plane": lambda: linewidth_case(3),
    "modes engine, two modes": lambda: dispersion_case(4),
    "modes engine, A, Ms and thickness": lambda: thickness_case(5),
}


@pytest.mark.parametrize("case", CASES)
def test_fitted_values_within_three_errors_of_the_truth(case):
    model, data, settings, truth, start = CASES[case]()
    result = fit.fit(model, data, fit.parameters(model, vary=tuple(truth), **start), **settings)
    within(result, truth)
    # With the stated sigma the reduced chi-square is near 1.
    assert 0.5 < result.redchi < 1.7


def test_pandas_frame_and_plain_units_give_the_same_fit():
    pd = pytest.importorskip("pandas")
    model, data, settings, truth, start = CASES["Kittel in the plane"]()
    a = fit.fit(model, data, fit.parameters(model, vary=tuple(truth), **start), **settings)
    frame = pd.DataFrame({"applied (T)": data["applied (mT)"] / 1e3, "f (MHz)": data["f (GHz)"] * 1e3,
                          "sigma": data["sigma (MHz)"]})
    b = fit.fit(model, frame, fit.parameters(model, vary=tuple(truth), **start), **settings)
    for name in truth:
        assert b.params[name].value == pytest.approx(a.params[name].value, rel=1e-7)
        assert b.params[name].stderr == pytest.approx(a.params[name].stderr, rel=1e-4)


@pytest.mark.parametrize("weighted", [True, False], ids=["sigma given", "errors from the scatter"])
def test_standard_errors_match_the_spread_of_200_repetitions(weighted):
    # The library's in-plane FMR model, refitted to 200 noisy copies; without
    # sigma the errors come from the reduced chi-square.
    H = np.linspace(0.02, 0.5, 20)
    f = kittel_in_plane(H, PY["Ms"], PY["g"])
    sigma = 20e6
    rng = np.random.default_rng(7)
    values, errors = {"Ms": [], "g": []}, {"Ms": [], "g": []}
    for _ in range(200):
        data = {"applied (T)": H, "f (Hz)": f + rng.normal(0, sigma, len(H))}
        if weighted:
            data["sigma"] = np.full(len(H), sigma)
        r = fit.fmr(data, fit.parameters("fmr", Ms=7e5, g=2.0, vary="Ms,g"))
        for n in values:
            values[n].append(r.params[n].value)
            errors[n].append(r.params[n].stderr)
    for n in values:
        spread = np.std(values[n], ddof=1)
        assert np.mean(errors[n]) == pytest.approx(spread, rel=0.3), n
        # Unbiased: the mean of the fits within 3 of its own errors of the truth.
        assert abs(np.mean(values[n]) - PY[n]) < 3 * spread / math.sqrt(200), n


def test_sigma_weighs_the_points():
    # One point off by 1 GHz: stated as uncertain, it leaves the fit at the
    # truth; with equal weights it pulls the fit away.
    H = np.linspace(0.02, 0.5, 30)
    f = noisy(kittel_in_plane(H, PY["Ms"], PY["g"]), 5e6, 13)
    f[10] += 1e9
    sigma = np.full(30, 5e6)
    sigma[10] = 1e10
    start = fit.parameters("fmr", Ms=7e5, g=2.0, vary="Ms,g")
    weighted = fit.fmr({"applied (T)": H, "f (Hz)": f, "sigma": sigma}, start)
    within(weighted, {"Ms": PY["Ms"], "g": PY["g"]})
    equal = fit.fmr({"applied (T)": H, "f (Hz)": f}, start)
    assert abs(equal.params["Ms"].value - PY["Ms"]) > 3 * weighted.params["Ms"].stderr


def kalinikos_slavin(k, A, Ms, g, d, H):
    """The thin-film lowest mode, in the plane, k normal to M."""
    wM, wH = gamma(g) * MU0 * Ms, gamma(g) * H
    lam = 2 * A / (MU0 * Ms ** 2)
    kd = np.maximum(k * d, 1e-300)
    P = 1 - (1 - np.exp(-kd)) / kd
    wex = wH + wM * lam * k ** 2
    F = P + 1 - P + wM * P * (1 - P) / wex
    return np.sqrt(wex * (wex + wM * F))


def test_bls_exchange_fit_beats_the_lowest_mode_formula():
    model, data, settings, truth, start = dispersion_case(11)
    result = fit.dispersion(data, fit.parameters(model, vary="A,Ms", **start), **settings)
    engine_error = result.params["A"].value / PY["A"] - 1
    assert abs(engine_error) < 0.01
    within(result, truth)

    # The formula fitted to the same data's lowest mode. It has no thickness
    # mode to repel the surface wave, so it bends the curve with a negative
    # A (at A >= 0 it ends on A = 0): left free to show how far it is off.
    low = data["mode"] == 0
    k, f = data["k (rad/um)"][low] * 1e6, data["f (GHz)"][low] * 1e9
    p = lmfit.Parameters()
    p.add("A", value=8)  # pJ/m
    p.add("Ms", value=700, min=1)  # kA/m
    out = lmfit.minimize(lambda p: (kalinikos_slavin(k, p["A"].value * 1e-12, p["Ms"].value * 1e3, PY["g"],
                                                     PY["thickness"], 0.05) - f) / 10e6, p)
    assert out.success and out.errorbars
    formula_error = out.params["A"].value * 1e-12 / PY["A"] - 1
    print(f"A: modes engine {engine_error:+.2%}, lowest-mode formula {formula_error:+.2%}")
    assert abs(formula_error) > 0.01
    assert abs(formula_error) > 10 * abs(engine_error)
    assert out.params["A"].value < 0


def test_dispersion_at_scattered_wave_numbers_is_the_engines():
    # Points off any uniform grid are fetched in pairs; each must be the
    # engine's value at its own k.
    k = np.array([0.3, 2.0, 2.5, 7.7, 13.0])
    model = fit._dispersion({"A": PY["A"], "Ms": PY["Ms"], "g": PY["g"], "thickness": PY["thickness"]},
                            {"field": "50mT"}, k * 1e6, np.array([0, 1, 0, 1, 0]), {})
    for ki, m, f in zip(k, [0, 1, 0, 1, 0], model):
        r = msw.modes(Ms="800kA/m", thickness="60nm", exchange="13pJ/m", field="50mT", g=2.1, modes=2,
                      kmin=f"{ki}rad/um", kmax=f"{ki + 1}rad/um", N=2)
        assert f == pytest.approx(r["f (GHz)"][m * 2] * 1e9, rel=1e-9)


@pytest.mark.parametrize("angle", [90, 0])
def test_linewidth_of_the_uniform_mode(angle):
    f = np.array([5e9, 12e9, 30e9])
    for alpha in (1e-3, 1e-2):
        values = {"Ms": PY["Ms"], "g": PY["g"], "alpha": alpha, "linewidth0": 0.0}
        lw = fit._linewidth(values, {"field_angle": angle}, f, None, {})
        np.testing.assert_allclose(lw, linewidth_uniform(f, alpha, 0.0, PY["g"]), rtol=1e-6)
        if alpha == 1e-3:
            # The first-order form.
            np.testing.assert_allclose(lw, 2 * alpha * f / gamma(PY["g"]), rtol=1e-3)
        # The inhomogeneous width adds as it is.
        lw0 = fit._linewidth({**values, "linewidth0": 0.7e-3}, {"field_angle": angle}, f, None, {})
        np.testing.assert_allclose(lw0, lw + 0.7e-3, rtol=1e-12)
    # Swept in frequency along the normal, Re w = w_H/(1 + a^2): df = 2 a f,
    # and the inhomogeneous width adds as linewidth0 gamma/(1 + a^2).
    if angle == 0:
        a = 1e-2
        df = fit._linewidth({"Ms": PY["Ms"], "g": PY["g"], "alpha": a, "linewidth0": 0.5e-3}, {"field_angle": 0},
                            f, None, {}, field_swept=False)
        np.testing.assert_allclose(df, 2 * a * f + 0.5e-3 * gamma(PY["g"]) / (1 + a * a), rtol=1e-6)


def test_propagation_fit_recovers_the_damping_and_magnetisation():
    # The YIG surface wave of msw-film: vg and decay length, each with its sigma.
    film = dict(field="437.5Oe", thickness="10um")
    r = msw.film("surface", Ms="1750G", g=2, alpha=1e-4, fmin="2.8GHz", fmax="3.6GHz", N=30, **film)
    rng = np.random.default_rng(5)
    vg, L = r["vg (km/s)"], r["decay length (um)"]
    data = {"f (GHz)": r["f (GHz)"], "vg (km/s)": vg * (1 + 0.01 * rng.normal(size=30)),
            "decay length (um)": L * (1 + 0.01 * rng.normal(size=30)),
            "sigma vg (km/s)": 0.01 * vg, "sigma decay length (um)": 0.01 * L}
    Ms = 1750e-4 / (4 * math.pi * 1e-7) * 1e-0  # 4piMs = 1750 G: Ms = 0.175 T / mu0
    result = fit.propagation(data, fit.parameters("propagation", Ms=1.42e5, alpha=2e-4, g=2, vary="Ms,alpha"),
                             wave="surface", **film)
    within(result, {"Ms": 0.175 / MU0, "alpha": 1e-4})
    assert Ms == pytest.approx(0.175 / MU0, rel=1e-6)


def test_result_report_plot_and_dict(tmp_path):
    model, data, settings, truth, start = CASES["modes engine, two modes"]()
    r = fit.fit(model, data, fit.parameters(model, vary="A,Ms", **start), **settings)
    text = r.report()
    assert "A          = " in text and "C(A, Ms)" in text and "reduced chi-square" in text
    d = r.as_dict()
    assert d["params"]["A"]["value"] == r.params["A"].value and d["redchi"] == r.redchi
    assert r.aic < r.bic and r.nfree == r.ndata - 2
    np.testing.assert_allclose(r.residual, (data["f (GHz)"] * 1e9 - r.best) / 10e6)
    r.plot(tmp_path / "fit.png")
    assert (tmp_path / "fit.png").read_bytes()[:4] == b"\x89PNG"


def small_fmr(**extra):
    H = np.linspace(0.05, 0.5, 12)
    data = {"applied (mT)": H * 1e3, "f (GHz)": noisy(kittel_in_plane(H, PY["Ms"], PY["g"]), 10e6, 9) / 1e9}
    data.update(extra)
    return data


def bad(column, row, value):
    data = small_fmr()
    v = data[column].astype(object)
    v[row] = value
    data[column] = v
    return data


# One row a refusal: the data, the parameters, the settings, the exception, its text.
REFUSALS = {
    "fewer points than free parameters": (
        lambda: {"applied (mT)": [100.0, 200.0], "f (GHz)": [10.0, 14.0]}, dict(Ms=7e5, g=2.0, vary="Ms,g"), {},
        fit.TooFewPointsError, "2 points cannot fix 2 free parameters: a fit needs more points than free parameters"),
    "NaN": (lambda: bad("f (GHz)", 3, float("nan")), dict(Ms=7e5, vary="Ms"), {},
            fit.DataError, "column 'f (GHz)', row 4: nan is not a finite number"),
    "not a number": (lambda: bad("applied (mT)", 0, "12,5"), dict(Ms=7e5, vary="Ms"), {},
                     fit.DataError, "column 'applied (mT)', row 1: '12,5' is not a number"),
    "unknown column": (lambda: small_fmr(**{"temperature (K)": np.ones(12)}), dict(Ms=7e5, vary="Ms"), {},
                       fit.ColumnError, "unknown column 'temperature (K)': the fmr model reads applied (field unit), "
                                        "f (frequency unit), sigma"),
    "unknown unit": (lambda: {"applied (mV)": np.ones(12), "f (GHz)": np.ones(12)}, dict(Ms=7e5, vary="Ms"), {},
                     fit.ColumnError, "column 'applied (mV)': unknown unit 'mV'; field: T, mT, uT, µT, Oe, kOe, A/m, kA/m"),
    "no unit": (lambda: {"applied": np.ones(12), "f (GHz)": np.ones(12)}, dict(Ms=7e5, vary="Ms"), {},
                fit.ColumnError, "column 'applied': no unit; give it in parentheses, as 'applied' (unit)"),
    "Ms and Ku cannot be told apart": (small_fmr, dict(Ms=7e5, Ku=1e4, vary="Ms,Ku"), {},
                                       fit.DegenerateError,
                                       "the data cannot tell Ms and Ku apart (correlation +1.00000): fix one of them"),
    "not converged": (small_fmr, dict(Ms=3e5, g=1.5, vary="Ms,g"), {"max_nfev": 2},
                      fit.ConvergenceError, "the fit did not converge within 2 evaluations of the model"),
    "ended on a bound": (small_fmr, dict(Ms=8e5, g=2.02, vary="Ms,g", bounds={"g": (2.0, 2.05)}), {},
                         fit.ConvergenceError, "the fit ended on the bound g = 2.05: the data ask for a value beyond it"),
    "Ms not positive": (small_fmr, dict(Ms=-1.0, vary="Ms"), {}, fit.ParameterError,
                        "Ms = -1.0 is outside its physical range Ms > 0"),
    "alpha not below 1": (small_fmr, dict(Ms=8e5, alpha=1.0, vary="Ms"), {}, fit.ParameterError,
                          "alpha = 1.0 is outside its physical range 0 <= alpha < 1"),
    "start on a bound": (lambda: {"f (GHz)": [5.0, 10.0, 20.0], "linewidth (mT)": [1.0, 2.0, 4.0]},
                         dict(Ms=8e5, alpha=0.01, linewidth0=0.0, vary="alpha,linewidth0"), {"model": "linewidth"},
                         fit.ParameterError, "linewidth0 = 0 starts on its bound: start it inside"),
    "DMI": (small_fmr, dict(Ms=8e5, D=1e-3, vary="Ms"), {}, fit.ParameterError,
            "D: the library has no Dzyaloshinskii-Moriya interaction yet"),
    "below saturation along the normal": (small_fmr, dict(Ms=8e5, vary="Ms"), {"field_angle": 0},
                                          fit.ModelError, "the model cannot be evaluated at Ms = 800000: "),
}


@pytest.mark.parametrize("case", REFUSALS)
def test_refusals_raise_the_error_that_names_the_problem(case):
    data, values, settings, error, text = REFUSALS[case]
    settings = dict(settings)
    model = settings.pop("model", "fmr")
    with pytest.raises(error) as e:
        fit.fit(model, data(), fit.parameters(model, **values), **settings)
    assert str(e.value).startswith(text)
    assert "\n" not in str(e.value)
    assert isinstance(e.value, fit.FitError) and isinstance(e.value, ValueError)


def test_propagation_fit_with_the_modes_engine():
    # A 20 nm permalloy film's surface mode: vg and decay length of the
    # engine's rows, 1 % noise each, refitted for Ms and alpha.
    film = dict(thickness="20nm", exchange="13pJ/m", field="30mT", g="2.1")
    r = msw.modes(Ms="800kA/m", alpha=0.008, modes=1, kmin="2rad/um", kmax="20rad/um", N=15, **film)
    rng = np.random.default_rng(6)
    vg, L = r["vg (km/s)"], r["decay length (um)"]
    data = {"f (GHz)": r["f (GHz)"], "vg (km/s)": vg * (1 + 0.01 * rng.normal(size=15)),
            "decay length (um)": L * (1 + 0.01 * rng.normal(size=15)),
            "sigma vg (km/s)": 0.01 * vg, "sigma decay length (um)": 0.01 * L}
    result = fit.propagation(data, fit.parameters("propagation", Ms=7e5, alpha=0.01, vary="Ms,alpha"),
                             wave="modes", mode=0, **film)
    within(result, {"Ms": PY["Ms"], "alpha": 0.008})


def test_an_lmfit_expression_ties_one_parameter_to_others():
    # Ku = 0.01 g Ms (J/m^3): Kittel in the plane with Ms_eff = Ms - 2Ku/(mu0 Ms).
    H = np.linspace(0.02, 0.5, 30)
    Ku = 0.01 * PY["g"] * PY["Ms"]
    f = kittel_in_plane(H, PY["Ms"] - 2 * Ku / (MU0 * PY["Ms"]), PY["g"])
    data = {"applied (T)": H, "f (GHz)": noisy(f, 10e6, 12) / 1e9, "sigma (MHz)": np.full(30, 10.0)}
    p = fit.parameters("fmr", Ms=7e5, g=2.0, vary="Ms,g")
    p.add("Ku", expr="0.01 * g * Ms")
    r = fit.fmr(data, p)
    within(r, {"Ms": PY["Ms"], "g": PY["g"]})
    assert r.params["Ku"].value == pytest.approx(0.01 * r.params["g"].value * r.params["Ms"].value, rel=1e-12)
