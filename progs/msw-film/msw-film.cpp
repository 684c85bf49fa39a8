// msw-film: a film's spin waves in physical units, from the command line.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "antenna_cli.h"
#include "material_option.h"
#include "modes_cli.h"
#include "option_words.h"
#include "write_table.h"
#include "msw/error.h"
#include "msw_text/film.h"
#include "msw_text/modes.h"
#include "msw_text/units.h"

namespace {

using msw::quantity;

void help() {
    printf("Usage: msw-film volume|surface|forward --field H --Ms M --thickness D [--g G] [--alpha A]\n");
    printf("         [--phi DEG] [--mode N] [--kmin K] [--kmax K | --fmin F --fmax F] [-N POINTS] [-o FILE]\n");
    printf("       msw-film forward --applied H ...\n");
    printf("Frequency, wave number, wavelength, group velocity, decay length and lifetime\n");
    printf("of a spin wave in a damped ferrite film.\n\n");
    printf("  volume          a volume wave of a film magnetised in its plane, at the angle phi\n");
    printf("                  (default 90: the backward volume wave, along the magnetisation)\n");
    printf("  surface         the surface wave at the angle phi\n");
    printf("  forward         the forward volume wave of a film magnetised along its normal\n");
    printf("  --field H       internal field: %s\n", msw::accepted_units(quantity::field));
    printf("  --applied H     forward: the applied normal field, less 4*pi*Ms\n");
    printf("  --Ms M          magnetisation: %s\n", msw::accepted_units(quantity::magnetisation));
    printf("  --thickness D   film thickness: %s\n", msw::accepted_units(quantity::length));
    printf("  --g G           g-factor, no unit (default 2)\n");
    printf("  --alpha A       damping, no unit, 0 <= A < 1 (default 0)\n");
    printf("  --phi DEG       angle from the normal to the magnetisation, degrees: surface (default 0),\n");
    printf("                  volume 0 < DEG <= 90 (default 90); not for forward\n");
    printf("  --mode N        mode number: volume from 1 (default 1), forward from 0 (default 0)\n");
    printf("  --kmin K        first wave number of the grid: %s (default 0)\n",
           msw::accepted_units(quantity::wavenumber));
    printf("  --kmax K        last wave number (default 3/D for surface, 60/D for volume, 10/D for forward)\n");
    printf("  --fmin F        a frequency grid instead, from F: %s\n", msw::accepted_units(quantity::frequency));
    printf("  --fmax F        to F\n");
    printf("  -N POINTS       grid points (default 200)\n");
    printf("  --exchange A    exchange stiffness, for the warning where exchange matters (default 3.7pJ/m)\n");
    printf("  --material NAME Ms, g, alpha and exchange of yig, permalloy, cofeb, iron or nickel;\n");
    printf("                  each of them given beside it wins\n");
    printf("  -o FILE         write the table to FILE instead of standard output\n");
    printf("  -h, --help      print this help\n\n");
    printf("Each unit follows its number: --field 437.5Oe --Ms 1750G --thickness 10um.\n");
    printf("mT and T give mu0*H and mu0*Ms; G gives 4*pi*Ms; A/m and kA/m give H and Ms.\n");
    printf("The modes with exchange, at any direction of M: msw-film modes --help.\n");
    printf("The signal between two antennas on the film: msw-film antenna --help.\n");
}

// What init_data hands to calc, save and the exchange note. file points at the argument word
// itself, which lasts as long as the program.
struct command {
    msw::film_options o;
    const char* file = nullptr;  // -o; standard output without it
};

// Read by msw-film alone: the exchange stiffness weighs only the note on
// exchange, and no value of the table depends on it.
const msw::film_option note_options[] = {{"exchange", "--exchange", &msw::film_options::exchange, "A"}};

// Returns only when a wave has been named; help and bad words end the program from inside. The
// scan starts at 1, as there is no command word to skip here, unlike in antenna_main and
// modes_main.
command init_data(int argc, char** argv) {
    command c;
    const char* material = nullptr;
    option_words<msw::film_option> options{msw::film_option_table}, notes{note_options};
    bool wave = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "-h" || word == "--help") {
            help();
            exit(0);
        }
        // notes and options write into the same film options but come from separate tables, so
        // each keeps its own record of repeated flags.
        if (take_output(argc, argv, i, c.file) || take_material(argc, argv, i, material) || notes.take(argc, argv, i, c.o) || options.take(argc, argv, i, c.o))
            continue;
        if (word.size() > 1 && word[0] == '-') fatal(word + ": unknown option; see msw-film --help");
        // main has already sent a leading modes elsewhere, so this is reached only when it comes
        // later, as in --Ms 1750G modes. Without the test the word would be taken for a wave's
        // name.
        if (word == "modes") fatal("modes: the first word, before the options: msw-film modes --Ms ...; see msw-film modes --help");
        take_wave(word, wave, c.o.w);
    }
    if (!wave) fatal(msw::film_no_wave());
    // After the loop, so that --g or --alpha also wins over the material when it follows
    // --material.
    apply_material(material, c.o);
    return c;
}

// How far a long run has come, on a terminal only: a line on standard
// error rewritten in place after the first second, erased at the end.
class progress {
public:
    bool operator()(int64_t done, int64_t total) {
        const auto now = std::chrono::steady_clock::now();
        // The finishing call comes first and skips the time limits, so that a line on the screen
        // is wiped however recent it is. A run that never showed one prints nothing.
        if (done == total) {
            // Prints shown_ blanks between two carriage returns, which covers the old line and
            // leaves the cursor at its start.
            if (shown_) fprintf(stderr, "\r%*s\r", (int)shown_, "");
            // Cleared so that a second finishing call does not print the blanks again.
            shown_ = 0;
        } else if (now - start_ >= std::chrono::seconds(1) && now - last_ >= std::chrono::milliseconds(250)) {
            last_ = now;
            // fprintf counts the leading carriage return as well, so shown_ is one more than the
            // visible width: 50 of 200 points gives 32 visible characters and 33 in shown_. The
            // percentage is cut, not rounded, so 199 of 200 shows 99%.
            shown_ = fprintf(stderr, "\rmsw-film: %lld of %lld points (%d%%)", (long long)done, (long long)total,
                             (int)(100.0 * (double)done / (double)total));
        }
        return true;
    }

private:
    // The first second counts from the making of the object, which calc does just before the run.
    // last_ starts at the clock's epoch, not at start_, and takes its first real time when a line
    // is printed.
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now(), last_;
    int shown_ = 0;
};

msw::film_table calc(const command& c) {
    try {
        msw::film_progress shown;
        // The test is on standard error, where the line is written: progress still shows when the
        // table is piped away, and a redirected error log gets no carriage returns. Otherwise
        // shown stays as default-constructed.
        if (isatty(STDERR_FILENO)) shown = progress();
        return msw::film(c.o, {}, shown);
    } catch (const msw::error& e) {
        fatal(e.what());
    } catch (const std::bad_alloc&) {
        fatal("out of memory");
    }
}

// The table goes out whole or the run fails.
void save(const command& c, const msw::film_table& t) {
    // The whole text is formatted as an argument, before write_table starts.
    write_table(c.file, msw::format_table(t));
}

}  // namespace

int main(int argc, char** argv) {
    // Decided on the first word alone and before init_data, because these commands read their
    // words with other option tables and would have them refused there.
    if (argc > 1 && std::strcmp(argv[1], "modes") == 0) return modes_main(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "antenna") == 0) return antenna_main(argc, argv);
    const command c = init_data(argc, argv);
    const msw::film_table t = calc(c);
    std::string note;
    try {
        // Made before save, so that an error here ends the run with no table written, but printed
        // after it. It needs the options as well as the table, since --exchange is not used for
        // the table's values.
        note = msw::exchange_note(c.o, t);
    } catch (const msw::error& e) {
        fatal(e.what());
    }
    save(c, t);
    if (!note.empty()) fprintf(stderr, "msw-film: %s\n", note.c_str());
    return 0;
}
