# msw-fit as users run it: its report, JSON, best table and picture, every
# refusal as one line and status 1 with nothing written, the page's
# messages, and the examples that write their pictures.
import json
import os
import re
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest

SOURCE = Path(os.environ.get("MSW_SOURCE", Path(__file__).resolve().parents[2]))
TOOL = SOURCE / "tools" / "msw-fit"
MU0, MUB_H = 1.25663706212e-6, 13.996244936e9


def run(words, cwd):
    p = subprocess.run([str(TOOL), *words], cwd=cwd, capture_output=True, text=True, timeout=120)
    return p.returncode, p.stdout, p.stderr


def write(path, header, rows, sep="\t"):
    path.write_text(sep.join(header) + "\n" + "".join(sep.join(map(str, r)) + "\n" for r in rows))


@pytest.fixture
def fmr_table(tmp_path):
    # Kittel in the plane, Ms = 800 kA/m, g = 2.1, 10 MHz noise, as a CSV.
    H = np.linspace(0.02, 0.5, 30)
    f = 2.1 * MUB_H * np.sqrt(H * (H + MU0 * 800e3)) + np.random.default_rng(1).normal(0, 10e6, 30)
    write(tmp_path / "fmr.csv", ["applied (mT)", "f (GHz)", "sigma (MHz)"],
          [(f"{h * 1e3:.6f}", f"{x / 1e9:.7f}", 10) for h, x in zip(H, f)], sep=",")
    return tmp_path


def test_fit_report_json_best_table_and_picture(fmr_table):
    status, out, err = run(["fmr", "fmr.csv", "--vary", "Ms,g", "--start", "Ms=6e5", "--json",
                            "-o", "best.tsv", "--plot", "fmr.png"], fmr_table)
    assert (status, err) == (0, "")
    r = json.loads(out)
    for name, truth in (("Ms", 800e3), ("g", 2.1)):
        p = r["params"][name]
        assert abs(p["value"] - truth) < 3 * p["stderr"]
    assert 0.4 < r["redchi"] < 2
    best = (fmr_table / "best.tsv").read_text().splitlines()
    assert best[0] == "applied (mT)\tf (GHz)" and len(best) == 31
    # The best table is the model: Kittel at the fitted values.
    h, f = (float(v) for v in best[5].split("\t"))
    Ms, g = r["params"]["Ms"]["value"], r["params"]["g"]["value"]
    assert f * 1e9 == pytest.approx(g * MUB_H * np.sqrt(h / 1e3 * (h / 1e3 + MU0 * Ms)), rel=1e-8)
    assert (fmr_table / "fmr.png").read_bytes()[:4] == b"\x89PNG"

    status, out, err = run(["fmr", "fmr.csv", "--vary", "Ms,g", "--start", "Ms=6e5"], fmr_table)
    assert status == 0 and err == ""
    assert re.search(r"^  Ms {9}= 8\d{5}\.?\d* \+/- [\d.e+]+ A/m", out, re.M)
    assert "C(Ms, g) = " in out and "reduced chi-square" in out


def test_dispersion_with_modes_and_film_options(tmp_path):
    sys.path.insert(0, os.environ.get("PYTHONPATH", ""))
    import msw
    r = msw.modes(Ms="800kA/m", thickness="60nm", exchange="13pJ/m", field="50mT", g=2.1, modes=2,
                  kmin="0rad/um", kmax="25rad/um", N=20)
    f = r["f (GHz)"] + np.random.default_rng(2).normal(0, 0.01, 40)
    write(tmp_path / "bls.tsv", ["k (rad/um)", "mode", "f (GHz)"],
          [(k, int(m), f"{x:.6f}") for k, m, x in zip(r["k (rad/um)"], r["mode"], f)])
    status, out, err = run(["dispersion", "bls.tsv", "--vary", "A", "--start", "A=9e-12", "--Ms", "800kA/m",
                            "--thickness", "60nm", "--field", "50mT", "--g", "2.1", "--json"], tmp_path)
    assert (status, err) == (0, "")
    A = json.loads(out)["params"]["A"]
    assert abs(A["value"] - 13e-12) < 3 * A["stderr"] and A["stderr"] < 0.01 * 13e-12


FMR = ["fmr", "fmr.csv"]
# One row a refusal: the words, the one-line message.
REFUSALS = [
    (["fmr", "none.csv", "--vary", "Ms", "--start", "Ms=8e5"], "none.csv: No such file or directory"),
    (["kittel", "fmr.csv", "--vary", "Ms"], "unknown model 'kittel': fmr, linewidth, dispersion or propagation"),
    (FMR, "the following arguments are required: --vary"),
    (FMR + ["--vary", "Ms"], "Ms is free without a start value (A/m)"),
    (FMR + ["--vary", "Ms,g", "--Ms", "800kA/m"],
     "--Ms fixes Ms, which --vary frees: give its start as --start Ms=VALUE in SI units"),
    (FMR + ["--vary", "Ms,Ku", "--start", "Ms=7e5"],
     "the data cannot tell Ms and Ku apart (correlation +1.00000): fix one of them"),
    (FMR + ["--vary", "Ms,g", "--start", "Ms=3e5", "--start", "g=1.5", "--max-nfev", "2"],
     "the fit did not converge within 2 evaluations of the model"),
    (FMR + ["--vary", "Ms,g", "--start", "Ms=8e5", "--start", "g=2.02", "--bounds", "g=2:2.05"],
     "the fit ended on the bound g = 2.05: the data ask for a value beyond it"),
    (FMR + ["--vary", "Ms", "--start", "Ms=-5"], "Ms = -5.0 is outside its physical range Ms > 0"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--set", "alpha=1"],
     "alpha = 1.0 is outside its physical range 0 <= alpha < 1"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--bounds", "Ms=9e5:1e6"],
     "Ms = 800000 is outside its bounds [900000, 1e+06]"),
    (FMR + ["--vary", "Ms", "--start", "Ms=abc"], "--start Ms=abc: 'abc' is not a number"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--set", "D=1e-3"],
     "D: the library has no Dzyaloshinskii-Moriya interaction yet"),
    (FMR + ["--vary", "A", "--start", "A=1e-11", "--set", "Ms=8e5"], "the fmr model cannot fit A: it fits Ms, g, Ku, alpha"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--plot", "fit.txt"],
     "fit.txt: not a picture name; it must end in .png, .svg or .pdf"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "-o", "fmr.csv"],
     "fmr.csv: the best model's table would overwrite the data"),
    (["fmr", "few.csv", "--vary", "Ms,g", "--start", "Ms=8e5"],
     "2 points cannot fix 2 free parameters: a fit needs more points than free parameters"),
    (["fmr", "nan.csv", "--vary", "Ms", "--start", "Ms=8e5"], "column 'f (GHz)', row 2: nan is not a finite number"),
    (["fmr", "text.csv", "--vary", "Ms", "--start", "Ms=8e5"], "column 'f (GHz)', row 1: 'ten' is not a number"),
    (["fmr", "column.csv", "--vary", "Ms", "--start", "Ms=8e5"],
     "unknown column 'T (K)': the fmr model reads applied (field unit), f (frequency unit), sigma"),
    (["fmr", "unit.csv", "--vary", "Ms", "--start", "Ms=8e5"],
     "column 'f (GHz/T)': unknown unit 'GHz/T'; frequency: Hz, kHz, MHz, GHz"),
    (["fmr", "ragged.csv", "--vary", "Ms", "--start", "Ms=8e5"],
     "ragged.csv: line 4 has 1 fields, the header 2"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--field-angle", "0"], "the model cannot be evaluated at Ms = 800000: "),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--phi", "30"],
     "the fmr model takes no setting 'phi': field_angle, pinning, Ms, thickness, exchange, Ku, g, gamma, alpha"),
    (FMR + ["--vary", "Ms", "--start", "g=2"], "--start g: g is not in --vary"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--set", "Ms=8e5"], "--set Ms: Ms is in --vary"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--bounds", "g=1:3"], "--bounds g: g is not in --vary"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--bounds", "Ms=1e5"], "--bounds Ms=1e5: '1e5' is not a number"),
    (FMR + ["--vary", "Ms", "--start", "Ms"], "--start Ms: give NAME=VALUE"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--start", "Ms=7e5"], "--start Ms given twice"),
    (FMR + ["--vary", "g", "--g", "2.1"], "--g fixes g, which --vary frees: give its start as --start g=VALUE in SI units"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--g", "2.1", "--set", "g=2"], "--g and --set g both fix g"),
    (FMR + ["--vary", ","], "--vary names no parameter"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--field-angle", "90", "--field-angle", "0"], "--field-angle given twice"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--max-nfev", "0"], "--max-nfev 0: at least 1"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--va", "Ms"], "unrecognized arguments: --va Ms"),
    (FMR + ["--vary", "Ms", "--start"], "argument --start: expected one argument"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--max-nfev", "many"], "argument --max-nfev: invalid int value: 'many'"),
    (FMR + ["--vary", "Ms", "--start", "Ms=8e5", "--plot", "fmr.csv"], "fmr.csv: not a picture name; it must end in .png, .svg or .pdf"),
    (FMR + ["--vary", "g", "--start", "g=2"], "Ms is neither fitted nor given"),
    (["fmr", "nounit.csv", "--vary", "Ms", "--start", "Ms=8e5"],
     "column 'f': no unit; give it in parentheses, as 'f' (unit)"),
    (["fmr", "empty.csv", "--vary", "Ms", "--start", "Ms=8e5"], "empty.csv: no header line"),
    (["fmr", "twice.csv", "--vary", "Ms", "--start", "Ms=8e5"], "column 'f' given twice"),
    (["fmr", "nox.csv", "--vary", "Ms", "--start", "Ms=8e5"],
     "no column 'applied': the fmr model reads applied (field unit), f (frequency unit), sigma"),
    (["fmr", "noy.csv", "--vary", "Ms", "--start", "Ms=8e5"],
     "no measured column: the fmr model reads applied (field unit), f (frequency unit), sigma"),
    (["fmr", "sigma0.csv", "--vary", "Ms", "--start", "Ms=8e5"], "column 'sigma', row 2: an uncertainty must be positive"),
    (["fmr", "sigmax.csv", "--vary", "Ms", "--start", "Ms=8e5"], "unknown column 'sigma vg (km/s)': no measured column of that name"),
    (["dispersion", "modeunit.csv", "--vary", "A", "--start", "A=1e-11", "--Ms", "800kA/m", "--thickness", "60nm",
      "--field", "50mT"], "column 'mode (1)': mode takes no unit"),
    (["dispersion", "modeneg.csv", "--vary", "A", "--start", "A=1e-11", "--Ms", "800kA/m", "--thickness", "60nm",
      "--field", "50mT"], "column 'mode': mode numbers are integers from 0"),
    (["propagation", "vg.csv", "--vary", "Ms", "--start", "Ms=1.4e5", "--thickness", "10um", "--field", "437.5Oe",
      "--exchange", "3.7pJ/m"],
     "the magnetostatic surface wave takes no setting 'exchange': wave, field, applied, phi, mode, Ms, thickness, g, alpha"),
    (["propagation", "vg.csv", "--vary", "Ms,A", "--start", "Ms=1.4e5", "--start", "A=3e-12", "--thickness", "10um",
      "--field", "437.5Oe", "--wave", "volume"], "the magnetostatic waves cannot fit A: the modes engine (wave modes) does"),
    (["propagation", "two.csv", "--vary", "Ms", "--start", "Ms=1.4e5", "--thickness", "10um", "--field", "437.5Oe"],
     "several measured quantities are weighed together only with their uncertainties: "
     "give each a column 'sigma NAME (unit)'"),
    (["propagation", "onesigma.csv", "--vary", "Ms", "--start", "Ms=1.4e5", "--thickness", "10um", "--field", "437.5Oe"],
     "each measured column needs its sigma"),
]


@pytest.mark.parametrize("words, message", REFUSALS, ids=[m[:40] for _, m in REFUSALS])
def test_refusals_one_line_status_1_nothing_written(fmr_table, words, message):
    d = fmr_table
    write(d / "few.csv", ["applied (mT)", "f (GHz)"], [(100, 10), (200, 14)], sep=",")
    write(d / "nan.csv", ["applied (mT)", "f (GHz)"], [(100, 10), (200, "nan"), (300, 17)], sep=",")
    write(d / "text.csv", ["applied (mT)", "f (GHz)"], [(100, "ten"), (200, 14), (300, 17)], sep=",")
    write(d / "column.csv", ["applied (mT)", "f (GHz)", "T (K)"], [(100, 10, 4), (200, 14, 4), (300, 17, 4)], sep=",")
    write(d / "unit.csv", ["applied (mT)", "f (GHz/T)"], [(100, 10), (200, 14), (300, 17)], sep=",")
    (d / "empty.csv").write_text("# nothing but a comment\n")
    write(d / "twice.csv", ["applied (mT)", "f (GHz)", "f (MHz)"], [(100, 10, 1e4)] * 3, sep=",")
    write(d / "nounit.csv", ["applied (mT)", "f"], [(100, 10)] * 3, sep=",")
    write(d / "nox.csv", ["f (GHz)"], [(10,)] * 3, sep=",")
    write(d / "noy.csv", ["applied (mT)"], [(10,)] * 3, sep=",")
    write(d / "sigma0.csv", ["applied (mT)", "f (GHz)", "sigma"], [(100, 10, 1), (200, 14, 0), (300, 17, 1)], sep=",")
    write(d / "sigmax.csv", ["applied (mT)", "f (GHz)", "sigma vg (km/s)"], [(100, 10, 1)] * 3, sep=",")
    write(d / "modeunit.csv", ["k (rad/um)", "mode (1)", "f (GHz)"], [(1, 0, 8), (2, 0, 9), (3, 0, 10)], sep=",")
    write(d / "modeneg.csv", ["k (rad/um)", "mode", "f (GHz)"], [(1, 0, 8), (2, -1, 9), (3, 0.5, 10)], sep=",")
    write(d / "two.csv", ["f (GHz)", "vg (km/s)", "decay length (mm)"], [(3, 90, 40), (3.2, 60, 30), (3.4, 30, 10)],
          sep=",")
    write(d / "vg.csv", ["f (GHz)", "vg (km/s)"], [(3, 90), (3.2, 60), (3.4, 30)], sep=",")
    write(d / "onesigma.csv", ["f (GHz)", "vg (km/s)", "decay length (mm)", "sigma vg (km/s)"],
          [(3, 90, 40, 1), (3.2, 60, 30, 1), (3.4, 30, 10, 1)], sep=",")
    (d / "ragged.csv").write_text("# a comment line\napplied (mT),f (GHz)\n100,10\n200\n")
    before = sorted(p.name for p in d.iterdir())
    status, out, err = run(words + ["-o", "best.tsv"] if "-o" not in words else words, d)
    assert status == 1
    assert out == ""
    assert err.startswith(f"msw-fit: {message}") and err.count("\n") == 1, err
    assert sorted(p.name for p in d.iterdir()) == before


def page_text():
    """The page as plain text, its placeholders (italics) as \x01."""
    out = subprocess.run(["groff", "-man", "-Tascii", "-P-c", "-rLL=2000n", "-rHY=0",
                          str(SOURCE / "man" / "man1" / "msw-fit.1")], capture_output=True, text=True).stdout
    out = re.sub(r"_\x08.", "\x01", out)
    out = re.sub(r".\x08", "", out)
    return re.sub("\x01+", "\x01", out)


def test_page_lists_the_options_and_messages():
    text = page_text()
    usage = subprocess.run([str(TOOL), "--help"], capture_output=True, text=True).stdout
    for option in set(re.findall(r"--[a-z-]+[a-z]", usage)):
        assert option in text, option
    section = text.split("\nDIAGNOSTICS\n", 1)[1].split("\nEXAMPLE\n", 1)[0]
    listed = [line.strip() for line in section.splitlines() if line.startswith("       msw-fit: ")]
    patterns = [re.compile(re.escape(m).replace("\x01", ".*")) for m in listed]
    # Every refusal of the table is a message of the page, and each of the
    # page's messages but those no case here can reach is met.
    met = set()
    for _, message in REFUSALS:
        hits = [i for i, p in enumerate(patterns) if p.fullmatch("msw-fit: " + message) or
                (message.endswith(": ") and p.fullmatch("msw-fit: " + message + "x"))]
        assert hits, message
        met.update(hits)
    # Reached by the package's tests, or by no data a test can make on purpose.
    unreachable = {"the data cannot tell ", "the data do not depend", "did not converge: ", "starts on its bound",
                   "found no standard errors", "has \x01 rows", "interrupted"}
    for i, m in enumerate(listed):
        assert i in met or any(u in m for u in unreachable), m


@pytest.mark.parametrize("example, picture", [("fit_fmr_kittel.py", "fit_fmr.png"),
                                               ("fit_bls_exchange.py", "fit_bls.png")])
def test_examples_write_their_pictures(tmp_path, example, picture):
    p = subprocess.run([sys.executable, str(SOURCE / "examples" / example)], cwd=tmp_path, capture_output=True,
                       text=True, timeout=120)
    assert p.returncode == 0, p.stderr
    assert "reduced chi-square" in p.stdout
    assert (tmp_path / picture).read_bytes()[:4] == b"\x89PNG"


def test_installed_msw_fit_finds_its_package_beside_it(fmr_table):
    build = Path(os.environ.get("MSW_BUILD", "build")).resolve()
    prefix = fmr_table / "prefix"
    p = subprocess.run(["cmake", "--install", str(build), "--prefix", str(prefix)], capture_output=True, text=True)
    assert p.returncode == 0, p.stderr
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    p = subprocess.run([str(prefix / "bin" / "msw-fit"), "fmr", "fmr.csv", "--vary", "Ms,g", "--start", "Ms=6e5",
                        "--json"], cwd=fmr_table, capture_output=True, text=True, env=env, timeout=120)
    assert p.returncode == 0, p.stderr
    assert json.loads(p.stdout)["params"]["g"]["value"] == pytest.approx(2.1, rel=1e-2)
    assert (prefix / "share" / "man" / "man1" / "msw-fit.1").is_file()
