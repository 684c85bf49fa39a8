#!/usr/bin/python3
"""BLS of a 60 nm permalloy film, Damon-Eshbach geometry: the exchange
stiffness A and Ms from the surface wave and the first thickness mode,
fitted with the modes engine. Writes fit_bls.png."""
import numpy as np

import msw
import msw.fit as fit

# Two modes at 40 wave numbers from 0 to 25 rad/um, 10 MHz noise, made with
# the engine itself at A = 13 pJ/m, Ms = 800 kA/m.
film = dict(field="50mT", thickness="60nm", g="2.1")
r = msw.modes(Ms="800kA/m", exchange="13pJ/m", modes=2, kmin="0rad/um", kmax="25rad/um", N=40, **film)
f = r["f (GHz)"] + np.random.default_rng(2).normal(0, 0.01, r["f (GHz)"].size)
data = {"k (rad/um)": r["k (rad/um)"], "mode": r["mode"].astype(int), "f (GHz)": f,
        "sigma (MHz)": np.full(f.size, 10.0)}

result = fit.dispersion(data, fit.parameters("dispersion", A=8e-12, Ms=700e3, vary=("A", "Ms")), **film)
print(result.report())
result.plot("fit_bls.png")
