"""Wall time of msw.modes in one process: 200 wave numbers to 50 rad/um, 5 modes, every column, for the
two films of bench/run-film. Usage: PYTHONPATH=<build>/python /usr/bin/python3 bench/modes_python.py [runs]"""
import statistics
import sys
import time
import warnings

import msw

FILMS = {
    "20 nm permalloy": dict(Ms="800kA/m", thickness="20nm", exchange="13pJ/m", g=2.1, field="50mT", alpha=0.007,
                            modes=5),
    "100 nm YIG": dict(Ms="1750G", thickness="100nm", exchange="3.7pJ/m", field="50mT", alpha=1e-4, modes=5),
}


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 11
    warnings.simplefilter("ignore")
    print(f"msw.modes, 200 wave numbers x 5 modes; {runs} runs      median       min       max (ms)")
    for name, kw in FILMS.items():
        msw.modes(**kw)  # warm-up
        t = []
        for _ in range(runs):
            t0 = time.perf_counter()
            msw.modes(**kw)
            t.append(time.perf_counter() - t0)
        print(f"{'in Python: ' + name:44s} {statistics.median(t) * 1e3:9.3f} {min(t) * 1e3:9.3f} {max(t) * 1e3:9.3f}")


if __name__ == "__main__":
    main()
