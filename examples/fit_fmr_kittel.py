#!/usr/bin/python3
"""FMR of a permalloy film in the plane: Ms_eff and g from f against the
applied field, fitted with the library's uniform mode. Writes fit_fmr.png."""
import numpy as np

import msw.fit as fit

# A measurement as a lab writes it: field in mT, f in GHz, its uncertainty
# (here made from Kittel's in-plane form, Ms = 800 kA/m, g = 2.1, 20 MHz noise).
H = np.linspace(0.02, 0.5, 25)
f = 2.1 * 13.996244936 * np.sqrt(H * (H + 1.25663706212e-6 * 800e3))
f += np.random.default_rng(1).normal(0, 0.02, H.size)
data = {"applied (mT)": H * 1e3, "f (GHz)": f, "sigma (MHz)": np.full(H.size, 20.0)}

result = fit.fmr(data, fit.parameters("fmr", Ms=600e3, g=2.0, vary=("Ms", "g")), field_angle=90)
print(result.report())
result.plot("fit_fmr.png")
