// What every solver's tracer must do alike: tables cached and literal agree
// to the bit, each frequency is evaluated about once, statuses and zero
// columns, the table's format; in tables keyed by solver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "differential.h"
#include "msw_text/command_line.h"
#include "traced.h"

using msw::solver;

namespace {

// A row of the agreement table. The rows are brace-initialised by position, so the field order
// here is the column order there: solver, N, mode, alpha, Oh, phi, KDmin, KDmax. Swapping two of
// the doubles would still compile and quietly change the runs.
struct run_row {
    solver s;
    int64_t N, mode;
    double alpha, Oh, phi, KDmin, KDmax;
};

// The last branch takes whatever is neither of the first two, so a further solver would be
// labelled quessel in failure messages until it gets its own case.
const char* name(solver s) { return s == solver::backward_volume ? "tarnel" : s == solver::surface_companion ? "sivrak" : "quessel"; }

// The solver goes to the constructor first because that fills in its own defaults; the seven
// assignments then replace those a row gives. A parameter added to the run but not to run_row
// would stay at the solver's default.
params to_params(const run_row& c) {
    params p(c.s);
    p.N = c.N, p.mode = c.mode, p.alpha = c.alpha, p.Oh = c.Oh, p.phi = c.phi, p.KDmin = c.KDmin, p.KDmax = c.KDmax;
    return p;
}

// The int64_t fields are cast to long to match %ld on platforms where the two types differ.
// snprintf cuts the text at 199 characters rather than overrun the buffer.
std::string describe(const run_row& c) {
    char buf[200];
    snprintf(buf, sizeof buf, "%s N=%ld mode=%ld a=%g Oh=%g phi=%g xmin=%g xmax=%g", name(c.s), (long)c.N,
             (long)c.mode, c.alpha, c.Oh, c.phi, c.KDmin, c.KDmax);
    return buf;
}

const solver all[] = {solver::backward_volume, solver::surface_companion, solver::surface};

}  // namespace

TEST(Tracer, CachedRunsAgreeWithLiteralOnesToTheBit) {
    const solver T = solver::backward_volume, S = solver::surface_companion, Q = solver::surface;
    // Besides ordinary runs the rows take the edges: N = 2, zero alpha, zero and very large Oh,
    // and alpha or phi that is NaN or infinite. Those last ones must agree between the two
    // evaluations as well.
    const run_row rows[] = {
        {T, 300, 1, 0.01, 0.25, 90, 0, 60},  {T, 300, 1, 0, 0.25, 90, 0, 60},     {T, 200, 2, 0.05, 1, 60, 0.5, 20},
        {T, 200, 3, 0.3, 0.25, 45, 0, 10},   {T, 2, 1, 0.01, 0.25, 90, 3, 9},     {T, 50, 1, 0.01, 0, 90, 0, 60},
        {T, 40, 1, 0.01, 10, 90, 0, 60},     {T, 20, 1, 0.01, 5000, 90, 0, 5},    {T, 60, 1, 0.5, 0.25, 0, 0, 60},
        {T, 30, 1, NAN, 0.25, 90, 0, 60},    {T, 30, 1, 0.01, 0.25, -INFINITY, 0, 60},
        {S, 300, 1, 0.01, 0.25, 0, 0, 3},    {S, 300, 1, 0, 0.25, 0, 0, 3},       {S, 200, 1, 0.05, 0.25, 30, 0.1, 2},
        {S, 2, 1, 0.01, 0.25, 0, 0.3, 1},    {S, 20, 1, 0, 0, 90, 0, 3},          {S, 20, 1, 0.1, 0, 90, 0, 3},
        {S, 40, 1, 0.01, 2000, 20, 0, 3},    {S, 40, 1, 0, 0.25, 20, 0, 3},       {S, 40, 1, 0.01, 1, 44.9, 0, 3},
        {S, 30, 1, 0.2, 0.25, 70, 0, 3},     {S, 30, 1, 0.01, 1e7, 0, 0, 3},      {S, 30, 1, NAN, 0.25, 0, 0, 3},
        {Q, 300, 1, 0.01, 0.25, 0, 0, 3},    {Q, 300, 1, 0, 0.25, 0, 0, 3},       {Q, 200, 1, 0.05, 4.0 / 7, 30, 0.1, 2},
        {Q, 2, 1, 0.01, 0.25, 0, 0.3, 1},    {Q, 20, 1, 0.1, 0.25, 64, 0, 3},     {Q, 20, 1, 0, 0, 60, 0, 3},
        {Q, 40, 1, 0.01, 2000, 20, 0, 3},    {Q, 40, 1, 0, 0.25, 20, 0, 3},       {Q, 30, 1, 0.01, 0.5, 0, 0, 3},
        {Q, 30, 1, 0.01, 1e7, 0, 0, 3},      {Q, 30, 1, NAN, 0.25, 0, 0, 3},      {Q, 30, 1, 0.3, 0, 45, 0, 3},
    };
    for (const run_row& c : rows) {
        // Each run has its own counters, so the two totals can be compared below.
        eval_stats cs, ls;
        traced cached(to_params(c), evaluation::cached, &cs), literal(to_params(c), evaluation::literal, &ls);
        expect_same_tables(cached, literal, describe(c));
        // Not a strict less-than: a run with nothing to reuse may cost as much as the literal one.
        EXPECT_LE(cs.evaluations, ls.evaluations) << describe(c);
        // The programs' own tracer writes the same table.
        msw::table t = msw::trace(to_params(c));
        // Compared by bits, since == would fail on equal NaNs and would take 0 and -0 for the same
        // value.
        EXPECT_TRUE(same_bits(t.w_re, literal.w_re) && same_bits(t.w_im, literal.w_im)) << describe(c);
        // The literal run leaves two entries in questions for each refused value, so 6 entries
        // must match a count of 3.
        EXPECT_EQ(t.refused, (int64_t)literal.questions.size() / 2) << describe(c);
    }
}

TEST(Tracer, CacheEvaluatesEachFrequencyAboutOnce) {
    // Three solvers with and without damping, six runs. Apart from N and alpha each run keeps its
    // solver's defaults.
    for (solver s : all)
        for (double a : {0.01, 0.0}) {
            params p(s);
            p.N = 200, p.alpha = a;
            expect_each_pair_evaluated_about_once(p, std::string(name(s)) + " a=" + std::to_string(a));
        }
}

TEST(Tracer, StatusAndZeroColumns) {
    // An empty band (no volume band at zero field; no surface wave past the
    // critical angle) gives rows of zeros and no "?"; zero damping gives zero
    // imaginary-part columns.
    struct row {
        solver s;
        double Oh, alpha, phi;
        // The expected status also chooses which column checks apply to the row below.
        msw::status how;
    } rows[] = {{solver::backward_volume, 0, 0.1, 90, msw::status::empty_band},
                {solver::surface, 0.25, 0.1, 70, msw::status::empty_band},
                {solver::backward_volume, 0.25, 0, 90, msw::status::undamped},
                {solver::surface_companion, 0.25, 0, 0, msw::status::undamped},
                {solver::surface, 0.25, 0, 0, msw::status::undamped},
                {solver::surface_companion, 0.25, 0.01, 0, msw::status::traced}};
    for (const row& r : rows) {
        params p(r.s);
        // N = 7 keeps the runs short; mode, KDmin and KDmax stay at the solver's defaults.
        p.N = 7, p.Oh = r.Oh, p.alpha = r.alpha, p.phi = r.phi;
        msw::table t = msw::trace(p);
        std::string what = std::string(name(r.s)) + " Oh=" + std::to_string(r.Oh) + " a=" + std::to_string(r.alpha);
        EXPECT_EQ(t.how, r.how) << what;
        // Only a traced run maps to code 0. Both empty_band and undamped give 2, although an
        // undamped table still holds real frequencies.
        EXPECT_EQ(msw::status_code(t.how), r.how == msw::status::traced ? 0 : 2) << what;
        for (int64_t i = 0; i < p.N; ++i) {
            if (r.how == msw::status::empty_band) {
                EXPECT_TRUE(t.kd_re[i] == 0 && t.w_re[i] == 0) << what;
                EXPECT_EQ(t.refused, 0) << what;
            } else {
                // Undamped and traced runs share this bound: the real frequency lies strictly
                // above the field Oh, so a row of zeros fails here.
                EXPECT_GT(t.w_re[i], r.Oh) << what;
            }
            // Covers empty_band and undamped together, as both leave the imaginary columns at
            // zero. The traced row makes no claim about them.
            if (r.how != msw::status::traced) {
                EXPECT_TRUE(t.kd_im[i] == 0 && t.w_im[i] == 0) << what;
            }
        }
    }
}

TEST(Tracer, RefusedValuesNameTheParameter) {
    // The library's words, in the order the programs check their options.
    struct row {
        solver s;
        // A plain function pointer is enough because the lambdas capture nothing; a setter that
        // captured a variable would not convert to it.
        void (*set)(msw::run_params&);
        const char* parameter;
    } rows[] = {
        {solver::surface, [](msw::run_params& p) { p.alpha = 1, p.N = 1; }, "alpha"},
        {solver::surface, [](msw::run_params& p) { p.Oh = -1; }, "Oh"},
        {solver::surface_companion, [](msw::run_params& p) { p.N = 1; }, "N"},
        {solver::backward_volume, [](msw::run_params& p) { p.mode = 0; }, "mode"},
        {solver::backward_volume, [](msw::run_params& p) { p.KDmin = -1; }, "KDmin"},
        {solver::backward_volume, [](msw::run_params& p) { p.KDmax = -1; }, "KDmax"},
        {solver::surface, [](msw::run_params& p) { p.KDmin = 3; }, "KDmin"},
    };
    // The first row spoils alpha and N together and expects alpha, which pins the order of the
    // checks: N = 1 alone is refused as N in the third row.
    for (const row& r : rows) {
        msw::run_params p(r.s);
        r.set(p);
        try {
            msw::trace(p);
            // Reached only when trace returns normally. ADD_FAILURE records the failure without
            // throwing, so the remaining rows still run.
            ADD_FAILURE() << r.parameter << " was not refused";
        } catch (const msw::error& e) {
            EXPECT_EQ(e.parameter(), r.parameter);
        }
    }
    // A surface solver has no mode number to refuse; columns must hold N values.
    msw::run_params q(solver::surface);
    // Mode 0 is the value refused for backward_volume above; here the same value has to pass.
    q.mode = 0, q.N = 3;
    EXPECT_NO_THROW(msw::trace(q));
    // Two values against N = 3, one short. The same vector is given for the four columns, so each
    // is equally short.
    std::vector<double> c(2);
    try {
        msw::trace(q, {c, c, c, c});
        ADD_FAILURE() << "short columns were taken";
    } catch (const msw::error& e) {
        EXPECT_EQ(e.parameter(), "out");
    }
    // A band asked of a run made for another solver.
    EXPECT_THROW(msw::band_edges(solver::backward_volume, q), msw::error);
}

TEST(Tracer, EachSolverCarriesItsOwnDefaults) {
    // Regression: a run without a solver held the surface solvers' defaults,
    // and tarnel's band came out as [0.5587, 0.5590] instead of [0.25, 0.559].
    msw::band b = msw::band_edges(msw::run_params(solver::backward_volume));
    EXPECT_NEAR(b.Omin, 0.25, 1e-3);
    // The top of the band is sqrt(h² + h); with h = 0.25 that is sqrt(0.0625 + 0.25) =
    // sqrt(0.3125) = 0.5590. The lower edge is held far more loosely, to 1e-3.
    EXPECT_NEAR(b.Omax, std::sqrt(0.3125), 1e-11);
    msw::run_params t(solver::backward_volume), s(solver::surface_companion);
    EXPECT_EQ(t.phi, 90);
    EXPECT_EQ(t.KDmax, 60);
    EXPECT_EQ(s.phi, 0);
    EXPECT_EQ(s.KDmax, 3);
}

TEST(Table, HeaderAndRowFormat) {
    // The programs' header and row, for values the format prints in full.
    params p(solver::backward_volume);
    // phi and Oh are not set, so the header expected below also depends on this solver's defaults
    // of 90 and 0.25.
    p.N = 2, p.alpha = 0.01;
    char row[2][128];
    snprintf(row[0], sizeof row[0], msw::table_row_format, 0.06, 0.25, 0.0, 1e-7);
    snprintf(row[1], sizeof row[1], msw::table_row_format, 2e6, 1e-4, -INFINITY, NAN);
    // Each column is right-aligned to 12 characters with tabs between, and infinity and NaN keep
    // that width. Programs that read the table depend on this exact text.
    EXPECT_EQ(msw::table_header(p) + row[0] + row[1],
              "#N = 2; mode = 1; a = 0.01; phi = 90; Oh = 0.25\n"
              "        0.06\t        0.25\t           0\t       1e-07\n"
              "       2e+06\t      0.0001\t        -inf\t         nan\n");
    // For a surface solver the header leaves out the mode entry, while the other entries keep
    // their order.
    msw::run_params s(solver::surface);
    s.N = 20, s.alpha = 0.01;
    EXPECT_EQ(msw::table_header(s), "#N = 20; a = 0.01; phi = 0; Oh = 0.25\n");
}
