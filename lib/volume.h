// The backward volume wave: its dispersion residuals and its band edges.
#pragma once
#include <cstdint>

namespace msw::volume {

// The wave number kd that the dispersion relation of mode `mode` gives at the
// frequency o, for the real-part and the imaginary-part branch, at the angle
// p in radians; the residuals are these minus the grid's kd.
double kd_re(double o, int64_t mode, double h, double a, double p);
double kd_im(double o, int64_t mode, double h, double a, double p);

int disp_re(double kd, double o, int64_t mode, double h, double a, double p, double* ans);
int disp_im(double kd, double o, int64_t mode, double h, double a, double p, double* ans);

// The same values for c = cos p and s = sin p worked out once.
double kd_re_cs(double o, int64_t mode, double h, double a, double c, double s);
double kd_im_cs(double o, int64_t mode, double h, double a, double c, double s);

// A residual as the tracer's cache sees it, with the run's parameters bound
// and cos p, sin p worked out once: the residual function itself (literal)
// and its kd-independent value (value).
struct residual {
    int (*Disp)(double kd, double o, int64_t mode, double h, double a, double p, double* ans);
    double (*kd_of)(double o, int64_t mode, double h, double a, double c, double s);
    int64_t mode;
    double H, A, P, c, s;
    int literal(double kd, double o, double* ans) const { return Disp(kd, o, mode, H, A, P, ans); }
    int value(double o, double* k) const {
        *k = kd_of(o, mode, H, A, c, s);
        return 0;
    }
};

// The band: two downward scans of F = |cos²p + sin²p/mu| from sqrt(h² + h),
// the lower edge at the first minimum of F, the upper edge where F first falls.
struct spectrum {
    double omin, omax;
};

double F(double o, double a, double p, double h);
spectrum spectr(double Oh, double alpha, double phi);

}  // namespace msw::volume
