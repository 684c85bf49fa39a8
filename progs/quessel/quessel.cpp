// quessel: the surface wave below h + 1/2.
#include "types.h"

const msw::solver program_solver = msw::solver::quessel;
