# msw-film's stacks against a second solver kept apart from the library (bench/stack_reference.py: nodes
# through each layer, exact dipolar integrals between them, Richardson's extrapolation over three grids):
# f to 1e-6, lifetime to 1e-5, vg to 1e-4 of the reference, k from -50 to 50 rad/um, 4 modes; and the
# layers' static directions against the macrospin energy's minimum found here by scipy.
import os
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest
from scipy.optimize import minimize

from conftest import BUILD, program

sys.path.insert(0, str(Path(os.environ.get("MSW_SOURCE", Path(__file__).parents[2])) / "bench"))
import stack_reference as ref  # noqa: E402

MU0 = ref.MU0
mT = 1e-3 / MU0

if not (BUILD / "msw-film").exists():
    pytest.skip(f"msw-film is not built in {BUILD}", allow_module_level=True)

# Each layer as msw-film takes it and as the reference does.
CFB5 = ("thickness=5nm,Ms=1100kA/m,exchange=15pJ/m,gamma=29GHz/T,alpha=0.01", ref.layer(5e-9, 1.1e6, 15e-12, 29e9, 0.01))
PY10 = ("thickness=10nm,Ms=800kA/m,exchange=13pJ/m,gamma=28GHz/T,alpha=0.008", ref.layer(10e-9, 8e5, 13e-12, 28e9, 0.008))
COFE = ("thickness=5nm,Ms=1500kA/m,exchange=20pJ/m,gamma=29GHz/T,alpha=0.005", ref.layer(5e-9, 1.5e6, 20e-12, 29e9, 0.005))
YIG = ("thickness=100nm,Ms=140kA/m,exchange=3.6pJ/m,gamma=28GHz/T,alpha=1e-4", ref.layer(100e-9, 1.4e5, 3.6e-12, 28e9, 1e-4))
PY20 = ("thickness=20nm,Ms=800kA/m,exchange=13pJ/m,gamma=28GHz/T,alpha=0.008", ref.layer(20e-9, 8e5, 13e-12, 28e9, 0.008))
CFB2D = ("thickness=2nm,Ms=1100kA/m,exchange=15pJ/m,gamma=29GHz/T,alpha=0.01,D=1mJ/m^2",
         ref.layer(2e-9, 1.1e6, 15e-12, 29e9, 0.01, D=1e-3))


def spacer(text, d, J1=0.0, J2=0.0):
    return (text, dict(d=d, J1=J1, J2=J2))


RU = spacer("thickness=0.8nm,J1=-0.5mJ/m^2", 0.8e-9, -0.5e-3)
CASES = [("CoFeB 2 nm, D = 1 mJ/m^2", [CFB2D], [], 50, 0)]
CASES += [(f"SAF at {H} mT, phi {phi}", [CFB5, CFB5], [RU], H, phi) for H in (0, 50, 200) for phi in (0, 45)]
CASES += [
    ("permalloy/Cu/CoFe", [PY10, COFE], [spacer("thickness=2nm,J1=0.1mJ/m^2", 2e-9, 0.1e-3)], 30, 0),
    ("YIG/gap/permalloy", [YIG, PY20], [spacer("thickness=50nm", 50e-9)], 20, 0),
    ("three layers", [PY10, CFB5, COFE],
     [spacer("thickness=1nm,J1=-0.3mJ/m^2", 1e-9, -0.3e-3), spacer("thickness=1.5nm,J1=0.2mJ/m^2,J2=-0.05mJ/m^2", 1.5e-9, 0.2e-3, -0.05e-3)],
     40, 30),
]


def macrospin(layers, spacers, H):
    """The global minimum of the macrospin energy per area, angles in degrees from the field."""
    def e(a):
        v = sum(-MU0 * L['Ms'] * H * L['d'] * np.cos(x) for L, x in zip(layers, a))
        for i, s in enumerate(spacers):
            u = a[i] - a[i + 1]
            v -= s['J1'] * np.cos(u) + s['J2'] * np.cos(u) ** 2
        return v
    n = len(layers)
    grid = np.radians(np.arange(0, 360, 15))
    starts = np.array(np.meshgrid(*([grid] * n))).reshape(n, -1).T
    best = min((minimize(e, s, method="BFGS", options=dict(gtol=1e-14)) for s in starts[np.argsort([e(s) for s in starts])[:20]]),
               key=lambda r: r.fun)
    return best.fun, e


def run_stack(case):
    name, layers, spacers, H, phi = case
    words = ["modes"]
    for i, (text, _) in enumerate(layers):
        if i:
            words += ["--spacer", spacers[i - 1][0]]
        words += ["--layer", text]
    words += ["--applied", f"{H}mT", "--phi", str(phi), "--modes", "4", "--kmin", "-50rad/um", "--kmax", "50rad/um",
              "-N", "11"]
    p = subprocess.run([program("msw-film"), *words], capture_output=True, text=True, timeout=300)
    assert p.returncode == 0, p.stderr
    lines = p.stdout.splitlines()
    header = lines[0]
    angles = [float(a) for a in header.split("; phi of M = ")[1].split(";")[0].split(", ")]
    rows = np.array([[float(x) for x in l.split("\t")] for l in lines[2:]])
    return angles, rows


@pytest.mark.parametrize("case", CASES, ids=[c[0] for c in CASES])
def test_against_reference(case):
    name, layers, spacers, H, phi = case
    L = [l for _, l in layers]
    S = [s for _, s in spacers]
    angles, rows = run_stack(case)
    # The state: at the minimum of the energy found here, to the energy's rounding.
    e_min, e = macrospin(L, S, H * mT)
    assert e(np.radians(angles)) <= e_min + 1e-12 * abs(e_min) + 1e-18
    for k in np.unique(rows[:, 2]):
        at = rows[rows[:, 2] == k]
        waves = at[at[:, 1] > 0]
        w = ref.converged(L, S, angles, H * mT, phi, k * 1e6, 6)
        vg = ref.velocity(L, S, angles, H * mT, phi, k * 1e6, 6)
        for row in waves:
            f = row[1] * 1e9
            j = int(np.argmin(np.abs(w.real / (2 * np.pi) - f)))
            assert abs(w[j].real / (2 * np.pi) / f - 1) < 1e-6, (k, row[0], f, w[j].real / (2 * np.pi))
            assert abs(1 / abs(w[j].imag) / (row[6] * 1e-9) - 1) < 1e-5, (k, row[0])
            # The reference's differences in k carry its eigenvalues' rounding, about 1e-3 m/s: below
            # 100 m/s the bound is 1 cm/s.
            assert abs(vg[j] - row[4] * 1e3) < 1e-4 * max(abs(vg[j]), 100.0), (k, row[0], vg[j], row[4] * 1e3)
