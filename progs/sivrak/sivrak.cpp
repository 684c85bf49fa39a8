// sivrak: the surface-wave branch above h + 1/2.
#include "types.h"

const msw::solver program_solver = msw::solver::sivrak;
