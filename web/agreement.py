"""How far two of msw-film's outputs are apart in their numbers: the page's
tests and its agreement benchmark measure the page's tables against
msw-film's with it."""
import math
import re

NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?|[-+]?inf|nan")


def numbers(line):
    return [float(x) for x in NUMBER.findall(line)]


def worst_relative(a, b):
    """The largest relative difference between the numbers of two texts that
    are alike around their numbers; inf where anything else differs. In a
    row of the table a number is measured against the larger of itself and
    its column's largest (a group velocity of 1e-16 km/s at k = 0 is a
    rounding of 0, whose digits no two computations share)."""
    la, lb = a.split("\n"), b.split("\n")
    if len(la) != len(lb) or any(NUMBER.split(x) != NUMBER.split(y) for x, y in zip(la, lb)):
        return math.inf
    scale = {}
    for line in la + lb:
        if "\t" in line and not line.startswith(("#", "f (GHz)", "mode")):
            for c, v in enumerate(numbers(line)):
                if math.isfinite(v):
                    scale[c] = max(scale.get(c, 0.0), abs(v))
    worst = 0.0
    for x, y in zip(la, lb):
        row = "\t" in x and not x.startswith(("#", "f (GHz)", "mode"))
        for c, (u, v) in enumerate(zip(numbers(x), numbers(y))):
            if u == v or (math.isnan(u) and math.isnan(v)):
                continue
            worst = max(worst, abs(u - v) / max(abs(u), abs(v), scale.get(c, 0.0) if row else 0.0))
    return worst
