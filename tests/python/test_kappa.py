# msw.kappa against the closed forms of the damped relation at a real
# frequency, and the worked values of the theory.
import numpy as np
import pytest

import msw


def surface_closed_form(W, h, a):
    # phi = 0: kd(W) = -(1/2)·Log[(1 + 2h + 2i·a·W)² − 4W²], principal logarithm.
    return -0.5 * np.log((1 + 2 * h + 2j * a * W) ** 2 - 4 * W**2)


def volume_closed_form(W, h, a, n):
    # kd = s·((n − 1)·pi + 2·atan s), s = sqrt(−mu), Re s > 0, damped mu.
    H = h + 1j * a * W
    mu = 1 + H / (H**2 - W**2)
    s = np.sqrt(-mu)
    return s * ((n - 1) * np.pi + 2 * np.arctan(s))


@pytest.mark.parametrize("h", [0.05, 0.25, 1.0, 4.0])
@pytest.mark.parametrize("a", [0.0, 1e-4, 0.01, 0.1])
def test_surface_wave_at_zero_degrees_follows_the_closed_form(h, a):
    W = np.linspace(np.sqrt(h * (h + 1)), h + 0.5, 60)[1:-1]
    np.testing.assert_allclose(msw.kappa("surface", W, Oh=h, a=a), surface_closed_form(W, h, a), rtol=1e-10)


@pytest.mark.parametrize("h", [0.05, 0.25, 4 / 7, 2.0])
@pytest.mark.parametrize("a", [0.0, 1e-5, 0.01])
@pytest.mark.parametrize("mode", [1, 2, 3])
def test_volume_wave_follows_the_closed_form(h, a, mode):
    W = np.linspace(h, np.sqrt(h * (h + 1)), 60)[1:-1]
    np.testing.assert_allclose(msw.kappa("volume", W, Oh=h, a=a, mode=mode), volume_closed_form(W, h, a, mode),
                               rtol=1e-10)


@pytest.mark.parametrize("wave,W,mode,expected", [
    # h = 0.25, a = 0.01
    ("surface", 0.65, None, 0.288849834 - 0.0347757567j),
    ("surface", 0.74, None, 1.30086735 - 0.321018366j),
    ("volume", 0.45, 1, 1.28491782 + 0.0838309492j),
    ("volume", 0.5, 1, 0.604111518 + 0.0736249736j),
])
def test_worked_values(wave, W, mode, expected):
    k = msw.kappa(wave, W, Oh=0.25, a=0.01, mode=mode)
    assert isinstance(k, complex)
    assert k.real == pytest.approx(expected.real, rel=5e-9)
    assert k.imag == pytest.approx(expected.imag, rel=5e-9)


def test_lossless_surface_wave_at_an_angle():
    # h = 4/7, phi = 30: the curve passes W(kd) = 0.961792, 1.006081, 1.010350
    # at kd = 0.1, 1, 3 (frequencies to six digits, so kd lies between the
    # values half a unit of the last digit on either side).
    for kd, W in [(0.1, 0.961792), (1.0, 1.006081), (3.0, 1.010350)]:
        lo, hi = msw.kappa("surface", [W - 5e-7, W + 5e-7], Oh=4 / 7, phi=30).real
        assert lo < kd < hi


def test_lossless_volume_wave_worked_values():
    # h = 4/7, mode 1: W(kd = 1) = 0.8287764, W(3) = 0.7067448 (seven digits);
    # kd falls as W rises.
    for kd, W in [(1.0, 0.8287764), (3.0, 0.7067448)]:
        hi, lo = msw.kappa("volume", [W - 5e-8, W + 5e-8], Oh=4 / 7).real
        assert lo < kd < hi


def test_shapes():
    W = np.linspace(0.6, 0.7, 12).reshape(3, 4)
    k = msw.kappa("surface", W, Oh=0.25, a=0.01)
    assert k.shape == (3, 4) and k.dtype == np.complex128
    assert k[1, 2] == msw.kappa("surface", W[1, 2], Oh=0.25, a=0.01)
    assert msw.kappa("surface", [0.65], Oh=0.25).shape == (1,)
    assert msw.kappa("surface", [], Oh=0.25).shape == (0,)
    assert msw.kappa("volume", np.float32(0.45), Oh=0.25) == msw.kappa("volume", 0.44999998807907104, Oh=0.25)


@pytest.mark.parametrize("args,kw,error,text", [
    (("bulk", 0.5), dict(Oh=0.25), ValueError, "bulk: not a wave; give volume, surface or forward"),
    ((None, 0.5), dict(Oh=0.25), TypeError, "wave must be a string"),
    ((3, 0.5), dict(Oh=0.25), TypeError, "wave must be a string"),
    (("volume", -0.5), dict(Oh=0.25), ValueError, "W is not a frequency >= 0"),
    (("surface", [0.6, -1e-300]), dict(Oh=0.25), ValueError, "W is not a frequency >= 0"),
    (("forward", float("nan")), dict(Oh=0.25), ValueError, "W is not a frequency >= 0"),
    (("surface", 0.6), dict(Oh=0), ValueError, "Oh is not positive: the film is not saturated along M"),
    (("forward", 0.3), dict(Oh=0.25, phi=30), ValueError, "the forward volume wave is isotropic"),
    (("forward", 0.3), dict(Oh=0.25, mode=-1), ValueError, "mode: -1 is below 0"),
    (("surface", 0.6), dict(Oh=True), TypeError, "Oh must be a real number, not bool"),
    (("surface", 0.6), dict(Oh=0.25, a=False), TypeError, "a must be a real number, not bool"),
    (("volume", 0.5), dict(Oh=0.25, phi=True), TypeError, "phi must be a real number, not bool"),
    (("volume", 0.5), dict(Oh=0.25, mode=True), TypeError, "mode must be an integer, not bool"),
    (("surface", [True]), dict(Oh=0.25), TypeError, "W must be real numbers"),
    (("surface", 0.5), dict(Oh=0.25, mode=2), ValueError, "mode: only the volume wave has mode numbers"),
    (("volume", 0.5), dict(Oh=0.25, mode=0), ValueError, r"mode: 0 is below 1"),
    (("volume", 0.5), dict(Oh=0.25, mode=1.0), TypeError, "mode must be an integer"),
    (("surface", 0.5), dict(Oh=-1), ValueError, r"Oh: -1.0 is negative"),
    (("surface", 0.5), dict(Oh=0.25, a=1), ValueError, r"a: 1.0 is not in \[0, 1\)"),
    (("surface", 0.5), dict(Oh=0.25, a=-0.1), ValueError, r"a: -0.1 is not in \[0, 1\)"),
    (("surface", "0.5"), dict(Oh=0.25), TypeError, "W must be real numbers"),
    (("surface", [0.5j]), dict(Oh=0.25), TypeError, "W must be real numbers"),
    (("surface", 0.5), dict(Oh="0.25"), TypeError, "Oh must be a real number"),
    (("surface", 0.5), dict(), TypeError, "Oh"),
])
def test_bad_input(args, kw, error, text):
    with pytest.raises(error, match=text):
        msw.kappa(*args, **kw)


def oblique_closed_form(W, h, a, phi, n):
    # Volume wave at phi from the in-plane normal to M: r = sqrt(−(cos² + sin²/mu)),
    # kd = [n·pi + atan((1 + nu·c)/(mu·r)) + atan((1 − nu·c)/(mu·r))]/r.
    c, s = np.cos(np.radians(phi)), np.sin(np.radians(phi))
    H = h + 1j * a * W
    D = H**2 - W**2
    mu, nu = 1 + H / D, W / D
    r = np.sqrt(-(c**2 + s**2 / mu))
    return (n * np.pi + np.arctan((1 + nu * c) / (mu * r)) + np.arctan((1 - nu * c) / (mu * r))) / r


def forward_closed_form(W, h, a, n):
    H = h + 1j * a * W
    s = np.sqrt(-(1 + H / (H**2 - W**2)))
    return (2 * np.arctan(1 / s) + n * np.pi) / s


@pytest.mark.parametrize("phi", [20, 45, 60, 80])
@pytest.mark.parametrize("a", [0.0, 1e-4, 0.01])
@pytest.mark.parametrize("mode", [1, 2])
def test_volume_wave_at_an_angle_follows_the_closed_form(phi, a, mode):
    lo, hi = msw.band("volume", Oh=0.25, phi=phi)
    W = np.linspace(lo, hi, 50)[1:-1]
    np.testing.assert_allclose(msw.kappa("volume", W, Oh=0.25, a=a, phi=phi, mode=mode),
                               oblique_closed_form(W, 0.25, a, phi, mode), rtol=1e-10)


@pytest.mark.parametrize("a", [0.0, 1e-4, 0.01])
@pytest.mark.parametrize("mode", [0, 1])
def test_forward_volume_wave_follows_the_closed_form(a, mode):
    W = np.linspace(0.25, np.sqrt(0.3125), 50)[1:-1]
    np.testing.assert_allclose(msw.kappa("forward", W, Oh=0.25, a=a, mode=mode),
                               forward_closed_form(W, 0.25, a, mode), rtol=1e-10)


@pytest.mark.parametrize("wave,W,a,phi,mode,expected", [
    # h = 0.25, to nine digits
    ("volume", 0.45, 0.0, 80, 1, 1.46045921),
    ("volume", 0.45, 0.01, 80, 1, 1.4595755 + 0.0917521143j),
    ("volume", 0.45, 0.01, 60, 1, 3.04838776 + 0.17462116j),
    ("volume", 0.55, 0.01, 60, 1, 0.586661906 + 0.192442458j),
    ("volume", 0.45, 0.0, 60, 2, 6.79583528),
    ("forward", 0.3, 0.01, None, 0, 0.237485806 - 0.0171077929j),
    ("forward", 0.4, 0.01, None, 0, 1.07710167 - 0.0555785629j),
    ("forward", 0.4, 0.0, None, 1, 3.59061874),
])
def test_new_waves_worked_values(wave, W, a, phi, mode, expected):
    k = msw.kappa(wave, W, Oh=0.25, a=a, phi=phi, mode=mode)
    assert k.real == pytest.approx(expected.real, rel=5e-9)
    assert k.imag == pytest.approx(expected.imag, rel=5e-9, abs=1e-300)


@pytest.mark.parametrize("wave,W,kw", [
    # Outside the band, and where the wave does not exist: NaN.
    ("volume", [0.2, 0.6], dict(Oh=0.25)),
    ("volume", [0.3], dict(Oh=0.25, phi=60)),  # below sqrt(h(h + cos²60)) = 0.354
    ("volume", [0.4], dict(Oh=0.25, phi=0)),  # no volume wave across M
    ("surface", [0.6], dict(Oh=0.25, phi=70)),  # cos²70 < h/(h + 1): no surface wave
    ("surface", [0.5, 0.76], dict(Oh=0.25, a=0.01)),
    ("forward", [0.2, 0.56], dict(Oh=0.25)),
])
def test_nan_outside_the_band(wave, W, kw):
    k = msw.kappa(wave, W, **kw)
    assert np.isnan(k.real).all() and np.isnan(k.imag).all()


def test_inside_the_band_a_value():
    k = msw.kappa("volume", [0.2, 0.4, 0.6], Oh=0.25)
    assert np.isnan(k[0]) and np.isnan(k[2]) and k[1].real > 0 and k[1].imag == 0


@pytest.mark.parametrize("wave,kw,expected", [
    ("volume", dict(Oh=0.25), (0.25, np.sqrt(0.3125))),
    ("volume", dict(Oh=0.25, phi=60), (np.sqrt(0.25 * 0.5), np.sqrt(0.3125))),
    ("surface", dict(Oh=0.25), (np.sqrt(0.3125), 0.75)),
    ("surface", dict(Oh=4 / 7, phi=30), (np.sqrt(4 / 7 * 11 / 7), (4 / 7 + 11 / 7 * 0.75) / (2 * np.sqrt(0.75)))),
    ("forward", dict(Oh=0.25), (0.25, np.sqrt(0.3125))),
])
def test_band(wave, kw, expected):
    assert msw.band(wave, **kw) == pytest.approx(expected, rel=1e-15)


@pytest.mark.parametrize("wave,kw", [("volume", dict(Oh=0.25, phi=0)), ("surface", dict(Oh=0.25, phi=70))])
def test_empty_band(wave, kw):
    assert all(np.isnan(msw.band(wave, **kw)))


@pytest.mark.parametrize("args,kw,error,text", [
    (("forward",), dict(Oh=0.25, phi=0), ValueError, "isotropic"),
    (("surface",), dict(Oh=0), ValueError, "Oh is not positive: the film is not saturated along M"),
    (("surface",), dict(Oh=True), TypeError, "Oh must be a real number, not bool"),
    ((None,), dict(Oh=0.25), TypeError, "wave must be a string"),
])
def test_band_refusals(args, kw, error, text):
    with pytest.raises(error, match=text):
        msw.band(*args, **kw)
