# Type stubs of the package msw; the docstrings are the module's own.
from typing import Any, Callable, Iterable, Literal, Mapping, Sequence, overload

import numpy as np
import numpy.typing as npt

Solver = Literal["tarnel", "sivrak", "quessel"]
Wave = Literal["volume", "surface", "forward"]
Number = float | int
Columns = dict[str, npt.NDArray[np.float64]]

SOLVERS: tuple[str, ...]
WAVES: tuple[str, ...]
FILM_COLUMNS: tuple[str, ...]
MODES_COLUMNS: tuple[str, ...]
MATERIALS: tuple[str, ...]

class Trace:
    solver: str
    a: float
    Oh: float
    phi: float
    mode: int | None
    xmin: float
    xmax: float
    N: int
    kd_re: npt.NDArray[np.float64]
    w_re: npt.NDArray[np.float64]
    kd_im: npt.NDArray[np.float64]
    w_im: npt.NDArray[np.float64]
    status: int
    refused: int
    def table(self) -> str: ...

def trace(solver: Solver, *, a: Number = ..., Oh: Number = ..., phi: Number | None = ..., mode: int | None = ...,
          xmin: Number = ..., xmax: Number | None = ..., N: int = ...) -> Trace: ...
def sweep(solver: Solver, runs: Iterable[Mapping[str, Any]], *, client: Any = ..., threads: int | None = ...,
          batch: int | None = ..., timeout: float | None = ...) -> list[Trace]: ...
@overload
def kappa(wave: Wave, W: float, *, Oh: Number, a: Number = ..., phi: Number | None = ...,
          mode: int | None = ...) -> complex: ...
@overload
def kappa(wave: Wave, W: npt.ArrayLike, *, Oh: Number, a: Number = ..., phi: Number | None = ...,
          mode: int | None = ...) -> npt.NDArray[np.complex128]: ...
def band(wave: Wave, *, Oh: Number, phi: Number | None = ...) -> tuple[float, float]: ...
def film(wave: Wave, *, field: str | None = ..., Ms: str | None = ..., thickness: str, applied: str | None = ...,
         g: Number | str | None = ..., alpha: Number | str | None = ..., phi: Number | str | None = ...,
         mode: int | str | None = ..., kmin: str | None = ..., kmax: str | None = ..., fmin: str | None = ...,
         fmax: str | None = ..., N: int | str = ..., material: str | None = ...) -> Columns: ...
def modes(*, Ms: str | None = ..., thickness: str, exchange: str | None = ..., field: str | None = ...,
          theta: Number | str | None = ..., applied: str | None = ..., field_angle: Number | str | None = ...,
          g: Number | str | None = ..., gamma: str | None = ..., Ku: str | None = ..., alpha: Number | str | None = ...,
          phi: Number | str | None = ..., modes: int | str | None = ..., pinning: str | None = ...,
          kmin: str | None = ..., kmax: str | None = ..., N: int | str | None = ...,
          material: str | None = ...) -> Columns: ...
@overload
def material(name: str, *, si: Literal[False] = ...) -> dict[str, str]: ...
@overload
def material(name: str, *, si: Literal[True]) -> dict[str, float]: ...
def parse_command_line(solver: Solver, words: Sequence[str]) -> tuple[dict[str, Any], str]: ...
