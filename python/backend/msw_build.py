"""A PEP 517 backend for `pip install .`: the project's own CMake builds the
extension against the running interpreter and the numpy and pybind11 it sees,
and the package goes into a wheel with its stubs. Offline: it asks for no
build requirements (pip install --no-build-isolation .).

The build directory is temporary; CMAKE_BUILD_PARALLEL_LEVEL sets the jobs
(default: one per processor).
"""
import base64
import hashlib
import io
import os
import re
import subprocess
import sys
import sysconfig
import tarfile
import tempfile
import zipfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]


def _version():
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"project\(msw\b[^)]*\bVERSION\s+([0-9.]+)", text).group(1)


def _tag():
    v = "%d%d" % sys.version_info[:2]
    platform = re.sub(r"[-.]", "_", sysconfig.get_platform())
    return f"cp{v}-cp{v}-{platform}"


def _metadata(version):
    return (f"Metadata-Version: 2.1\nName: msw\nVersion: {version}\n"
            "Summary: Spin waves in damped magnetic films: dispersion, group velocity, decay length, lifetime\n"
            "Requires-Python: >=3.9\nRequires-Dist: numpy\n"
            "Provides-Extra: fit\nRequires-Dist: lmfit; extra == \"fit\"\n")


def _run(cmd):
    print("+", " ".join(str(c) for c in cmd), file=sys.stderr, flush=True)
    subprocess.run([str(c) for c in cmd], check=True, stdout=sys.stderr)


def _pybind11_dir():
    # A pybind11 the interpreter imports (pip's, in a virtual environment)
    # brings its CMake files; otherwise CMake finds the system's.
    try:
        import pybind11
        return pybind11.get_cmake_dir()
    except ImportError:
        return None


def _build_package(build):
    """Configures and builds the extension; returns the package's directory."""
    cmd = ["cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DBUILD_TESTING=OFF",
           "-DMSW_REQUIRE_PYTHON=ON", f"-DPython3_EXECUTABLE={sys.executable}"]
    cmake_dir = _pybind11_dir()
    if cmake_dir:
        cmd.append(f"-Dpybind11_DIR={cmake_dir}")
    _run(cmd)
    jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
    _run(["cmake", "--build", build, "-j", jobs, "--target", "_msw", "msw_python"])
    return Path(build) / "python" / "msw"


def _record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    version, tag = _version(), _tag()
    dist_info = f"msw-{version}.dist-info"
    with tempfile.TemporaryDirectory(prefix="msw-wheel-") as build:
        package = _build_package(build)
        files = {f"msw/{p.name}": p.read_bytes() for p in sorted(package.iterdir())
                 if p.is_file() and (p.suffix in (".py", ".pyi", ".so") or p.name == "py.typed")}
    if not any(name.endswith(".so") for name in files):
        raise RuntimeError("the build made no extension module _msw")
    files[f"{dist_info}/METADATA"] = _metadata(version).encode()
    files[f"{dist_info}/WHEEL"] = (f"Wheel-Version: 1.0\nGenerator: msw_build\nRoot-Is-Purelib: false\n"
                                   f"Tag: {tag}\n").encode()
    record = [_record_line(n, d) for n, d in files.items()] + [f"{dist_info}/RECORD,,"]
    files[f"{dist_info}/RECORD"] = ("\n".join(record) + "\n").encode()
    name = f"msw-{version}-{tag}.whl"
    with zipfile.ZipFile(Path(wheel_directory) / name, "w", zipfile.ZIP_DEFLATED) as z:
        for n, d in files.items():
            z.writestr(n, d)
    return name


def build_sdist(sdist_directory, config_settings=None):
    version = _version()
    base = f"msw-{version}"
    listed = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z"], capture_output=True)
    names = [n for n in listed.stdout.decode().split("\0") if n] if listed.returncode == 0 else None
    with tarfile.open(Path(sdist_directory) / f"{base}.tar.gz", "w:gz") as t:
        if names is None:
            t.add(SOURCE, arcname=base, filter=lambda i: None if "/build" in i.name else i)
        else:
            for n in names:
                if (SOURCE / n).exists():
                    t.add(SOURCE / n, arcname=f"{base}/{n}", recursive=False)
        info = tarfile.TarInfo(f"{base}/PKG-INFO")
        data = _metadata(version).encode()
        info.size = len(data)
        t.addfile(info, io.BytesIO(data))
    return f"{base}.tar.gz"
