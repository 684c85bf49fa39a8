// Dispersion residuals and band edges of the backward volume wave.
#pragma once
#include <cstdint>

namespace msw::tarnel {

// The wave number kd that the dispersion relation of mode `mode` gives at the
// frequency o, for the real-part and the imaginary-part branch; the
// residuals are these minus the grid's kd.
double kdRe(double o, int64_t mode, double h, double a, double p);
double kdIm(double o, int64_t mode, double h, double a, double p);

int DispRe(double kd, double o, int64_t mode, double h, double a, double p, double* ans);
int DispIm(double kd, double o, int64_t mode, double h, double a, double p, double* ans);

// The band: two downward scans of |cos²p + sin²p/mu| from sqrt(h² + h).
struct spectrum {
    double omin, omax;
};

double M1(double o, double a, double h);
double M2(double o, double a, double h);
double F(double o, double a, double p, double h);
spectrum spectr(double Oh, double alpha, double phi);

}  // namespace msw::tarnel
