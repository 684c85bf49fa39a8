/// @file
/// The words of `msw-film modes` for stacks of films: --layer, --spacer, a single film's --D, --mirror.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "msw/stack.h"
#include "msw_text/modes.h"

namespace msw {

/// A stack as the user wrote it: the --layer and --spacer lists of key=value in their order, a single film's
/// --D, and --mirror.
struct stack_words {
    std::vector<std::pair<bool, std::string>> items;  ///< (is a spacer, its text), bottom first
    std::string D;                                    ///< a single film's DMI, with its unit
    bool mirror = false;                              ///< the canted state's other twin
    /// @return whether the run is one of the stack's.
    bool any() const { return !items.empty() || !D.empty() || mirror; }
};

/// The keys of a --layer, for the help and the messages.
extern const char* const layer_keys;
/// The keys of a --spacer.
extern const char* const spacer_keys;

/// A stack's run read and checked: the stack, its state, the field and grid, and the table's "# " line.
struct stack_run {
    film_stack stack;       ///< the layers and spacers
    stack_state state;      ///< each layer's angle from the field
    double H;               ///< applied field, A/m
    double phi;             ///< degrees
    int modes;              ///< how many modes
    std::vector<double> k;  ///< rad/m
    int basis;              ///< polynomials per layer
    std::string header;     ///< the "# " line, without its newline
};

/// Reads a stack's run: the layers from w, or a single film from o with w.D; the field, phi, modes and the
/// k grid from o.
/// @param o the options as given.
/// @param w the stack's words as given.
/// @return the run.
/// @throws msw::error whose what() is msw-film's one-line message.
stack_run read_stack_run(const modes_options& o, const stack_words& w);

/// The modes of a stack's run, a refusal in msw-film's words.
/// @param r the run.
/// @param before_row called before each wave number; what it throws ends the call.
/// @return the columns.
/// @throws msw::error whose what() is msw-film's one-line message; std::bad_alloc.
stack_columns compute_stack_run(const stack_run& r, const std::function<void()>& before_row = {});

/// The table: the header, the column names (those of msw-film modes) and the rows, %.10g. A row that is no
/// wave (overdamped, or the zero-frequency rotation) has f = 0 and vg and the decay length nan.
/// @param r the run.
/// @param c its columns.
/// @return the header line, the column names and the rows, each line with its newline.
std::string format_stack_table(const stack_run& r, const stack_columns& c);

/// What standard error says of the rows that are no waves and of NaN decay lengths.
/// @param c the columns.
/// @return the note, or "" when there is nothing to say.
std::string stack_note(const stack_columns& c);

}  // namespace msw
