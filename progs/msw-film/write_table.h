// msw-film's way out: one message and status 1, or the whole table written.
#pragma once
#include <string>

// Prints "msw-film: what" on standard error and exits with status 1.
[[noreturn]] void fatal(const std::string& what);

// Writes text to file (standard output when file is null) whole, or fails
// with fatal; a regular file left half written is removed, so that it
// cannot pass for a result.
void write_table(const char* file, const std::string& text);
