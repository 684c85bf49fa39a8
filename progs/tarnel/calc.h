// Dispersion residuals and branch tracer of the backward volume wave.
#pragma once
#include <cstdint>

#include "types.h"

// The wave number kd that the dispersion relation of mode `mode` gives at the
// frequency o, for the real-part and the imaginary-part branch; the
// residuals are these minus the grid's kd.
double kdRe(double o, int64_t mode, double h, double a, double p);
double kdIm(double o, int64_t mode, double h, double a, double p);

int DispRe(double kd, double o, int64_t mode, double h, double a, double p, double* ans);
int DispIm(double kd, double o, int64_t mode, double h, double a, double p, double* ans);
