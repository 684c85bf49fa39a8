// The solvers' usage lines and failure reports.
#include <cstdio>

#include "front.h"

void help(const char* program_name) {
    printf("Program usage: %s OMEGA_H EPS PHI\n", program_name);
    printf("For help type: %s -h\n", program_name);
}

void report_perror() {
    // perror takes the reason from errno, so it must come first; callers without a failed system
    // call set errno beforehand, as calc does with ENOMEM.
    perror("fatal error");
    fprintf(stderr, "program terminated.\n");
}

void report_refusal(const char* message) { fprintf(stderr, "fatal error: %s\nprogram terminated.\n", message); }
