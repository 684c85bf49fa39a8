# Type stubs of the package msw; the docstrings are the module's own.
from typing import Any, Callable, Iterable, Literal, Mapping, Sequence, overload

import numpy as np
import numpy.typing as npt

Solver = Literal["tarnel", "sivrak", "quessel"]
Wave = Literal["volume", "surface", "forward"]
Number = float | int
Columns = dict[str, npt.NDArray[np.float64]]
# The modes' columns: "mode" integers, the others doubles.
ModeColumns = dict[str, npt.NDArray[np.float64] | npt.NDArray[np.int64]]
# A dimensioned value: a number in SI units (fields and Ms in A/m) or a string with its unit.
Dimensioned = Number | str

SOLVERS: tuple[str, ...]
WAVES: tuple[str, ...]
FILM_COLUMNS: tuple[str, ...]
MODES_COLUMNS: tuple[str, ...]
MATERIALS: tuple[str, ...]

class Trace:
    solver: str
    alpha: float
    @property
    def a(self) -> float: ...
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

def trace(solver: Solver, *, alpha: Number | None = ..., Oh: Number = ..., phi: Number | None = ...,
          mode: int | None = ..., xmin: Number = ..., xmax: Number | None = ..., N: int = ...,
          a: Number | None = ...) -> Trace: ...
def sweep(solver: Solver, runs: Iterable[Mapping[str, Any]], *, client: Any = ..., threads: int | None = ...,
          batch: int | None = ..., timeout: float | None = ...) -> list[Trace]: ...
@overload
def kappa(wave: Wave, W: float, *, Oh: Number, alpha: Number | None = ..., phi: Number | None = ...,
          mode: int | None = ..., a: Number | None = ...) -> complex: ...
@overload
def kappa(wave: Wave, W: npt.ArrayLike, *, Oh: Number, alpha: Number | None = ..., phi: Number | None = ...,
          mode: int | None = ..., a: Number | None = ...) -> npt.NDArray[np.complex128]: ...
def band(wave: Wave, *, Oh: Number, phi: Number | None = ...) -> tuple[float, float]: ...
def film(wave: Wave, *, field: Dimensioned | None = ..., Ms: Dimensioned | None = ..., thickness: Dimensioned,
         applied: Dimensioned | None = ..., g: Number | str | None = ..., alpha: Number | str | None = ...,
         phi: Number | str | None = ..., mode: int | str | None = ..., kmin: Dimensioned | None = ...,
         kmax: Dimensioned | None = ..., fmin: Dimensioned | None = ..., fmax: Dimensioned | None = ...,
         N: int | str = ..., material: str | None = ..., exchange: Dimensioned | None = ...) -> Columns: ...
def modes(*, Ms: Dimensioned | None = ..., thickness: Dimensioned | None = ..., exchange: Dimensioned | None = ...,
          field: Dimensioned | None = ..., theta: Number | str | None = ..., applied: Dimensioned | None = ...,
          field_angle: Number | str | None = ..., g: Number | str | None = ..., gamma: Dimensioned | None = ...,
          Ku: Dimensioned | None = ..., alpha: Number | str | None = ..., phi: Number | str | None = ...,
          modes: int | str | None = ..., pinning: str | None = ..., kmin: Dimensioned | None = ...,
          kmax: Dimensioned | None = ..., N: int | str | None = ..., material: str | None = ...,
          fmin: Dimensioned | None = ..., fmax: Dimensioned | None = ...,
          threads: int | str | None = ...,
          profiles: bool = ..., profile_points: int | str | None = ..., order: str | None = ...,
          sweep: tuple[str, Dimensioned | Number, Dimensioned | Number] | None = ..., k: Dimensioned | None = ...,
          linewidth0: Dimensioned | None = ...) -> Any: ...
def antenna(wave: Wave, *, field: str | None = ..., applied: str | None = ..., Ms: str | None = ..., thickness: str,
            g: Number | str | None = ..., alpha: Number | str | None = ..., phi: Number | str | None = ...,
            mode: int | str | None = ..., antenna: str, width: str | None = ..., signal: str | None = ...,
            gap: str | None = ..., ground: str | None = ..., height: str | None = ..., distance: str | None = ...,
            fmin: str | None = ..., fmax: str | None = ..., kmin: str | None = ..., kmax: str | None = ...,
            N: int | str | None = ..., spectrum: bool = ..., material: str | None = ...) -> Columns: ...
@overload
def material(name: str, *, si: Literal[False] = ...) -> dict[str, str]: ...
@overload
def material(name: str, *, si: Literal[True]) -> dict[str, float]: ...
def parse_command_line(solver: Solver, words: Sequence[str]) -> tuple[dict[str, Any], str]: ...
