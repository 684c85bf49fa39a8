// The solvers' command line: options, defaults and the messages of refusal.
#pragma once
#include <string>

#include "msw/trace.h"

namespace msw {

struct command_line {
    enum { run, help, refused } what = run;
    run_params params;   // what = run: the run the words ask for
    std::string file;    // its -o output file; empty: standard output
    std::string message; // what = refused: e.g. "wrong -a argument.", which
                         // the programs print after "fatal error: "
};

// Reads the words of a solver's command line (argv[0] the program name) as
// the program does: every option word followed by its value, numbers read
// by strtod and strtol in full, the first refusal reported.
command_line parse_command_line(solver s, int argc, const char* const* argv);

}  // namespace msw
