// msw-film antenna: the signal between two antennas on the film, from the command line.
#include "antenna_cli.h"

#include <cstdio>
#include <new>
#include <string>

#include "material_option.h"
#include "option_words.h"
#include "write_table.h"
#include "msw_text/antenna_options.h"
#include "msw/error.h"
#include "msw_text/film.h"

namespace {

void help() {
    printf("Usage: msw-film antenna volume|surface|forward <the wave's options: msw-film --help>\n");
    printf("         (--antenna stripline --width W | --antenna cpw --signal S --gap G --ground W)\n");
    printf("         [--height S] (--distance D --fmin F --fmax F | --spectrum [--kmin K] --kmax K) [-N POINTS]\n");
    printf("         [-o FILE]\n");
    printf("The mutual inductance of two equal antennas through the film's wave over f (amplitude,\n");
    printf("phase, group delay), or one antenna's excitation over k.\n\n");
    printf("  --material NAME the wave's Ms, g and alpha from a material, as msw-film takes it\n");
    printf("  --antenna A     stripline or cpw (coplanar waveguide)\n");
    printf("  --width W       the stripline's width\n");
    printf("  --signal S      the cpw's signal line width\n");
    printf("  --gap G         the gap between the signal line and each ground\n");
    printf("  --ground W      each ground's width\n");
    printf("  --height S      above the film's top surface (default 0)\n");
    printf("  --distance D    the antennas' centre distance\n");
    printf("  --spectrum      the excitation over k instead\n");
    printf("  -o FILE         write the table to FILE instead of standard output\n");
    printf("  -h, --help      print this help\n");
    printf("The surface wave at phi 0, the backward volume wave at phi 90, the forward volume wave;\n");
    printf("the damping must be above 0. See msw-film(1), ANTENNAS.\n");
}

}  // namespace

// The loop only stores the words it is given; their values are not interpreted before antenna_run,
// so an option may stand before or after the wave's word.
int antenna_main(int argc, char** argv) {
    msw::antenna_options o;
    const char* file = nullptr;
    const char* material = nullptr;
    option_words<msw::film_option> wave_options{msw::film_option_table};
    option_words<msw::antenna_option> antenna_options{msw::antenna_option_table};
    bool wave = false;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        // Help is found only where an option or wave is expected: in --width -h the option takes
        // -h as its value and no help is printed.
        if (word == "-h" || word == "--help") {
            help();
            return 0;
        }
        // Handled apart from the tables because option_words::take consumes the following word as
        // a value, and this flag has none.
        if (word == "--spectrum") {
            if (o.spectrum) fatal("--spectrum is given twice");
            o.spectrum = true;
            continue;
        }
        // A taker that declines returns false and leaves i alone; one that accepts moves i to the
        // value, and the loop's own step passes it. A flag present in both tables would go to the
        // film's.
        if (take_output(argc, argv, i, file) || take_material(argc, argv, i, material) ||
            wave_options.take(argc, argv, i, o.film) ||
            antenna_options.take(argc, argv, i, o))
            continue;
        // The length test lets a lone dash through to take_wave, which treats it as a wave's name.
        if (word.size() > 1 && word[0] == '-') fatal(word + ": unknown option; see msw-film antenna --help");
        take_wave(word, wave, o.film.w);
    }
    if (!wave) fatal(msw::film_no_wave());
    // Filled in only after the loop, so that an option beats the material even when it comes
    // later, as in --material yig --Ms 1750G.
    apply_material(material, o.film);
    std::string text;
    try {
        // The table is complete in text before write_table is called, so a failed run writes
        // nothing of it.
        text = msw::format_antenna_table(msw::antenna_run(o));
    } catch (const msw::error& e) {
        fatal(e.what());
    } catch (const std::bad_alloc&) {
        fatal("out of memory");
    }
    write_table(file, text);
    return 0;
}
