// The evaluations each solver's tracer is compiled for: in libmsw the
// programs' own; in msw_testing (MSW_TESTING) also the literal and the
// counted ones that the tests and benchmarks compare.
#pragma once
#include "branch.h"
#include "tracer.h"

#if MSW_TESTING
#include "counting.h"
#define MSW_TRACER_EVALUATIONS(tracer)                                                                             \
    template status tracer(const run_params&, columns, const hooks&, const cached_evaluation&);                  \
    template status tracer(const run_params&, columns, const hooks&, const literal_evaluation&);                 \
    template status tracer(const run_params&, columns, const hooks&, const counting_evaluation<cached_evaluation>&); \
    template status tracer(const run_params&, columns, const hooks&, const counting_evaluation<literal_evaluation>&);
#else
#define MSW_TRACER_EVALUATIONS(tracer) \
    template status tracer(const run_params&, columns, const hooks&, const program_evaluation&);
#endif
