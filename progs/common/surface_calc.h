// Dispersion residuals and branch tracer of a surface-wave solver; each of
// the two solvers defines them with its own phase term.
#pragma once
#include <cstdio>

#include "cache.h"
#include "types.h"

// The complex wave number kappa that the dispersion relation gives at o:
// Re kappa and -Im kappa through k, or 1 when the point is refused. The
// residuals are these minus the grid's kd.
int kdRe(double o, double h, double a, double p, double* k);
int kdIm(double o, double h, double a, double p, double* k);

int DispRe(double kd, double o, double h, double a, double p, double* ans);
int DispIm(double kd, double o, double h, double a, double p, double* ans);

// The tracer, writing its "?" lines to q; literal evaluation calls the
// residual functions at every step, as a reference for the cached one.
data_struct calc(data_struct data, FILE* q, evaluation mode = evaluation::cached, eval_stats* stats = nullptr);
