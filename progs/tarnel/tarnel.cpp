// tarnel: backward volume waves of a mode number.
#include "types.h"

const msw::solver program_solver = msw::solver::tarnel;
