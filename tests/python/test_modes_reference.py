# msw-film modes against a second solver written apart from the library
# (modes_reference.py: Legendre–Galerkin, the dipolar kernel by quadrature):
# f and the lifetime of every row to 1e-6, and the decay length to 1e-5
# where the table gives one and the wave moves, pinned and free spins, films
# up to 400 nm at k up to 50 rad/µm, M in the plane, along the normal and
# tilted, k across, along and oblique to M.
import numpy as np
import pytest

import modes_reference
from conftest import run

MU0 = modes_reference.MU0
PY = ["--Ms", "800kA/m", "--exchange", "13pJ/m", "--gamma", "29.4GHz/T"]
YIG = ["--Ms", "139.26kA/m", "--exchange", "3.7pJ/m", "--gamma", "28GHz/T"]

CASES = [
    ("pinned 20 nm permalloy, Damon-Eshbach", PY + ["--thickness", "20nm", "--field", "20mT", "--alpha", "0.007",
                                                     "--modes", "5", "--pinning", "pinned"]),
    ("pinned 100 nm YIG along the normal", YIG + ["--thickness", "100nm", "--field", "50mT", "--theta", "0",
                                                  "--alpha", "1e-4", "--modes", "5", "--pinning", "pinned"]),
    ("pinned 400 nm permalloy, k oblique", PY + ["--thickness", "400nm", "--field", "10mT", "--phi", "30",
                                                 "--alpha", "1e-3", "--modes", "5", "--pinning", "pinned"]),
    ("pinned 400 nm YIG, tilted M", YIG + ["--thickness", "400nm", "--applied", "0.3T", "--field-angle", "45",
                                           "--phi", "60", "--alpha", "1e-3", "--modes", "4", "--pinning", "pinned"]),
    ("pinned 100 nm permalloy with Ku, backward volume", PY + ["--thickness", "100nm", "--field", "0.1T", "--phi", "90",
                                                               "--Ku", "1e5J/m^3", "--alpha", "0.01", "--modes", "3",
                                                               "--pinning", "pinned"]),
    ("pinned 5 nm permalloy, 1 T", PY + ["--thickness", "5nm", "--field", "1T", "--alpha", "0.01", "--modes", "8",
                                         "--pinning", "pinned"]),
    ("pinned 250 nm YIG, weak field", YIG + ["--thickness", "250nm", "--field", "2mT", "--phi", "10",
                                              "--alpha", "3e-4", "--modes", "6", "--pinning", "pinned"]),
    ("free 100 nm YIG, Damon-Eshbach", YIG + ["--thickness", "100nm", "--field", "50mT", "--alpha", "1e-4",
                                              "--modes", "5"]),
    ("free 300 nm permalloy, tilted M", PY + ["--thickness", "300nm", "--applied", "1.2T", "--field-angle", "30",
                                              "--phi", "45", "--alpha", "0.007", "--modes", "4"]),
]


def value(words, name):
    """The number after --name in words, in SI units for the few units used here."""
    text = words[words.index("--" + name) + 1]
    for unit, scale in (("kA/m", 1e3), ("pJ/m", 1e-12), ("GHz/T", 1e9), ("nm", 1e-9), ("J/m^3", 1.0)):
        if text.endswith(unit):
            return float(text[:-len(unit)]) * scale
    return float(text)


@pytest.mark.parametrize("name,words", CASES, ids=[c[0] for c in CASES])
def test_every_row_agrees_with_a_second_solver(name, words, tmp_path):
    prog = run("msw-film", ["modes", *words, "-N", "6"], tmp_path)
    assert prog.status == 0, prog.err
    header, columns, *rows = prog.table.splitlines()
    # The static state as the program found it (the applied field's equilibrium).
    params = dict(p.strip().split(" = ") for p in header.lstrip("# ").split(";")[1:])
    theta, H_int = float(params["theta of M"]), float(params["internal field"].rstrip("T")) / MU0
    names = columns.split("\t")
    table = np.array([[float(v) for v in row.split("\t")] for row in rows])
    film = dict(Ms=value(words, "Ms"), d=value(words, "thickness"), A=value(words, "exchange"),
                gamma=value(words, "gamma"), alpha=value(words, "alpha"),
                Ku=value(words, "Ku") if "--Ku" in words else 0.0, theta=theta, H_int=H_int,
                phi=value(words, "phi") if "--phi" in words else 0.0, pinned="pinned" in words)
    modes = int(value(words, "modes"))
    for k in np.unique(table[:, names.index("k (rad/um)")]):
        at = table[table[:, names.index("k (rad/um)")] == k]
        w = modes_reference.eigenfrequencies(**film, k=k * 1e6, modes=modes, n=40)
        # The reference converged: a larger basis moves it by far less than the check.
        w2 = modes_reference.eigenfrequencies(**film, k=k * 1e6, modes=modes, n=56)
        assert np.max(np.abs(w2 - w) / np.abs(w2)) < 1e-10, f"{name}: reference unconverged at k = {k}"
        f = at[:, names.index("f (GHz)")] * 1e9
        lifetime = at[:, names.index("lifetime (ns)")] * 1e-9
        assert np.max(np.abs(f / (w2.real / (2 * np.pi)) - 1)) < 1e-6, f"{name}: f at k = {k} rad/um"
        assert np.max(np.abs(lifetime * np.abs(w2.imag) - 1)) < 1e-6, f"{name}: lifetime at k = {k} rad/um"
        # The decay length: the complex k of the row's real frequency, by
        # secant iteration on the second solver from the first-order guess.
        v0 = 0.01 * 2 * np.pi * film["gamma"] * MU0 * film["Ms"] * film["d"]
        for mode, row in enumerate(at):
            vg, decay = row[names.index("vg (km/s)")] * 1e3, row[names.index("decay length (um)")] * 1e-6
            if k == 0 or abs(vg) < v0 or not np.isfinite(decay):
                continue
            root = modes_reference.decay_wave_number(film, k * 1e6, mode, modes,
                                                     k * 1e6 + 1j / (vg * row[names.index("lifetime (ns)")] * 1e-9))
            assert abs(decay * abs(root.imag) - 1) < 1e-5, f"{name}: decay length at k = {k} rad/um, mode {mode}"
