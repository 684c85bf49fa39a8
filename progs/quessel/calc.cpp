// Dispersion residuals and branch tracer of the second surface-wave solver.
#include "calc.h"

#include <cmath>

#include "surface.h"
#include "tracer.h"

namespace {

// Half the one-argument arc tangent of 2·z2/(1 − |z|²), between -pi/4 and
// pi/4: Im artanh z when |z| < 1, moved by pi/2 into that range when |z| > 1.
double Z2(const surface_terms& t) {
    return atan((t.z2 + t.z2) / ((1 - t.z1 * t.z1) - t.z2 * t.z2)) * 0.5;
}

// Keeps the grid from its start to the first peak of the curve.
kd_range first_peak(const double* x, const double* y, int64_t N, kd_range r) {
    int64_t i = 0;
    while (i < N - 1 && !(y[i] > y[i + 1])) ++i;
    return make_range(r.KDmin, x[i], N);
}

}  // namespace

int kdRe(double o, double h, double a, double p, double* k) {
    surface_terms t;
    if (surface_terms_at(o, h, a, p, &t)) return 1;
    *k = kappa_re(t, Z2(t));
    return 0;
}

int kdIm(double o, double h, double a, double p, double* k) {
    surface_terms t;
    if (surface_terms_at(o, h, a, p, &t)) return 1;
    *k = kappa_im(t, Z2(t));
    return 0;
}

int DispRe(double kd, double o, double h, double a, double p, double* ans) {
    double k;
    if (kdRe(o, h, a, p, &k)) return 1;
    *ans = k - kd;
    return 0;
}

int DispIm(double kd, double o, double h, double a, double p, double* ans) {
    double k;
    if (kdIm(o, h, a, p, &k)) return 1;
    *ans = k - kd;
    return 0;
}

data_struct calc(data_struct data, FILE* q) {
    const int64_t N = data.N;
    const double A = data.alpha, H = data.Oh, P = (3.141592653589793 * data.phi) / 180, E = 1e-15;
    // The band edges of the first solver traded: omax finds the upper one.
    const double Omin = sqrt(H * H + H), Omax = omax(data);
    const double dO_def = (Omax - Omin) / 1000;

    // Every end correction is half the last step, toward the middle of the
    // last bracket; only pass 2 reports refused points.
    auto pass = [&](int k, kd_range r, double* x, double* y) {
        const bool down = k <= 2;
        auto Disp = down ? DispRe : DispIm;
        auto go_on = [&](double o) { return down ? o >= Omin : o <= Omax; };
        auto refused = [&] {
            if (k == 2) fputs("?\n", q);
        };
        run_pass(N, down, r, x, y, [&](double kd) {
            auto R = [&](double o, double* ans) { return Disp(kd, o, H, A, P, ans); };
            scan_end end = point_scan(R, down ? Omax : Omin, dO_def, E, down, go_on, refused);
            if (!(end.y < Omax)) return end.y;
            return down ? end.dO / 2 + end.y : end.y - end.dO / 2;
        });
    };
    return trace(data, Omin, Omax, pass, first_peak, rising_stretch);
}

data_struct calc(data_struct data) { return calc(data, stdout); }
