#!/usr/bin/python3
"""The decay lengths of `msw-film modes` against a continuation of its own.

The damped film is built here from the start, apart from the library: the
linearised LLG equation L·m = Ω·i(J + α)·m in the standing waves cos(nπζ)
alone (no surface functions), with the dipolar elements of the kernel
e^(−x|ζ−ζ'|) and its signed twin integrated in closed form for complex
x = kd, analytic in x. The root in complex x at the row's real frequency is
followed from the row's real x, the target moved from the row's complex Ω
straight down to Re Ω in small steps, Newton's method on the eigenvalue
tracked from step to step; twice, in two bases, which must agree.

Usage: decay_reference.py MSW_FILM
"""
import subprocess
import sys

import numpy as np

MU0 = 1.25663706212e-6


def E(p):
    """(e^p − 1)/p, entire; its series near 0."""
    p = np.asarray(p, dtype=complex)
    out = np.empty_like(p)
    small = np.abs(p) < 0.1
    q = p[small]
    term, total = np.ones_like(q), np.ones_like(q)
    for n in range(2, 18):
        term = term * q / n
        total = total + term
    out[small] = total
    big = ~small
    out[big] = np.expm1(p[big]) / p[big]
    return out


def elements(N, x):
    """P = (x/2)∫∫u_i u_j e^(−x|ζ−ζ'|), S the same with sgn(ζ − ζ'), u_n = c_n·cos(nπζ)."""
    if x == 0:
        return np.zeros((N, N), complex), np.zeros((N, N), complex)
    n = np.arange(N) * np.pi
    c = np.where(np.arange(N) == 0, 1.0, np.sqrt(2.0))
    P = np.zeros((N, N), complex)
    S = np.zeros((N, N), complex)
    for sa in (1, -1):
        for sb in (1, -1):
            a = (sa * n)[:, None] * np.ones((1, N))
            b = np.ones((N, 1)) * (sb * n)[None, :]
            # ζ' < ζ and ζ' > ζ; the second written without e^x, which overflows at large x.
            lower = (E(1j * (a + b)) - E(1j * a - x)) / (1j * b + x)
            upper = ((np.exp(1j * (a + b)) - np.exp(1j * b - x)) / (1j * a + x) - E(1j * (a + b))) / (1j * b - x)
            P += (lower + upper) / 4
            S += (lower - upper) / 4
    w = np.outer(c, c) * x / 2
    return P * w, S * w


class Film:
    def __init__(self, Ms, d, A, gamma, alpha, theta, H, phi, Ku=0.0):
        self.d, self.alpha = d, alpha
        self.wM = 2 * np.pi * gamma * MU0 * Ms
        self.h = H / Ms
        self.lam = 2 * A / (MU0 * Ms**2 * d**2)
        self.ku = 2 * Ku / (MU0 * Ms**2)
        t, p = np.radians(theta), np.radians(phi)
        self.s, self.c1, self.c2 = np.sin(t), np.cos(t) * np.sin(p), np.cos(p)

    def omegas(self, x, N):
        """Ω = ω/ω_M of every eigenvector at complex x, and the right and left eigenvectors."""
        P, S = elements(N, x)
        I = np.eye(N)
        diag = np.diag(self.h + self.lam * (x * x + (np.arange(N) * np.pi) ** 2))
        s, c1, c2 = self.s, self.c1, self.c2
        L = np.block([
            [diag + s * s * (1 - self.ku) * I - (s * s - c1 * c1) * P - 2j * s * c1 * S, c1 * c2 * P - 1j * s * c2 * S],
            [c1 * c2 * P - 1j * s * c2 * S, diag + c2 * c2 * P],
        ])
        a = self.alpha
        J = np.block([[0 * I, -I], [I, 0 * I]])
        Binv = -1j * (a * np.eye(2 * N) - J) / (1 + a * a)
        return np.linalg.eigvals(Binv @ L)

    def mode(self, x, N, j):
        w = self.omegas(x, N)
        w = np.sort_complex(w[w.real > 0])
        return sorted(w, key=lambda o: o.real)[j]


def nearest(film, z, N, w):
    """The eigenvalue at z nearest w, and the distance of the next nearest from w."""
    o = film.omegas(z, N)
    i = np.argsort(np.abs(o - w))
    return o[i[0]], np.abs(o[i[1]] - w)


def decay_root(film, x, N, j):
    """The root z of Ω(z) = Re Ω(x) continued from real x, the target moved in
    steps that Newton's method takes in a few iterations (the slope from
    central differences); None where the tracked eigenvalue is lost."""
    w0 = film.mode(x, N, j)
    z, w, along, ds, h = complex(x), w0, 0.0, 1e-3, 1e-5
    while along < 1:
        s = min(1.0, along + ds)
        goal = complex(w0.real, (1 - s) * w0.imag)
        zn, wn, ok = z, w, False
        for it in range(8):
            wz, gap = nearest(film, zn, N, wn)
            if not gap > 20 * abs(wz - wn):
                break  # another eigenvalue as near as the tracked one: a smaller step
            if abs(wz - goal) <= 1e-13 * abs(w0):
                ok = True
                break
            wp = nearest(film, zn + h, N, wz)[0]
            wm = nearest(film, zn - h, N, wz)[0]
            step = (wz - goal) / ((wp - wm) / (2 * h))
            if not abs(step) <= 0.1 * (1 + abs(zn)):
                break  # far beyond a small step of the target: a smaller one
            zn, wn = zn - step, wz
            # The eigenvalues' own rounding (of the operator's norm, some 1e-10 of a slow
            # mode) bounds the residual; a step below it is the end.
            if abs(step) <= 1e-9 * abs(zn - x) + 1e-10:
                ok = True
                break
        if ok:
            z, w, along = zn, wz, s
            ds = min(2 * ds, 0.05) if it <= 3 else ds
        else:
            ds /= 2
            if ds < 1e-9:
                return None
    return z


def run_table(msw_film, args):
    out = subprocess.run([msw_film, "modes"] + args, capture_output=True, text=True, check=True).stdout
    head, rows = None, []
    for line in out.splitlines():
        if line.startswith("#"):
            head = line
        elif line[0].isdigit():
            rows.append([float(v) for v in line.split("\t")])
    fields = dict(f.split(" = ", 1) for f in head[2:].split("; ")[1:] if " = " in f)
    return fields, rows


def quantity(text, units):
    for u, factor in units.items():
        if text.endswith(u):
            return float(text[: -len(u)]) * factor
    raise ValueError(text)


# Each case: the options of msw-film modes (every table at --gamma, so that no g-factor is read twice), the
# basis of the reference and a larger one, and the rows checked: (mode, k in rad/um), or None for all.
PY = ["--Ms", "800kA/m", "--exchange", "13pJ/m", "--gamma", "29.4GHz/T", "--alpha", "0.007", "--modes", "3",
      "--kmin", "0rad/um", "--kmax", "1.5rad/um", "-N", "4"]
FAR = ["--Ms", "1.2T", "--exchange", "20pJ/m", "--gamma", "28GHz/T", "--thickness", "437.9nm", "--field", "49.79mT",
       "--theta", "0", "--alpha", "0.05", "--phi", "90", "--modes", "5", "--kmin", "47.5597rad/um",
       "--kmax", "61.6993rad/um"]
CASES = [
    # 30 nm permalloy at 20 mT across and along M: the uniform mode at k = 0 and the slow
    # thickness modes, whose roots lie far from the real axis.
    (PY + ["--thickness", "30nm", "--field", "20mT", "--phi", "0"], 24, None),
    (PY + ["--thickness", "30nm", "--field", "20mT", "--phi", "90"], 24, None),
    # 20 nm in a tilted field.
    (PY + ["--thickness", "20nm", "--applied", "150mT", "--field-angle", "30", "--phi", "40"], 24, None),
    # Past a true crossing of mode 3 in a thick film along the normal, in tables of two sizes.
    (FAR + ["-N", "17"], 40, [(3, 53.745775)]),
    (FAR + ["-N", "65"], 40, [(3, 53.745775)]),
]
UNITS = {"kA/m": 1e3, "nm": 1e-9, "pJ/m": 1e-12, "GHz/T": 1e9, "T": 1 / MU0}


def main():
    msw_film = sys.argv[1]
    failures, checked, roots = [], 0, {}
    for args, N, wanted in CASES:
        fields, rows = run_table(msw_film, args)
        opts = dict(zip(args[::2], args[1::2]))
        Ms = quantity(opts["--Ms"], {"kA/m": 1e3, "T": 1 / MU0})
        d = quantity(opts["--thickness"], UNITS)
        film = Film(Ms, d, quantity(opts["--exchange"], UNITS), quantity(opts["--gamma"], UNITS),
                    float(opts["--alpha"]), float(fields["theta of M"]), quantity(fields["internal field"], UNITS),
                    float(opts["--phi"]))
        for r in rows:
            mode, k, vg, L = int(r[0]), r[2], r[4], r[5] * 1e-6
            if wanted is not None and (mode, k) not in wanted:
                continue
            at = f"{' '.join(args)}: mode {mode} at {k} rad/um"
            x = k * 1e6 * d
            if np.isnan(L) and x == 0:
                # vg zero by symmetry: the row is a critical point of Ω, and neither root is the mode's.
                w0, h = film.mode(0.0, N, mode), 1e-4
                slope = (nearest(film, h, N, w0)[0] - nearest(film, -h, N, w0)[0]) / (2 * h)
                if not abs(slope) <= 1e-6 * abs(w0):
                    failures.append(f"{at}: nan where the reference's dΩ/dkd is {slope}")
                continue
            key = (tuple(a for a in args if a not in (opts.get("-N"), "-N")), mode, k)
            if key not in roots:  # a row of another table of the same film
                roots[key] = [decay_root(film, x, n, mode) for n in (N, N + N // 2)]
            z = roots[key]
            if any(v is None for v in z):
                failures.append(f"{at}: the reference continuation lost the mode")
                continue
            checked += 1
            print(f"{at}: {L:.10g} m, the reference {d / abs(z[1].imag):.10g} m at k d = {z[1]:.8g}", flush=True)
            ref = [d / abs(v.imag) for v in z]
            if abs(ref[0] - ref[1]) > 1e-6 * ref[1]:
                failures.append(f"{at}: the reference not converged in its basis: {ref}")
            if np.isnan(L):
                # Only a root past the cut Re k = 0 of a row at k > 0 is no root.
                if not (x > 0 and z[1].real < 0):
                    failures.append(f"{at}: nan where the reference finds {ref[1]:.10g} m at k d = {z[1]}")
            elif not abs(L - ref[1]) <= 1e-5 * ref[1]:
                failures.append(f"{at}: decay length {L:.10g} m, the reference {ref[1]:.10g} m")
    for f in failures:
        print(f)
    print(f"{checked} decay lengths against the reference, {len(failures)} failures")
    return 1 if failures or not checked else 0


if __name__ == "__main__":
    sys.exit(main())
