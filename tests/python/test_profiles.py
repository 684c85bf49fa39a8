# The modes' profiles of msw-film modes --profiles against a second method
# written here apart from the library: a grid of cells through the thickness,
# the linearised Landau-Lifshitz equation with the exchange field as a second
# difference (free spins: the cells mirrored at the faces) and the dipolar
# field of the film's own profile from the magnetostatic potential of a wave
# e^(ik.r), its kernels integrated over each cell. The two agree up to a
# complex factor (phase and normalisation) to the grid's O(h^2); a mirror
# z -> d - z, a conjugate or a wrong sign of the coupling of m_y and m_z
# would leave an error of order 1.
import numpy as np
import pytest

from conftest import BUILD, run

if not (BUILD / "msw-film").exists():
    pytest.skip(f"msw-film is not built in {BUILD}", allow_module_level=True)

MU0 = 1.25663706212e-6
MUB_H = 1.39962449361e10  # Hz/T per unit of g


def reference(Ms, A, g, d, mu0H, k, phi, cells, pinned=False):
    """Frequencies (Hz) and profiles (m_y in the plane, m_z along the normal,
    at the cells' centres) of a film magnetised in the plane along +y, k at phi
    from +x, time as exp(-i w t); free spins, or pinned (m = 0 at the faces)."""
    gamma = 2 * np.pi * g * MUB_H
    wM, wH, lam = gamma * MU0 * Ms, gamma * mu0H, 2 * A / (MU0 * Ms ** 2)
    h = d / cells
    z = (np.arange(cells) + 0.5) * h
    dz = z[:, None] - z[None, :]
    # Each kernel at a cell's centre integrated over each cell.
    E = np.exp(-k * np.abs(dz)) * 2 * np.sinh(k * h / 2) / k
    np.fill_diagonal(E, 2 * (1 - np.exp(-k * h / 2)) / k)
    S = np.sign(dz) * E
    L = (np.diag(np.ones(cells - 1), 1) + np.diag(np.ones(cells - 1), -1) - 2 * np.eye(cells)) / h ** 2
    # Free spins: the faces mirror the cells; pinned: they mirror them with the sign turned.
    L[0, 0] = L[-1, -1] = (-3 if pinned else -1) / h ** 2
    c, I = np.cos(np.radians(phi)), np.eye(cells)
    ex = lam * (L - k ** 2 * I)
    # Fields over Ms from m = (m_x, m_z) over Ms: along k, then along the normal.
    hz_x, hz_z = -0.5j * k * S * c, -I + 0.5 * k * E + ex
    hx_x, hx_z = -0.5 * k * E * c * c + ex, -0.5j * k * S * c
    # i w m_x = wM h_z - wH m_z, i w m_z = -wM h_x + wH m_x.
    Aop = np.block([[wM * hz_x, wM * hz_z - wH * I], [-wM * hx_x + wH * I, -wM * hx_z]])
    w, V = np.linalg.eig(-1j * Aop)
    keep = np.where(w.real > 0)[0]
    keep = keep[np.argsort(w.real[keep])]
    return w.real[keep] / (2 * np.pi), V[:cells, keep], V[cells:, keep], z


def library(tmp_path, Ms, A, g, d, mu0H, k, phi, cells, modes, pinned=False):
    words = ["modes", "--pinning", "pinned" if pinned else "free", "--Ms", f"{Ms!r}A/m", "--exchange", f"{A!r}J/m", "--g", repr(g), "--thickness",
             f"{d * 1e9!r}nm", "--field", f"{mu0H * 1e3!r}mT", "--phi", repr(phi), "--modes", str(modes),
             "--kmin", f"{k * 1e-6!r}rad/um", "--kmax", f"{k * 1e-6 * 1.5!r}rad/um", "-N", "2",
             "--profiles", "p.txt", "--profile-points", str(2 * cells + 1)]
    out = run("msw-film", words, tmp_path)
    assert out.status == 0, out.err
    rows = np.loadtxt(tmp_path / "p.txt", comments="#", skiprows=3)
    f = np.loadtxt(tmp_path / "t.txt", comments="#", skiprows=2)
    result = []
    for mode in range(modes):
        r = rows[(rows[:, 0] == mode) & np.isclose(rows[:, 1], k * 1e-6)]
        # The cells' centres are the odd points of the grid 0, h/2, ..., d.
        r = r[1::2]
        result.append((f[(f[:, 0] == mode)][0, 1] * 1e9, r[:, 3] + 1j * r[:, 4], r[:, 5] + 1j * r[:, 6]))
    return result


CASES = [
    # Ms, A, g, d, mu0H, k (rad/m), phi, modes: the Damon-Eshbach wave of a
    # 100 nm YIG film at kd = 2 both ways, at an angle, and a permalloy film's
    # first two modes across M and along it.
    (139.26e3, 3.7e-12, 2.0, 100e-9, 0.05, 2e7, 0, 2),
    (139.26e3, 3.7e-12, 2.0, 100e-9, 0.05, 2e7, 180, 2),
    (139.26e3, 3.7e-12, 2.0, 100e-9, 0.05, 2e7, 30, 2),
    (800e3, 13e-12, 2.1, 20e-9, 0.03, 3e7, 0, 2),
    (800e3, 13e-12, 2.1, 40e-9, 0.03, 5e7, 90, 2),
]
# Pinned spins: the standing waves sin((n + 1) pi z/d) mixed by the dipolar field at k > 0.
PINNED = [(800e3, 13e-12, 2.1, 40e-9, 0.03, 3e7, 0, 2), (139.26e3, 3.7e-12, 2.0, 100e-9, 0.05, 2e7, 0, 2)]


@pytest.mark.parametrize("Ms,A,g,d,mu0H,k,phi,modes,pinned",
                         [c + (False,) for c in CASES] + [c + (True,) for c in PINNED])
def test_profiles_agree_with_a_second_method(tmp_path, Ms, A, g, d, mu0H, k, phi, modes, pinned):
    # The faces' mirror with the sign turned is a coarser condition on the grid: more cells.
    cells = 400 if pinned else 300
    f_ref, my_ref, mz_ref, z = reference(Ms, A, g, d, mu0H, k, phi, cells, pinned)
    for mode, (f, my, mz) in enumerate(library(tmp_path, Ms, A, g, d, mu0H, k, phi, cells, modes, pinned)):
        # The grid's h^2: 6e-6 of f and 2e-5 of m at 300 cells in these films (pinned, 6e-5 of m
        # from the slower convergence of the standing waves).
        assert abs(f / f_ref[mode] - 1) < 2e-5, (mode, f, f_ref[mode])
        ref = np.concatenate([my_ref[:, mode], mz_ref[:, mode]])
        lib = np.concatenate([my, mz])
        c = np.vdot(ref, lib) / np.vdot(ref, ref)
        assert np.max(np.abs(lib - c * ref)) < 1e-4 * np.max(np.abs(lib)), mode
