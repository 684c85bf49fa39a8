// msw-film's option words: -o FILE and the options of a table, each given once, never empty.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "msw/error.h"
#include "msw_text/film.h"
#include "write_table.h"

// An option table (entries of flag and member) and the options seen so far.
template <class Option>
struct option_words {
    std::span<const Option> table;
    std::vector<bool> seen = std::vector<bool>(table.size());

    // Takes argv[i], and its value into values, when it is one of the
    // table's flags; false for any other word. Fails with fatal on a missing
    // or empty value and on an option given twice.
    template <class Values>
    bool take(int argc, char** argv, int& i, Values& values) {
        const std::string word = argv[i];
        size_t opt = 0;
        while (opt < table.size() && word != table[opt].flag) ++opt;
        if (opt == table.size()) return false;
        if (i + 1 >= argc) fatal(word + " needs a value");
        if (seen[opt]) fatal(word + " is given twice");
        seen[opt] = true;
        const char* value = argv[++i];
        if (!*value) fatal(word + ": empty value");
        values.*(table[opt].value) = value;
        return true;
    }
};

// Takes argv[i] and its value into value when it is the option flag, which takes one value, given once and
// never empty; false for any other word.
inline bool take_value(const char* flag, int argc, char** argv, int& i, const char*& value) {
    const std::string word = argv[i];
    if (word != flag) return false;
    if (i + 1 >= argc) fatal(word + " needs a value");
    if (value) fatal(word + " is given twice");
    value = argv[++i];
    if (!*value) fatal(word + ": empty value");
    return true;
}

// Takes argv[i] and its value into file when it is -o; false for any other word.
inline bool take_output(int argc, char** argv, int& i, const char*& file) { return take_value("-o", argc, argv, i, file); }

// Takes the wave's word into w: one word, naming a wave; seen records it.
inline void take_wave(const std::string& word, bool& seen, msw::wave& w) {
    if (seen) fatal(msw::film_second_wave(word));
    try {
        w = msw::film_wave(word);
    } catch (const msw::error& e) {
        fatal(e.what());
    }
    seen = true;
}
