// Usage lines of the solvers.
#include <cstdio>

#include "types.h"

void help(const char* program_name) {
    printf("Program usage: %s OMEGA_H EPS PHI\n", program_name);
    printf("For help type: %s -h\n", program_name);
}
