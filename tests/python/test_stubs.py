# The package's type stubs name every public function with the parameters,
# kinds and defaults-or-not of the function itself.
import ast
import inspect
from pathlib import Path

import msw

STUB = Path(msw.__file__).with_name("__init__.pyi")


def stub_functions():
    tree = ast.parse(STUB.read_text())
    out = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            a = node.args
            params = [(p.arg, "positional") for p in a.posonlyargs + a.args]
            params += [(p.arg, "keyword") for p in a.kwonlyargs]
            required = {p.arg for p in (a.posonlyargs + a.args)[:len(a.posonlyargs + a.args) - len(a.defaults)]}
            required |= {p.arg for p, d in zip(a.kwonlyargs, a.kw_defaults) if d is None}
            out.setdefault(node.name, (params, required))  # the first overload stands for all
    return out


def test_every_public_function_has_its_stub():
    stubs = stub_functions()
    for name in msw.__all__:
        f = getattr(msw, name)
        if not inspect.isfunction(f):
            continue
        assert name in stubs, f"{name} has no stub"
        sig = inspect.signature(f)
        kinds = {inspect.Parameter.KEYWORD_ONLY: "keyword"}
        params = [(p.name, kinds.get(p.kind, "positional")) for p in sig.parameters.values()]
        required = {p.name for p in sig.parameters.values() if p.default is inspect.Parameter.empty}
        assert stubs[name] == (params, required), name


def test_every_public_name_is_in_the_stubs():
    names = set(stub_functions())
    tree = ast.parse(STUB.read_text())
    names |= {n.target.id for n in tree.body if isinstance(n, ast.AnnAssign)}
    names |= {n.name for n in tree.body if isinstance(n, ast.ClassDef)}
    assert set(msw.__all__) <= names, set(msw.__all__) - names
