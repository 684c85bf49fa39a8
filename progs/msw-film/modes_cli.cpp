// msw-film modes: the film's spin-wave modes with exchange, from the command line.
#include <algorithm>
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
#include "msw_text/experiments.h"
#include "msw_text/modes.h"
#include "msw_text/stack.h"
#include "msw_text/units.h"

namespace {

using msw::quantity;

// The unit lists and the layer and spacer keys are printed from the library's own texts, but the
// defaults are typed into the strings and must be changed here by hand when the code that applies
// them changes.
void help() {
    printf("Usage: msw-film modes --Ms M --thickness D --exchange A (--field H [--theta 90|0] |\n");
    printf("         --applied H [--field-angle DEG]) [--g G | --gamma GAMMA] [--Ku K] [--alpha A]\n");
    printf("         [--phi DEG] [--modes N | --fmin F --fmax F] [--pinning free|pinned] [--kmin K] [--kmax K]\n");
    printf("         [-N POINTS] [--threads T] [-o FILE]\n");
    printf("         [--profiles FILE [--profile-points P]] [--order frequency|character]\n");
    printf("         [--sweep applied|field|field-angle|thickness --from X --to Y [--k K] [--linewidth0 W]]\n");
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
    printf("What an experiment reads:\n");
    printf("  --profiles FILE   write each mode's m(z) at each row to FILE: m_y in the plane, m_z in the\n");
    printf("                    plane of M and the normal, complex, the largest |m| 1; its character\n");
    printf("  --profile-points P  points through the thickness (default 41)\n");
    printf("  --order O         number the modes by frequency (default) or by character (thickness order)\n");
    printf("  --sweep S         at one wave number over applied, field, field-angle or thickness,\n");
    printf("                    from --from to --to in -N points, in place of that option\n");
    printf("  --from X, --to Y  the sweep's ends: a field, degrees, or a length\n");
    printf("  --k K             the sweep's wave number (default 0, FMR)\n");
    printf("  --linewidth0 W    inhomogeneous linewidth added to the linewidth column, a field (default 0)\n");
    printf("  -h, --help        print this help\n\n");
    printf("A stack of films, layers from the bottom up, a spacer between each two, in place of the film's options:\n");
    printf("  --layer KEYS      a layer, key=value,...: %s;\n", msw::layer_keys);
    printf("                    thickness, Ms and exchange required; bottom and top free (default), pinned\n");
    printf("                    or a pinning energy Ks (J/m^2); Kin an in-plane anisotropy along Kin-angle degrees\n");
    printf("                    from the field; D the interfacial DMI (J/m^2)\n");
    printf("  --spacer KEYS     a spacer: %s (interlayer exchange, J/m^2)\n", msw::spacer_keys);
    printf("  --applied H       the in-plane applied field (0 allowed where the coupling holds the layers),\n");
    printf("                    --phi the angle of k from the in-plane normal to it; k of either sign\n");
    printf("  --mirror          of a canted state's two mirror twins the other one\n");
    printf("  --D D             a single film's interfacial DMI: energy per area: %s\n",
           msw::accepted_units(quantity::areal_energy));
}

// Takes a stack's word (--layer, --spacer, --D, --mirror) into w; false for any other word.
bool take_stack(int argc, char** argv, int& i, msw::stack_words& w) {
    const std::string word = argv[i];
    // The one stack word without a value, so it returns before the value check and leaves i where
    // it is.
    if (word == "--mirror") {
        if (w.mirror) fatal("--mirror is given twice");
        w.mirror = true;
        return true;
    }
    if (word != "--layer" && word != "--spacer" && word != "--D") return false;
    if (i + 1 >= argc) fatal(word + " needs a value");
    const char* value = argv[++i];
    if (!*value) fatal(word + ": empty value");
    if (word == "--D") {
        // An empty D can stand for "not given yet" because an empty value has just been refused.
        if (!w.D.empty()) fatal("--D is given twice");
        w.D = value;
    } else {
        // Layers and spacers may repeat, so there is no check for a second one. They share one
        // list because their order on the command line is the order of the stack: --layer,
        // --spacer, --layer gives the marks false, true, false from the bottom up.
        w.items.push_back({word == "--spacer", value});
    }
    return true;
}

// A stack's run, its table written and its note said.
int stack_main(const msw::modes_options& o, const msw::stack_words& w, const char* file, const char* material) {
    // The material has already been applied to the single film's options, which layers replace, so
    // it would have no say in them. With --D or --mirror alone there are no items and the material
    // stays allowed.
    if (material && !w.items.empty()) fatal("--layer and --material: give each layer's values in it");
    std::string text, note;
    try {
        const msw::stack_run r = msw::read_stack_run(o, w);
        const msw::stack_columns c = msw::compute_stack_run(r);
        text = msw::format_stack_table(r, c);
        note = msw::stack_note(c);
    } catch (const msw::error& e) {
        fatal(e.what());
    } catch (const std::bad_alloc&) {
        fatal("out of memory");
    }
    // The note follows the table and goes to standard error, so a table sent to standard output
    // can be piped on without it.
    write_table(file, text);
    if (!note.empty()) fprintf(stderr, "msw-film: %s\n", note.c_str());
    return 0;
}

// Once a second of rows has passed, the time the rest will take, on
// standard error where it is long: the table's size alone does not tell it.
// The clock starts at the first row: a window's counts come before it. A
// window whose table is made again with more modes says nothing past the
// rows of its first table.
std::function<void()> projection(size_t rows) {
    using clock = std::chrono::steady_clock;
    // The state lives in the closure, hence mutable. done counts the earlier calls, so the first
    // call sees 0 and starts the clock, and a later one sees the rows finished since then.
    return [rows, start = clock::time_point(), done = (size_t)0, told = false]() mutable {
        if (done == 0) start = clock::now();
        const double s = std::chrono::duration<double>(clock::now() - start).count();
        // done > 0 keeps the division below defined, and done < rows keeps the unsigned rows -
        // done from wrapping when the calls run past the expected number.
        if (!told && done > 0 && done < rows && s >= 1) {
            // Assumes that the remaining rows cost as much as the finished ones: 20 of 200 rows in
            // 1.5 s leave 1.5 * 180 / 20 = 13.5 s, printed as 14.
            const double rest = s * (double)(rows - done) / (double)done;
            if (rest >= 10)
                fprintf(stderr, "msw-film: about %.2g s more for the %zu wave numbers left; Ctrl-C stops it\n", rest,
                        rows - done);
            // Set even when the rest is under 10 s and nothing was printed: the estimate is made
            // once, at the first call after a full second, and not revised.
            told = true;
        }
        ++done;
    };
}

}  // namespace

// Gathers the words, then takes one of three ways: a stack, handed over whole to stack_main; a
// sweep at one wave number; or a run over wave numbers. The last two both leave their columns in c
// and their texts in text and profiles, so the writing at the end is common to them.
int modes_main(int argc, char** argv) {
    msw::modes_options o;
    const char* file = nullptr;
    const char* material = nullptr;
    const char* threads = nullptr;
    // Both tables store into the same o, but the experiment options keep their own seen list,
    // which is asked below whether one of them was given.
    option_words<msw::modes_option> options{msw::modes_option_table}, asked{msw::experiment_option_table};
    msw::stack_words stack;
    const char* profiles_file = nullptr;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "-h" || word == "--help") {
            help();
            return 0;
        }
        // The order of the takers matters only for a flag that two of them know, since the first
        // to accept it ends the chain. Each either leaves i alone or moves it to the value it
        // took.
        if (take_output(argc, argv, i, file) || take_material(argc, argv, i, material) ||
            take_stack(argc, argv, i, stack) || options.take(argc, argv, i, o) || asked.take(argc, argv, i, o) ||
            take_value("--profiles", argc, argv, i, profiles_file) || take_value("--threads", argc, argv, i, threads))
            continue;
        // There is no wave word here, so a word nobody took is an error. An empty word is covered
        // too: word[0] is then the terminating null, and the message says it is not an option.
        fatal(word + (word[0] == '-' ? ": unknown option" : ": not an option") + "; see msw-film modes --help");
    }

    // Comes after the loop so that given options win wherever they stand, and before the branch
    // because a stack without layers still reads the film from o.
    apply_material(material, o);
    if (stack.any()) {
        // stack_main receives neither the profiles file nor the seen list, so these are refused
        // here instead of being silently dropped. profiles_file needs its own test because
        // take_value took it, not the table.
        if (profiles_file || std::find(asked.seen.begin(), asked.seen.end(), true) != asked.seen.end())
            fatal("--layer: profiles, orders of character and sweeps are a single film's");
        return stack_main(o, stack, file, material);
    }
    std::string text, profiles;
    msw::mode_columns c;
    try {
        const int T = msw::read_threads(threads ? threads : "");
        const msw::experiment e = msw::read_experiment(o, profiles_file != nullptr);
        // The condition covers both cases: profiles are needed to write them and also to sort by
        // character. With --order character and no --profiles, P is still profile_points, and the
        // profiles are used for the order and then dropped; 0 means that none are computed.
        const int P = profiles_file || e.by_character ? e.profile_points : 0;
        if (e.sweep) {
            // compute_sweep is not given T, so another count is refused rather than ignored.
            if (T != 1) fatal("--threads: a sweep runs on one thread");
            const msw::sweep_run s = msw::read_sweep(o);
            msw::sweep_columns sc = msw::compute_sweep(s, o, P);
            // Must come before both formatting calls. Columns, linewidths and profiles are handed
            // over together so that a mode has the same number in the table and in the profiles
            // file.
            if (e.by_character) msw::order_by_character(sc.columns, sc.linewidth, sc.profiles);
            text = msw::format_sweep_table(s, sc);
            // A thickness sweep has its own film thickness at each swept value; the other sweeps
            // share the one of the film, so a single entry is passed.
            const std::vector<double> d = s.plan.what == msw::swept::thickness ? s.plan.values
                                                                                 : std::vector<double>{s.run.film.d};
            if (profiles_file) profiles = msw::format_profiles(s.header, {s.k}, sc.profiles, s.column, s.shown, d);
            // Moved only after the table has been formatted from sc. c outlives the try block
            // because the decay note is made from it at the end.
            c = std::move(sc.columns);
        } else {
            const msw::modes_run r = msw::read_run(o);
            // The projection is given the number of wave numbers, as one row belongs to each.
            c = msw::compute_run(r, o, {T, nullptr, projection(r.k.size()), {}});
            if (P) {
                msw::mode_profiles p = msw::spin_wave_profiles(r.film, r.state, r.phi, r.modes, r.k, P);
                // A run over wave numbers has no linewidth column to reorder, so an empty one
                // fills that place.
                std::vector<double> none;
                if (e.by_character) msw::order_by_character(c, none, p);
                if (profiles_file) profiles = msw::format_profiles(r.header, r.k, p, "", {}, {r.film.d});
            }
            // Formatted after the block above, because sorting by character changes c.
            text = msw::format_modes_table(r, c);
        }
    } catch (const msw::error& e) {
        fatal(e.what());
    } catch (const std::bad_alloc&) {
        fatal("out of memory");
    }

    // Both texts are finished before the first is written, so an error in the computation leaves
    // neither file written.
    write_table(file, text);
    if (profiles_file) write_table(profiles_file, profiles);
    const std::string note = msw::decay_note(c);
    if (!note.empty()) fprintf(stderr, "msw-film: %s\n", note.c_str());
    return 0;
}
