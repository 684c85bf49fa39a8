#!/usr/bin/python3
"""Writes the fit benchmark's data into DIR: fmr.csv, 50 points of the
in-plane uniform mode of permalloy (Kittel, 10 MHz noise), and bls.tsv, 100
points of a 60 nm permalloy film's surface wave and first thickness mode
(the modes engine, 50 wave numbers from 0 to 25 rad/um, 10 MHz noise).
Usage: fit_data.py DIR"""
import sys
from pathlib import Path

import numpy as np

import msw

out = Path(sys.argv[1])
rng = np.random.default_rng(1)
H = np.linspace(0.02, 0.5, 50)
f = 2.1 * 13.996244936 * np.sqrt(H * (H + 1.25663706212e-6 * 800e3)) + rng.normal(0, 0.01, 50)
with open(out / "fmr.csv", "w") as o:
    o.write("applied (mT),f (GHz),sigma (MHz)\n")
    o.writelines(f"{h * 1e3:.6f},{x:.7f},10\n" for h, x in zip(H, f))
r = msw.modes(Ms="800kA/m", thickness="60nm", exchange="13pJ/m", field="50mT", g=2.1, modes=2,
              kmin="0rad/um", kmax="25rad/um", N=50)
f = r["f (GHz)"] + rng.normal(0, 0.01, 100)
with open(out / "bls.tsv", "w") as o:
    o.write("k (rad/um)\tmode\tf (GHz)\tsigma (MHz)\n")
    o.writelines(f"{k:.10g}\t{int(m)}\t{x:.7f}\t10\n" for k, m, x in zip(r["k (rad/um)"], r["mode"], f))
