// Dispersion residuals and branch tracer of the backward volume wave.
#pragma once
#include <cstdint>

#include "cache.h"
#include "types.h"

// The wave number kd that the dispersion relation of mode `mode` gives at the
// frequency o, for the real-part and the imaginary-part branch; the
// residuals are these minus the grid's kd.
double kdRe(double o, int64_t mode, double h, double a, double p);
double kdIm(double o, int64_t mode, double h, double a, double p);

int DispRe(double kd, double o, int64_t mode, double h, double a, double p, double* ans);
int DispIm(double kd, double o, int64_t mode, double h, double a, double p, double* ans);

// The tracer; literal evaluation calls the residual functions at every step,
// as a reference for the cached one.
data_struct calc(data_struct data, evaluation how, eval_stats* stats);
