"""A second, independent solver of a stack's spin waves, kept apart from the library: the linearised
Landau-Lifshitz-Gilbert equation on a grid of nodes through each layer, the faces among them, exchange by
differences, the dynamic dipolar field as the exact integrals of the kernel e^(-|k||z - z'|) between the
nodes' shares of the layers, and the grid's error removed by Richardson's extrapolation over three grids. Group velocities by differences in k. SI units, numpy only.

Conventions as the library's: k along +x, the normal +z, layers from the bottom, phi the angle of k from the
in-plane normal to the field, each layer's static M at an angle from the field, counter-clockwise; the
dynamic m = a*e_z + b*e2, e2 = (sin psi, -cos psi, 0) for M along (cos psi, sin psi, 0).
"""
import numpy as np

MU0 = 1.25663706212e-6


def layer(d, Ms, A, gamma, alpha=0.0, D=0.0, Ku=0.0, Kin=0.0, Kin_angle=0.0, bottom=0.0, top=0.0):
    """A layer; bottom and top a pinning energy Ks (J/m^2) or 'pinned'."""
    return dict(d=d, Ms=Ms, A=A, gamma=gamma, alpha=alpha, D=D, Ku=Ku, Kin=Kin, Kin_angle=Kin_angle,
                bottom=bottom, top=top)


def _cell_integrals(kappa, zc, h):
    """I_pq = int_p int_q exp(-kappa |z - z'|) over cells of centres zc and widths h, and sign(z_p - z_q)."""
    n = len(zc)
    I = np.empty((n, n))
    for p in range(n):
        for q in range(n):
            if p == q:
                x = kappa * h[p]
                if x < 1e-2:
                    I[p, q] = h[p] ** 2 * (1 - x / 3 + x * x / 12 - x ** 3 / 60 + x ** 4 / 360)
                else:
                    I[p, q] = 2 * (x + np.expm1(-x)) / kappa ** 2
            else:
                def S(w):
                    y = kappa * w / 2
                    return w * (np.sinh(y) / y if y > 1e-8 else 1.0)
                I[p, q] = np.exp(-kappa * abs(zc[p] - zc[q])) * S(h[p]) * S(h[q])
    sign = np.sign(zc[:, None] - zc[None, :])
    return I, sign


def frequencies(layers, spacers, angles, H, phi, k, cells):
    """Complex eigenfrequencies omega (rad/s) with Re omega > 0 at real k, `cells` intervals per layer.

    Nodes at the ends of the intervals, the faces among them: exchange as the energy of the profile drawn
    straight between nodes, every other term lumped on each node's share of the layer (half an interval at a
    face), so that the faces' energies act on the nodes there and pinned faces drop their nodes.
    """
    zc, h, owner, first, last = [], [], [], [], []
    z = 0.0
    for i, L in enumerate(layers):
        if i:
            z += layers[i - 1]['d'] + spacers[i - 1]['d']
        w = L['d'] / cells
        first.append(len(zc))
        for j in range(cells + 1):
            lo, hi = max(0.0, (j - 0.5) * w), min(L['d'], (j + 0.5) * w)
            zc.append(z + (lo + hi) / 2)
            h.append(hi - lo)
            owner.append(i)
        last.append(len(zc) - 1)
    zc, h, owner = np.array(zc), np.array(h), np.array(owner)
    n = len(zc)
    K = np.zeros((2 * n, 2 * n), complex)
    kappa = abs(k)
    I, sign = _cell_integrals(kappa, zc, h)
    Ms = np.array([layers[o]['Ms'] for o in owner])
    c = np.array([np.cos(np.radians(angles[o] - phi)) for o in owner])
    mm = MU0 * np.outer(Ms, Ms)
    Q = kappa / 2 * I
    R = 0.5 * sign * I
    K[:n, :n] += -mm * Q + np.diag(MU0 * Ms ** 2 * h)
    K[n:, n:] += mm * np.outer(c, c) * Q
    K[:n, n:] += 1j * k * mm * R * c[None, :]
    K[n:, :n] += 1j * k * mm * R * c[:, None]
    keep = np.ones(n, bool)
    for i, L in enumerate(layers):
        ang = angles[i]
        zee = MU0 * L['Ms'] * H * np.cos(np.radians(ang))
        dlt = np.radians(ang - L['Kin_angle'])
        for p in range(first[i], last[i] + 1):
            w = h[p]
            K[p, p] += w * (zee - 2 * L['Ku'] + 2 * L['Kin'] * np.cos(dlt) ** 2 + 2 * L['A'] * k * k)
            K[n + p, n + p] += w * (zee + 2 * L['Kin'] * np.cos(2 * dlt) + 2 * L['A'] * k * k)
            dmi = 2j * k * L['D'] * c[p] * w
            K[p, n + p] += dmi
            K[n + p, p] -= dmi
        w = L['d'] / cells
        for p in range(first[i], last[i]):
            for off in (0, n):
                for (x, y, s_) in ((p, p, 1), (p + 1, p + 1, 1), (p, p + 1, -1), (p + 1, p, -1)):
                    K[x + off, y + off] += 2 * L['A'] / w * s_
        for p, Ks in ((first[i], L['bottom']), (last[i], L['top'])):
            if Ks == 'pinned':
                keep[p] = False
            elif Ks:
                K[p, p] += 2 * Ks
                K[n + p, n + p] += 2 * Ks
    for i, sp in enumerate(spacers):
        cs = np.cos(np.radians(angles[i] - angles[i + 1]))
        s2 = np.sin(np.radians(angles[i] - angles[i + 1])) ** 2
        Jeff = sp['J1'] + 2 * cs * sp['J2']
        lo, hi = last[i], first[i + 1]
        for off, diag, cross in ((0, Jeff * cs, -Jeff), (n, Jeff * cs - 2 * sp['J2'] * s2, -Jeff * cs + 2 * sp['J2'] * s2)):
            K[lo + off, lo + off] += diag
            K[hi + off, hi + off] += diag
            K[lo + off, hi + off] += cross
            K[hi + off, lo + off] += cross
    # B^-1 K: B = (h Ms / 2 pi gamma) i (J + alpha), J(a, b) = (-b, a).
    A = np.empty_like(K)
    for p in range(n):
        L = layers[owner[p]]
        beta = 2 * np.pi * L['gamma'] / (h[p] * L['Ms'] * (1 + L['alpha'] ** 2))
        A[p] = -1j * beta * (L['alpha'] * K[p] + K[n + p])
        A[n + p] = -1j * beta * (L['alpha'] * K[n + p] - K[p])
    idx = np.concatenate([np.nonzero(keep)[0], n + np.nonzero(keep)[0]])
    w = np.linalg.eigvals(A[np.ix_(idx, idx)])
    w = w[w.real > 1e-9 * np.abs(w).max()]
    return w[np.argsort(w.real)]


def converged(layers, spacers, angles, H, phi, k, modes, cells=(16, 32, 64)):
    """The lowest modes' omega at k, Richardson-extrapolated over three grids (errors in h^2 and h^4)."""
    w = [frequencies(layers, spacers, angles, H, phi, k, n)[:modes] for n in cells]
    m = min(len(x) for x in w)
    w1, w2, w4 = (x[:m] for x in w)
    return (64 * w4 - 20 * w2 + w1) / 45


def velocity(layers, spacers, angles, H, phi, k, modes, cells=(16, 32, 64)):
    """Re d(omega)/dk of the lowest modes: differences of fourth order in k, central, and one-sided from
    k > 0 at k = 0 (where |k| of the dipolar field has its kink)."""
    dk = 1e-2 * max(abs(k), 1e6)
    f = lambda q: converged(layers, spacers, angles, H, phi, q, modes, cells)
    if k == 0:
        w = [f(j * dk) for j in range(5)]
        m = min(len(x) for x in w)
        w = [x[:m] for x in w]
        return ((-25 * w[0] + 48 * w[1] - 36 * w[2] + 16 * w[3] - 3 * w[4]) / (12 * dk)).real
    w = [f(k + j * dk) for j in (-2, -1, 1, 2)]
    m = min(len(x) for x in w)
    w = [x[:m] for x in w]
    return ((w[0] - 8 * w[1] + 8 * w[2] - w[3]) / (12 * dk)).real
