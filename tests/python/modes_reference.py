# A second solver of a film's thickness modes, written apart from the
# library: Galerkin in Legendre polynomials (P_(j+2) - P_j for pinned spins,
# which vanish at the faces; P_j for free ones, whose boundary condition is
# natural), the dipolar kernel e^(-k|z - z'|) integrated by Gauss rules split
# at the kink, and the damped LLG as a generalised eigenproblem.
#
# With M along e3 at theta from the normal z, e1 = cos(theta)·c - sin(theta)·z
# (c along M's projection in the plane), e2 in the plane, k at phi from e2,
# m = m1·e1 + m2·e2 and e^(i·k·r - i·omega·t), the linearised LLG is
#   K·m = W·i·(J + alpha)·m,  J·(m1, m2) = (-m2, m1),  W = omega/omega_M,
# K = h + l·(k² - d²/dz²) - kappa_u·zz + G, h = H_int/Ms, l = 2A/(mu0·Ms²),
# kappa_u = 2Ku/(mu0·Ms²), and G the film's own field, h_d = -G·m: from
# div(h + m) = 0, curl h = 0,
#   h_k = -(k/2)∫ e^(-k|z-z'|)·(m_k + i·sign(z - z')·m_z) dz'
#   h_z = -m_z + (k/2)∫ e^(-k|z-z'|)·(m_z - i·sign(z - z')·m_k) dz'.
import numpy as np
import scipy.linalg
from numpy.polynomial import legendre

MU0 = 1.25663706212e-6


def _gauss(n, a, b):
    t, w = legendre.leggauss(n)
    return a + (b - a) * (t + 1) / 2, w * (b - a) / 2


def _basis(pinned, n, zeta):
    """The n functions and their zeta-derivatives at zeta in [0, 1], t = 2·zeta - 1."""
    t = 2 * np.asarray(zeta) - 1
    V = legendre.legvander(t, n + 1)
    if pinned:
        f = V[..., 2:n + 2] - V[..., :n]
        # d/dt (P_(j+2) - P_j) = (2j + 3)·P_(j+1)
        df = V[..., 1:n + 1] * (2 * np.arange(n) + 3)
    else:
        f = V[..., :n]
        df = np.stack([legendre.legval(t, legendre.legder(np.eye(n)[j])) for j in range(n)], axis=-1)
    return f, 2 * df


def _kernels(pinned, n, x, nq):
    """Mass, stiffness (∫f'g'), Q and R of the basis at kd = x:
    Q_ij = (x/2)∫∫ f_i(z) f_j(z') e^(-x|z-z'|), R_ij the same with sign(z - z')."""
    z, w = _gauss(nq, 0.0, 1.0)
    f, df = _basis(pinned, n, z)
    mass = f.T @ (w[:, None] * f)
    stiff = df.T @ (w[:, None] * df)
    s, ws = legendre.leggauss(nq)
    # The inner integral at each outer node z_q, on [0, z_q] and [z_q, 1].
    lo = z[:, None] * (s[None, :] + 1) / 2
    wlo = ws[None, :] * z[:, None] / 2
    hi = z[:, None] + (1 - z[:, None]) * (s[None, :] + 1) / 2
    whi = ws[None, :] * (1 - z[:, None]) / 2
    flo, _ = _basis(pinned, n, lo)
    fhi, _ = _basis(pinned, n, hi)
    elo = wlo * np.exp(-x * (z[:, None] - lo))
    ehi = whi * np.exp(-x * (hi - z[:, None]))
    below = np.einsum("qs,qsj->qj", elo, flo)
    above = np.einsum("qs,qsj->qj", ehi, fhi)
    Q = x / 2 * f.T @ (w[:, None] * (below + above))
    R = x / 2 * f.T @ (w[:, None] * (below - above))
    return mass, stiff, Q, R


def eigenfrequencies(*, Ms, d, A, gamma, alpha, Ku, theta, H_int, phi, k, pinned, modes, n=40):
    """The lowest modes' complex omega (rad/s, Re > 0) at real k (rad/m), in SI units;
    theta and phi in degrees, gamma over 2·pi in Hz/T."""
    x = k * d
    h = H_int / Ms
    l = 2 * A / (MU0 * Ms**2) / d**2
    ku = 2 * Ku / (MU0 * Ms**2)
    th, ph = np.radians(theta), np.radians(phi)
    mass, stiff, Q, R = _kernels(pinned, n, x, n + 24)
    # Components of e1, e2 along k and z.
    ek = [np.cos(th) * np.sin(ph), np.cos(ph)]
    ez = [-np.sin(th), 0.0]
    G = {("k", "k"): Q, ("k", "z"): 1j * R, ("z", "k"): 1j * R, ("z", "z"): mass - Q}
    K = np.zeros((2 * n, 2 * n), complex)
    for a in range(2):
        for b in range(2):
            block = sum(ca * cb * G[p, q] for p, ca in (("k", ek[a]), ("z", ez[a]))
                        for q, cb in (("k", ek[b]), ("z", ez[b])))
            block = block - ku * ez[a] * ez[b] * mass
            if a == b:
                block = block + h * mass + l * (x**2 * mass + stiff)
            K[a * n:(a + 1) * n, b * n:(b + 1) * n] = block
    B = 1j * np.block([[alpha * mass, -mass], [mass, alpha * mass]])
    W = scipy.linalg.eigvals(K, B)
    W = W[W.real > 0]
    return 2 * np.pi * gamma * MU0 * Ms * W[np.argsort(W.real)][:modes]


def decay_wave_number(film, k, mode, modes, start, n=40):
    """The complex k (rad/m) near start at which the mode (counted from the
    lowest at real k) has the real frequency its Re omega has at k, by secant
    iteration from k, following at each step the eigenvalue nearest the last."""
    def nearest(kk, w):
        ws = eigenfrequencies(**film, k=kk, modes=modes + 3, n=n)
        return ws[np.argmin(np.abs(ws - w))]
    w_k = eigenfrequencies(**film, k=k, modes=modes, n=n)[mode]
    target = w_k.real
    k0, m0 = complex(k), w_k - target
    k1 = start
    w1 = nearest(k1, w_k)
    m1 = w1 - target
    for _ in range(40):
        if abs(m1) <= 1e-13 * target:
            return k1
        k0, m0, k1 = k1, m1, k1 - m1 * (k1 - k0) / (m1 - m0)
        w1 = nearest(k1, w1)
        m1 = w1 - target
    raise ArithmeticError(f"no complex k found near {start}")
