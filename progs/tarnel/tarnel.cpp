// tarnel: backward volume waves of a mode number.
#include "front.h"

int main(int argc, char** argv) { return solver_main<msw::solver::backward_volume>(argc, argv); }
