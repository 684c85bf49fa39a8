// sivrak: the surface-wave branch above h + 1/2.
#include "front.h"

int main(int argc, char** argv) { return solver_main<msw::solver::surface_companion>(argc, argv); }
