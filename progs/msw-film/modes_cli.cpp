// msw-film modes: the film's spin-wave modes with exchange, from the command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "material_option.h"
#include "modes_cli.h"
#include "option_words.h"
#include "write_table.h"
#include "msw/error.h"
#include "msw_text/modes.h"
#include "msw_text/units.h"

namespace {

using msw::quantity;

void help() {
    printf("Usage: msw-film modes --Ms M --thickness D --exchange A (--field H [--theta 90|0] |\n");
    printf("         --applied H [--field-angle DEG]) [--g G | --gamma GAMMA] [--Ku K] [--alpha A]\n");
    printf("         [--phi DEG] [--modes N | --fmin F --fmax F] [--pinning free|pinned] [--kmin K] [--kmax K]\n");
    printf("         [-N POINTS] [--threads T] [-o FILE]\n");
    printf("The lowest spin-wave modes of a film with exchange, at any direction of the magnetisation:\n");
    printf("frequency, group velocity, decay length and lifetime of each mode at each wave number.\n\n");
    printf("  --material NAME   Ms, exchange, g and alpha of yig, permalloy, cofeb, iron or nickel;\n");
    printf("                    each of them given beside it wins\n");
    printf("  --Ms M            magnetisation: %s\n", msw::accepted_units(quantity::magnetisation));
    printf("  --thickness D     film thickness: %s\n", msw::accepted_units(quantity::length));
    printf("  --exchange A      exchange stiffness: %s\n", msw::accepted_units(quantity::exchange));
    printf("  --field H         internal field along M: %s\n", msw::accepted_units(quantity::field));
    printf("  --theta DEG       with --field: M in the plane (90, default) or along the normal (0)\n");
    printf("  --applied H       or the applied field, M at its equilibrium angle\n");
    printf("  --field-angle DEG its angle from the film normal, degrees (default 90)\n");
    printf("  --g G             g-factor, no unit (default 2)\n");
    printf("  --gamma GAMMA     or the gyromagnetic ratio over 2*pi: %s\n", msw::accepted_units(quantity::gyromagnetic));
    printf("  --Ku K            perpendicular uniaxial anisotropy: %s (default 0)\n",
           msw::accepted_units(quantity::anisotropy));
    printf("  --alpha A         Gilbert damping, no unit, 0 <= A < 1 (default 0)\n");
    printf("  --phi DEG         angle of k from the in-plane normal to M, degrees (default 0)\n");
    printf("  --modes N         how many modes, from the lowest (default 3)\n");
    printf("  --pinning P       surface spins free (default) or pinned\n");
    printf("  --kmin K          first wave number: %s (default 0)\n", msw::accepted_units(quantity::wavenumber));
    printf("  --kmax K          last wave number (default 50rad/um)\n");
    printf("  -N POINTS         wave numbers (default 200)\n");
    printf("  --fmin F          with --fmax, in place of --modes: every mode with f in [F, --fmax] at each k,\n");
    printf("                    numbered from the lowest: %s\n", msw::accepted_units(quantity::frequency));
    printf("  --fmax F          the window's top\n");
    printf("  --threads T       compute the rows on T threads, the same table (default 1)\n");
    printf("  -o FILE           write the table to FILE instead of standard output\n");
    printf("  -h, --help        print this help\n");
}

// Once a second of rows has passed, the time the rest will take, on
// standard error where it is long: the table's size alone does not tell it.
// The clock starts at the first row: a window's counts come before it. A
// window whose table is made again with more modes says nothing past the
// rows of its first table.
std::function<void()> projection(size_t rows) {
    using clock = std::chrono::steady_clock;
    return [rows, start = clock::time_point(), done = (size_t)0, told = false]() mutable {
        if (done == 0) start = clock::now();
        const double s = std::chrono::duration<double>(clock::now() - start).count();
        if (!told && done > 0 && done < rows && s >= 1) {
            const double rest = s * (double)(rows - done) / (double)done;
            if (rest >= 10)
                fprintf(stderr, "msw-film: about %.2g s more for the %zu wave numbers left; Ctrl-C stops it\n", rest,
                        rows - done);
            told = true;
        }
        ++done;
    };
}

}  // namespace

int modes_main(int argc, char** argv) {
    msw::modes_options o;
    const char* file = nullptr;
    const char* material = nullptr;
    const char* threads = nullptr;
    option_words<msw::modes_option> options{msw::modes_option_table};
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "-h" || word == "--help") {
            help();
            return 0;
        }
        if (word == "--threads") {
            if (i + 1 >= argc) fatal("--threads needs a value");
            if (threads) fatal("--threads is given twice");
            threads = argv[++i];
            continue;
        }
        if (take_output(argc, argv, i, file) || take_material(argc, argv, i, material) || options.take(argc, argv, i, o)) continue;
        fatal(word + (word[0] == '-' ? ": unknown option" : ": not an option") + "; see msw-film modes --help");
    }

    apply_material(material, o);
    std::string text;
    msw::mode_columns c;
    try {
        const int T = msw::read_threads(threads ? threads : "");
        const msw::modes_run r = msw::read_run(o);
        c = msw::compute_run(r, o, {T, nullptr, projection(r.k.size()), {}});
        text = msw::format_modes_table(r, c);
    } catch (const msw::error& e) {
        fatal(e.what());
    } catch (const std::bad_alloc&) {
        fatal("out of memory");
    }

    write_table(file, text);
    const std::string note = msw::decay_note(c);
    if (!note.empty()) fprintf(stderr, "msw-film: %s\n", note.c_str());
    return 0;
}
