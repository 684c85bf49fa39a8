// The solvers' command line, read as the programs read it.
#include "msw_text/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "admitted.h"

namespace msw {
namespace {

// A refusal ends the reading; the first one met is the one reported.
struct refusal {
    std::string message;
};

[[noreturn]] void refuse(std::string message) { throw refusal{std::move(message)}; }

double read_double(const char* word, const char* option) {
    char* err;
    double v = strtod(word, &err);
    if (*err != '\0') refuse(std::string("wrong ") + option + " argument.");
    return v;
}

int64_t read_long(const char* word, const char* option) {
    char* err;
    int64_t v = strtol(word, &err, 10);
    if (*err != '\0') refuse(std::string("wrong ") + option + " argument.");
    return v;
}

// The option that sets each run parameter.
struct option_of {
    const char* parameter;
    const char* option;
};
const option_of options[] = {{"alpha", "-a"},  {"Oh", "-Oh"},      {"N", "-N"},
                             {"mode", "-mode"}, {"KDmin", "-xmin"}, {"KDmax", "-xmax"}};

command_line parse(solver s, int argc, const char* const* argv) {
    const bool volume = s == solver::backward_volume;
    // One of each option with its value, and the program name.
    if (argc > (volume ? 17 : 15)) refuse("wrong number of arguments.");
    command_line c(s);
    if (argc == 2 && (strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "--help") == 0)) {
        c.what = command_line::action::help;
        return c;
    }
    const char* const all[] = {"-a", "-phi", "-Oh", "-o", "-N", "-mode", "-xmin", "-xmax"};
    auto is_option = [&](const char* word) {
        for (const char* name : all)
            if (strcmp(word, name) == 0 && (volume || strcmp(name, "-mode") != 0)) return true;
        return false;
    };
    run_params& p = c.params;
    const char* file = "";

    // After a match the word now at i (the value) is compared with the
    // remaining names too: an output name spelled like a later option also
    // sets that option from the word after it.
    for (int i = 1; i < argc; ++i) {
        if (!is_option(argv[i])) refuse(std::string("wrong option ") + argv[i] + ".");
        for (const char* name : all) {
            if (!volume && strcmp(name, "-mode") == 0) continue;
            if (strcmp(argv[i], name) != 0) continue;
            ++i;
            if (i == argc) refuse(std::string("missing ") + name + " argument.");
            const char* word = argv[i];
            if (strcmp(name, "-a") == 0) detail::admit_alpha(p.alpha = read_double(word, name));
            if (strcmp(name, "-phi") == 0) p.phi = read_double(word, name);
            if (strcmp(name, "-Oh") == 0) detail::admit_Oh(p.Oh = read_double(word, name));
            if (strcmp(name, "-o") == 0) file = word;
            if (strcmp(name, "-N") == 0) detail::admit_N(p.N = read_long(word, name));
            if (strcmp(name, "-mode") == 0) detail::admit_mode(p.mode = read_long(word, name));
            if (strcmp(name, "-xmin") == 0) detail::admit_KDmin(p.KDmin = read_double(word, name));
            if (strcmp(name, "-xmax") == 0) detail::admit_KDmax(p.KDmax = read_double(word, name));
        }
    }

    // Repetition: every odd word against every later word, values included,
    // only after the whole scan, so that a refused value comes first.
    for (int i = 1; i < argc - 1; i += 2)
        for (int j = argc - 1; j > i; --j)
            if (strcmp(argv[i], argv[j]) == 0) refuse(std::string("duplicate ") + argv[i] + " option.");

    detail::admit_range(p.KDmin, p.KDmax);
    c.file = file;
    return c;
}

}  // namespace

std::string table_header(const run_params& p) {
    char line[256];
    if (p.which() == solver::backward_volume)
        snprintf(line, sizeof line, "#N = %ld; mode = %ld; a = %lg; phi = %lg; Oh = %lg\n", (long)p.N, (long)p.mode,
                 p.alpha, p.phi, p.Oh);
    else
        snprintf(line, sizeof line, "#N = %ld; a = %lg; phi = %lg; Oh = %lg\n", (long)p.N, p.alpha, p.phi, p.Oh);
    return line;
}

std::string refusal_message(const error& e) {
    if (e.why() == reason::not_below) return "xmin >= xmax.";
    for (const option_of& o : options)
        if (e.parameter() == o.parameter) return std::string("wrong ") + o.option + " argument.";
    return e.what();
}

command_line parse_command_line(solver s, int argc, const char* const* argv) {
    command_line c(s);
    try {
        return parse(s, argc, argv);
    } catch (const refusal& r) {
        c.message = r.message;
    } catch (const error& e) {
        c.message = refusal_message(e);
    }
    c.what = command_line::action::refused;
    return c;
}

}  // namespace msw
