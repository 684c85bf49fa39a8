#!/usr/bin/env bash
# pip install . as a user does it: into a fresh virtual environment over
# Debian's interpreter, offline, from a copy of the source tree; then from
# another directory the installed package prints the same tables as this
# build's, and it carries its type stubs and docstrings.
# Usage: pip_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=${1:?usage: pip_test.sh BUILD_DIR SOURCE_DIR}
src=${2:?usage: pip_test.sh BUILD_DIR SOURCE_DIR}
build=$(cd "$build" && pwd) && src=$(cd "$src" && pwd) || exit 1
. "$(dirname "${BASH_SOURCE[0]}")/support/checks.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The files git knows (and untracked ones it would not ignore), as a clone has them.
mkdir -p "$tmp/src" "$tmp/elsewhere"
source_tar "$src" | tar -xf - -C "$tmp/src" || { echo "FAIL: cannot copy the source tree" >&2; exit 1; }

/usr/bin/python3 -m venv --system-site-packages "$tmp/venv" || { echo "FAIL: python3 -m venv" >&2; exit 1; }
(cd "$tmp/src" && CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4} \
  "$tmp/venv/bin/pip" install --no-build-isolation --no-index --no-cache-dir . >"$tmp/pip.log" 2>&1) ||
  { echo "FAIL: pip install --no-build-isolation . failed: $(tail -n 30 "$tmp/pip.log")" >&2; exit 1; }

# The same calls on the installed package and on this build's, printed.
cat >"$tmp/calls.py" <<'PY'
import msw
print(msw.modes(Ms="800kA/m", thickness="20nm", exchange="13pJ/m", g=2.1, field="50mT", alpha=0.007, modes=3, N=20))
print(msw.modes(material="yig", thickness="100nm", field="50mT", phi=90, N=20))
print(msw.film("surface", field="437.5 Oe", Ms="1750 G", thickness="10 um", alpha=1e-4, N=20))
print(msw.trace("quessel", a=0.01, N=50).table())
print(msw.kappa("volume", [0.5, 0.55], Oh=0.25, a=1e-3).tolist())
PY
(cd "$tmp/elsewhere" && env -u PYTHONPATH "$tmp/venv/bin/python" -W ignore "$tmp/calls.py") >"$tmp/venv.out" 2>&1 ||
  fail "the installed package: $(tail -n 5 "$tmp/venv.out")"
(cd "$tmp/elsewhere" && PYTHONPATH=$build/python /usr/bin/python3 -W ignore "$tmp/calls.py") >"$tmp/build.out" 2>&1 ||
  fail "the build's package: $(tail -n 5 "$tmp/build.out")"
[ -s "$tmp/venv.out" ] && cmp -s "$tmp/venv.out" "$tmp/build.out" ||
  fail "the installed package prints other tables than the build's: $(diff "$tmp/venv.out" "$tmp/build.out" | head -n 6)"

# Imported from the environment, not from a source or build tree; stubs, marker and docstrings.
(cd "$tmp/elsewhere" && env -u PYTHONPATH "$tmp/venv/bin/python" - "$tmp/venv" <<'PY') || fail "the installed package's files"
import inspect, os, sys
import msw
d = os.path.dirname(msw.__file__)
assert d.startswith(sys.argv[1]), d
for f in ("__init__.pyi", "py.typed"):
    assert os.path.isfile(os.path.join(d, f)), f
for name in ("trace", "sweep", "kappa", "band", "film", "modes", "material", "parse_command_line"):
    assert len(inspect.getdoc(getattr(msw, name)) or "") > 100, name
PY

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "pip: installed in a fresh environment, the same tables as the build's"
