# cmake --install puts the package where its interpreter looks under the
# prefix, and it imports and traces from there, without the build tree.
import os
import site
import subprocess
import sys

from conftest import BUILD, program


def test_the_installed_package_imports_from_the_prefix(tmp_path):
    prefix = tmp_path / "prefix"
    p = subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(prefix)], capture_output=True, text=True,
                       timeout=300)
    assert p.returncode == 0, p.stdout + p.stderr
    places = site.getsitepackages([str(prefix)])
    found = [d for d in places if os.path.isfile(os.path.join(d, "msw", "__init__.py"))]
    assert found, f"msw is in none of {places}"
    assert any(f.startswith("_msw") and f.endswith(".so") for f in os.listdir(os.path.join(found[0], "msw")))
    assert os.access(prefix / "bin" / "sweep-dask", os.X_OK)

    check = ("import site, sys; sys.path[:0] = site.getsitepackages([sys.argv[1]]); import msw; "
             "print(msw.__file__); print(msw.trace('quessel', a=0.01, N=5).table(), end='')")
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    p = subprocess.run([sys.executable, "-c", check, str(prefix)], capture_output=True, text=True, env=env,
                       cwd=tmp_path, timeout=60)
    assert p.returncode == 0, p.stderr
    where, table = p.stdout.split("\n", 1)
    assert where.startswith(str(prefix))
    q = subprocess.run([program("quessel"), "-a", "0.01", "-N", "5"], capture_output=True, text=True, timeout=60)
    assert table == q.stdout
