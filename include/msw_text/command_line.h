/// @file
/// The solvers' words: their command line, its messages of refusal, and their table's format.
#pragma once
#include <string>

#include "msw/error.h"
#include "msw/trace.h"

namespace msw {

/// What a solver's command line asks for.
struct command_line {
    /// What the words ask for.
    enum class action {
        run,     ///< a run: params and file hold it
        help,    ///< the usage lines (a lone -h or --help)
        refused  ///< nothing: message says why
    };

    /// An empty reading for solver s: a run with its defaults.
    /// @param s the solver.
    explicit command_line(solver s) : params(s) {}

    action what = action::run;  ///< what the words ask for
    run_params params;          ///< action::run: the run the words ask for
    std::string file;           ///< its -o output file; empty: standard output
    std::string message;        ///< action::refused: e.g. "wrong -a argument.", which
                                ///< the programs print after "fatal error: "
};

/// Reads the words of a solver's command line as the program does: every
/// option word followed by its value, numbers read by strtod and strtol in
/// full, the first refusal reported.
/// @param s the solver.
/// @param argc the number of words, argv[0] (the program name) included.
/// @param argv the words.
/// @return the reading; a refusal is action::refused with its message.
command_line parse_command_line(solver s, int argc, const char* const* argv);

/// The programs' message for a value the library refuses: the msw::error
/// of check() in the words of the command line.
/// @param e an error thrown by check() or trace().
/// @return e.g. "wrong -a argument." for alpha, "xmin >= xmax." for the
///   range; e.what() for an error that names no run parameter.
std::string refusal_message(const error& e);

/// The header line of the programs' table, with the run's parameters, and
/// its newline, e.g. "#N = 20; a = 0.01; phi = 0; Oh = 0.25\n".
/// @param p the run.
/// @return the line.
std::string table_header(const run_params& p);

/// The C format of one row of the programs' table: the four columns in the
/// order kd_re, w_re, kd_im, w_im.
inline constexpr const char* table_row_format = "%12g\t%12g\t%12g\t%12g\n";

}  // namespace msw
