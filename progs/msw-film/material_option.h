// msw-film's --material NAME: a material's constants fill the options not given.
#pragma once
#include <string>

#include "write_table.h"
#include "msw/error.h"
#include "msw_text/materials.h"

// Takes argv[i] and its value into name when it is --material; false for any other word.
inline bool take_material(int argc, char** argv, int& i, const char*& name) {
    if (std::string(argv[i]) != "--material") return false;
    if (i + 1 >= argc) fatal("--material needs a value");
    if (name) fatal("--material is given twice");
    name = argv[++i];
    if (!*name) fatal("--material: empty value");
    return true;
}

// The material's values for the options that were not given; none without --material.
template <class Options>
void apply_material(const char* name, Options& o) {
    if (!name) return;
    try {
        msw::take_material(msw::find_material(name), o);
    } catch (const msw::error& e) {
        fatal(e.what());
    }
}
