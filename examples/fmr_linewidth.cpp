// An FMR sweep of a 20 nm permalloy film: the uniform mode's frequency and its
// field-swept linewidth over the applied field in the plane, at k = 0.
#include <cstdio>
#include <exception>

#include "msw/error.h"
#include "msw/sweep.h"

int main() {
    // Ms = 800 kA/m, A = 13 pJ/m, g = 2.1 (gamma/2pi = 2.1 muB/h), alpha = 0.007.
    const double mu0 = 1.25663706212e-6, gamma = 2.1 * 1.39962449361e10;
    try {
        const msw::magnetic_film film(800e3, 20e-9, 13e-12, gamma, 0.007);
        msw::sweep_plan plan;
        plan.what = msw::swept::applied;
        plan.angle = 90;  // in the plane
        for (int i = 0; i < 5; ++i) plan.values.push_back((0.05 + 0.1 * i) / mu0);  // 50 to 450 mT
        const msw::sweep_columns c = msw::sweep_modes(film, plan, 0, 1, 0.0);
        printf("mu0H (mT)\tf (GHz)\tlinewidth (mT)\t2 alpha f/gamma (mT)\n");
        for (size_t i = 0; i < plan.values.size(); ++i)
            printf("%.10g\t%.10g\t%.10g\t%.10g\n", plan.values[i] * mu0 * 1e3, c.columns.f[i] / 1e9,
                   c.linewidth[i] * 1e3, 2 * 0.007 * c.columns.f[i] / gamma * 1e3);
    } catch (const msw::error& e) {
        fprintf(stderr, "fmr_linewidth: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        fprintf(stderr, "fmr_linewidth: %s\n", e.what());
        return 1;
    }
    return 0;
}
