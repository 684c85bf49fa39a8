#!/usr/bin/env bash
# The documentation site as the docs target builds it (Sphinx, every warning
# an error): the pages the site must have, by their titles, each tutorial's
# pictures, every public function of include/msw in the C++ reference, every
# public function of the Python package in its reference, every manual page,
# and the site installed under share/doc/msw/html.
# Usage: docs_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=${1:?usage: docs_test.sh BUILD_DIR SOURCE_DIR}
src=${2:?usage: docs_test.sh BUILD_DIR SOURCE_DIR}
build=$(cd "$build" && pwd) && src=$(cd "$src" && pwd) || exit 1
. "$(dirname "${BASH_SOURCE[0]}")/support/checks.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --build "$build" --target docs >"$tmp/docs.log" 2>&1 ||
  { echo "FAIL: the docs target: $(grep -E 'WARNING|ERROR|CRITICAL|error|failed' "$tmp/docs.log" | head -n 20)" >&2; exit 1; }
site=$build/doc/site

PYTHONPATH=$build/python /usr/bin/python3 - "$site" "$src" <<'PY' || fail "the site's pages"
import html, inspect, re, sys
from pathlib import Path
import msw

site, src = Path(sys.argv[1]), Path(sys.argv[2])
bad = []
def text(p):
    return html.unescape(p.read_text()).replace("\u2019", "'")

# The pages, by their titles.
titles = {re.sub(r"<[^>]*>", "", m).replace("¶", "").strip(): p
          for p in site.rglob("*.html") for m in re.findall(r"<h1>(.*?)</h1>", text(p), re.S)}
want = ["Getting started", "Tutorials", "A YIG film's magnetostatic waves", "Thickness modes of thin films",
        "A tilted field", "The page", "A notebook with pandas and matplotlib", "A sweep on Dask",
        "Materials", "The physics", "Accuracy", "Benchmarks", "C++ reference", "Python reference", "Manual pages"]
bad += [f"no page titled {t!r}" for t in want if t not in titles]

# Each tutorial shows pictures, and each picture is there with something in it.
for t in want[2:8]:
    page = titles.get(t)
    if not page:
        continue
    pics = re.findall(r'<img[^>]*src="([^"]+)"', text(page))
    if t != "A sweep on Dask" and not pics:
        bad.append(f"the tutorial {t!r} shows no picture")
    for src_ in pics:
        f = (page.parent / src_).resolve()
        if not f.is_file() or f.stat().st_size < 1000:
            bad.append(f"{t!r}: its picture {src_} is missing or empty")

# The C++ reference: every free function declared in include/msw and msw_text, found
# from the headers themselves (declarations at the start of a line).
cpp = text(titles.get("C++ reference", site / "cpp-reference.html"))
decl = re.compile(r"^(?!(?:struct|class|enum|using|namespace|typedef|template|extern|return)\b)"
                  r"(?:inline |constexpr |static )*[A-Za-z_][\w:<>,* &]*?[ *&]([a-z_]\w*)\(", re.M)
names = set()
for h in sorted([*(src / "include" / "msw").glob("*.h"), *(src / "include" / "msw_text").glob("*.h")]):
    code = re.sub(r"//[^\n]*", "", h.read_text())
    names |= {(h.name, n) for n in decl.findall(code)}
if len(names) < 20:
    bad.append(f"only {len(names)} functions found in include/msw")
for h, n in sorted(names):
    if f'id="_CPPv4N3msw{len(n)}{n}' not in cpp:
        bad.append(f"the C++ reference does not name {n} of {h}")
# And the public member functions (constructors included) of its classes.
member = re.compile(r"^    (?:explicit |virtual |static |inline |constexpr )*(?:[A-Za-z_][\w:<>,* &]*?[ *&])?(\w+)\(")
members = 0
for h in sorted([*(src / "include" / "msw").glob("*.h"), *(src / "include" / "msw_text").glob("*.h")]):
    cls, public = None, False
    for line in re.sub(r"//[^\n]*", "", h.read_text()).split("\n"):
        m = re.match(r"^(struct|class) (\w+)\b[^;]*$", line)
        if m:
            cls, public = m.group(2), m.group(1) == "struct"
        elif line.startswith("};"):
            cls = None
        elif cls and re.match(r"^(public|private|protected):", line.strip()):
            public = line.strip().startswith("public")
        elif cls and public and (m := member.match(line)) and m.group(1) not in ("return", "if", "for"):
            n = m.group(1)
            members += 1
            if not re.search(rf'id="_CPPv4NK?3msw{len(cls)}{cls}{len(n)}{n}', cpp):
                bad.append(f"the C++ reference does not name {cls}::{n} of {h.name}")
if members < 5:
    bad.append(f"only {members} member functions found in include/msw")

# The Python reference: every function and class the package exports.
py = text(titles.get("Python reference", site / "python-reference.html"))
for n in msw.__all__:
    if not re.search(rf'id="msw\.{re.escape(n)}"', py):
        bad.append(f"the Python reference does not name msw.{n}")

# The manual pages, each as a section holding its NAME line.
man = text(titles.get("Manual pages", site / "manual.html"))
for page in sorted((src / "man" / "man1").glob("*.1")):
    name = page.stem
    if not re.search(rf"<h2>{re.escape(name)}", man) or not re.search(rf"{re.escape(name)} +- ", man):
        bad.append(f"the manual pages lack {name}")

print("\n".join(bad), file=sys.stderr)
sys.exit(1 if bad else 0)
PY

# Installed with the rest.
cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 || fail "cmake --install: $(tail -n 5 "$tmp/install.log")"
[ -s "$tmp/prefix/share/doc/msw/html/index.html" ] && [ -s "$tmp/prefix/share/doc/msw/html/cpp-reference.html" ] ||
  fail "the site is not installed under share/doc/msw/html"

[ "$failures" -eq 0 ] || finish docs
echo "docs: the site builds without a warning, with every page, function and manual page"
