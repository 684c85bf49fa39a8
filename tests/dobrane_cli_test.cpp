// The unit converter run as a user runs it: command line, conversion and failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli_case.h"
#include "run.h"

namespace {

using Row = std::array<double, 4>;

// The settings as given on the command line; the defaults when left out.
struct Units {
    // Thickness in cm. Columns 1 and 3 are divided by it, so with this default a kd of 1 becomes
    // 1.25e+07 rad/cm.
    double d = 8e-8;
    // 4 pi M in gauss, not M itself; it scales columns 2 and 4.
    double M = 6084;
    // With the 1.4 MHz per gauss of line_of, the three defaults make a normalised frequency of 1
    // come out as 1.85939e+10 Hz.
    double g = 2.183;
};

// Expected lines are compared as text, so this must repeat the converter's arithmetic and its %g
// format, six significant digits split by single spaces, and not merely come close in value.
std::string line_of(const Row& c, const Units& u) {
    // Floating-point products depend on their grouping. Another order could round to a
    // neighbouring double and, at the edge of a sixth digit, print different text.
    double f = (u.g * 1400000) * u.M;
    char buf[256];
    // A thickness of 0 needs no special case: 1/0 prints inf, 1/-0.0 prints -inf and 0/0 gives a
    // NaN. AcceptedValues relies on this.
    snprintf(buf, sizeof buf, "%g %g %g %g\n", c[0] / u.d, f * c[1], c[2] / u.d, f * c[3]);
    return buf;
}

// No rows give an empty string, which as an expected file means one that exists and is empty. A
// file that must not exist is std::nullopt instead.
std::string converted(const std::vector<Row>& rows, const Units& u = {}) {
    std::string s;
    for (const Row& r : rows) s += line_of(r, u);
    return s;
}

std::string fatal(const std::string& what) { return "fatal error: " + what + ".\nprogram terminated.\n"; }

// Lines count from 1 and include header and blank lines. The number is that of the line where the
// incomplete row begins, not where reading stopped.
std::string bad_row(int line) { return "Error: line " + std::to_string(line) + ": expected four numbers.\n"; }

// Expected on standard output with status 1, unlike the other failures here, which go to standard
// error.
const std::string wrong_count = "Error.\n";
const std::string same_file = "Error: INPUT and OUTPUT are the same file.\n";
// The program's path is part of the text three times, so the expectation follows whatever DOBRANE
// expands to.
const std::string usage = std::string("Program usage: ") + DOBRANE + " INPUT OUTPUT [-d thick] [-M magn] [-g factor]\n" +
                          "For help type: " + DOBRANE + " -h\n" + "For man type: man " + DOBRANE + "\n";

// Rows of varied sign and size, so that every column shows its own factor.
const std::vector<Row> sample = {{1, 1, 2, 0.5}, {0.25, -3, 1e-7, 2.5e3}};
// Must spell the same numbers as sample, since expected tables are computed from sample while the
// program reads this text. Change both together.
const std::string sample_text = "#N = 2; a = 0.01; phi = 0; Oh = 0.25\n1 1 2 0.5\n0.25 -3 1e-07 2500\n";

const std::string D = DOBRANE;
// The sample table as the usual input of a row.
const std::pair<std::string, std::string> sample_in = {"in.txt", sample_text};

// Rows of dobrane in fresh directories of their own; the directory here is
// for the tests that lay out files before their rows.
class Dobrane : public ::testing::Test {
protected:
    std::string dir = temp_dir();
    // GoogleTest calls this even when an ASSERT has ended the test body early, so the directory
    // does not outlive a failed test.
    void TearDown() override { std::filesystem::remove_all(dir); }
    // For file access by the test process itself. The programs run inside dir and can be given
    // bare names.
    std::string at(const std::string& name) const { return dir + "/" + name; }
};

// The expected text is worked out here without line_of, so a mistake in that helper cannot hide
// itself. With the defaults the row 1 1 2 0.5 becomes 1.25e+07 1.85939e+10 2.5e+07 9.29696e+09.
TEST_F(Dobrane, KnownAnswers) {
    const double d = 8e-8, f = (2.183 * 1400000) * 6084;
    char worked[256];
    snprintf(worked, sizeof worked, "%g %g %g %g\n", 1 / d, f * 1, 2 / d, f * 0.5);
    const cli_case cases[] = {
        // A worked row with the defaults.
        {{"in.txt", "out.txt"}, "", "", 0, {{"out.txt", worked}}, {{"in.txt", "1 1 2 0.5\n"}}},
        // 4 pi M = 1750 G with g = 2 gives 4900 MHz; a 10 um film maps kd = 1 to 1000 rad/cm.
        {{"in.txt", "out.txt", "-d", "1e-3", "-M", "1750", "-g", "2"}, std::nullopt, "", 0,
         {{"out.txt", "1000 4.9e+09 1000 4.9e+09\n"}}, {{"in.txt", "1 1 1 1\n"}}},
    };
    for (const cli_case& c : cases) expect_case(D, c);
}

TEST_F(Dobrane, ArgumentCount) {
    // Prefixes of this list are the command lines. The last pair repeats -d on purpose: ten words
    // must fail on their count, before the duplicate is noticed.
    const std::vector<std::string> words = {"in.txt", "out.txt", "-d", "1e-3", "-M", "1750", "-g", "2", "-d", "1"};
    for (size_t n = 0; n <= words.size(); ++n) {
        // Two file names and up to three option pairs. An odd count leaves an option without its
        // value and fails in the same way as too few words.
        bool accepted = n == 2 || n == 4 || n == 6 || n == 8;
        Units u;
        // The settings build up with the prefix: six words carry both the thickness and the
        // magnetisation, and what is not yet reached keeps its default.
        if (n >= 4) u.d = 1e-3;
        if (n >= 6) u.M = 1750;
        if (n >= 8) u.g = 2;
        // Stays empty for a refused count, which demands that no out.txt was created.
        std::optional<std::string> table;
        if (accepted) table = converted(sample, u);
        expect_case(D, {std::vector<std::string>(words.begin(), words.begin() + n), accepted ? "" : wrong_count, "",
                           accepted ? 0 : 1, {{"out.txt", table}}, {sample_in}});
    }
}

TEST_F(Dobrane, HelpOnlyAsTheSoleArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string out, err;
        int status;
    };
    // The count is judged before the words. Three words ending in -h fail as a wrong count, but
    // adding a fourth makes -h an unknown option. With two words --help is taken as an input name,
    // and no such file exists.
    const Case cases[] = {
        {{"-h"}, usage, "", 0},
        {{"--help"}, usage, "", 0},
        {{"-help"}, wrong_count, "", 1},
        {{"--h"}, wrong_count, "", 1},
        {{"-H"}, wrong_count, "", 1},
        {{""}, wrong_count, "", 1},
        {{"in.txt"}, wrong_count, "", 1},
        {{"in.txt", "out.txt", "-h"}, wrong_count, "", 1},
        {{"in.txt", "out.txt", "-h", "1"}, "", fatal("wrong option -h"), 1},
        {{"--help", "out.txt"}, "", "Error: No such file or directory\n", 1},
    };
    for (const Case& c : cases)
        expect_case(D, {c.args, c.out, c.err, c.status, {{"out.txt", std::nullopt}}, {sample_in}});
}

TEST_F(Dobrane, DashHWithASecondWordIsTheInputName) {
    expect_case(D, {{"-h", "out.txt"}, "", "", 0, {{"out.txt", converted(sample)}}, {{"-h", sample_text}}});
}

TEST_F(Dobrane, EveryOptionOrder) {
    struct Option {
        const char* word;
        const char* value;
        // A pointer to member lets one loop set whichever setting an option stands for; unused
        // options leave the defaults in place.
        double Units::*field;
        double v;
    };
    const Option options[] = {{"-d", "1e-3", &Units::d, 1e-3}, {"-M", "1750", &Units::M, 1750}, {"-g", "2", &Units::g, 2}};
    // The bits of mask choose the options in use. The subsets and their orders make 1 + 3 + 6 + 6
    // = 16 runs.
    for (int mask = 0; mask < 8; ++mask) {
        std::vector<int> used;
        for (int k = 0; k < 3; ++k)
            if (mask & (1 << k)) used.push_back(k);
        // The body runs before the first permutation is asked for, so the empty set still gets its
        // one run. The indices were pushed in ascending order, which next_permutation needs to
        // visit every order before it returns false.
        do {
            std::vector<std::string> args = {"in.txt", "out.txt"};
            Units u;
            for (int k : used) {
                args.push_back(options[k].word);
                args.push_back(options[k].value);
                u.*options[k].field = options[k].v;
            }
            expect_case(D, {args, std::nullopt, "", 0, {{"out.txt", converted(sample, u)}}, {sample_in}});
        } while (std::next_permutation(used.begin(), used.end()));
    }
}

TEST_F(Dobrane, AcceptedValues) {
    struct Case {
        std::vector<std::string> opts;
        Units u;
    };
    // Negative values are refused, but -0 and nan are not below zero and pass. The sign of -0
    // survives: with -M -0 the frequency entry 1 becomes -0, and -3 becomes 0.
    const Case cases[] = {
        {{"-d", ""}, {0, 6084, 2.183}},  // an empty value reads as 0
        {{"-M", ""}, {8e-8, 0, 2.183}},
        {{"-g", ""}, {8e-8, 6084, 0}},
        {{"-d", "0"}, {0, 6084, 2.183}},
        {{"-d", "-0"}, {-0.0, 6084, 2.183}},
        {{"-M", "-0"}, {8e-8, -0.0, 2.183}},
        {{"-g", "nan"}, {8e-8, 6084, NAN}},
        {{"-d", "nan"}, {NAN, 6084, 2.183}},
        {{"-d", "inf"}, {INFINITY, 6084, 2.183}},
        {{"-M", " 1750"}, {8e-8, 1750, 2.183}},  // leading white space is skipped
        {{"-d", "0x1p-20"}, {0x1p-20, 6084, 2.183}},
        {{"-g", "2E0", "-M", "+1.75e3"}, {8e-8, 1750, 2}},
    };
    // Zero entries show 0/0 as well as x/0 when the thickness is 0.
    const std::vector<Row> rows = {{1, 1, 2, 0.5}, {0, -3, 1e-7, 0}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"in.txt", "out.txt"};
        args.insert(args.end(), c.opts.begin(), c.opts.end());
        expect_case(D, {args, std::nullopt, "", 0, {{"out.txt", converted(rows, c.u)}},
                           {{"in.txt", "1 1 2 0.5\n0 -3 1e-7 0\n"}}});
    }
}

TEST_F(Dobrane, RejectedOptions) {
    struct Case {
        std::vector<std::string> opts;
        std::string err;
    };
    // These lists hold two, four or six words, so with the two file names the count is accepted
    // and the fault lies in the options. Words are read in pairs, which is why -g -g is a bad
    // value and out.txt in an option's place is a wrong option.
    const Case cases[] = {
        {{"-d", "1e3x"}, fatal("wrong -d option")},
        {{"-M", "1e3x"}, fatal("wrong -M option")},
        {{"-g", "1e3x"}, fatal("wrong -g option")},
        {{"-d", "-1"}, fatal("wrong -d option")},
        {{"-M", "-1"}, fatal("wrong -M option")},
        {{"-g", "-1"}, fatal("wrong -g option")},
        {{"-d", "-inf"}, fatal("wrong -d option")},
        {{"-M", "1750 "}, fatal("wrong -M option")},
        {{"-g", "-g"}, fatal("wrong -g option")},
        {{"-x", "1"}, fatal("wrong option -x")},
        {{"-D", "1"}, fatal("wrong option -D")},
        {{"--d", "1"}, fatal("wrong option --d")},
        {{"", "1"}, fatal("wrong option ")},
        {{"-d", "1", "-m", "2"}, fatal("wrong option -m")},
        {{"-d", "1", "-M", "2", "out.txt", "3"}, fatal("wrong option out.txt")},
        {{"-d", "1", "-d", "2"}, fatal("duplicate -d option")},
        {{"-M", "1", "-g", "2", "-M", "1"}, fatal("duplicate -M option")},
        {{"-g", "1", "-d", "2", "-d", "3"}, fatal("duplicate -d option")},
        {{"-g", "1", "-g", "2", "-g", "3"}, fatal("duplicate -g option")},
        // A wrong word or value anywhere is reported before a duplicate.
        {{"-d", "1", "-d", "x"}, fatal("wrong -d option")},
        {{"-d", "1", "-d", "2", "-q", "1"}, fatal("wrong option -q")},
        // The first fault met from the left decides.
        {{"-d", "x", "-q", "1"}, fatal("wrong -d option")},
        {{"-q", "1", "-d", "x"}, fatal("wrong option -q")},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"in.txt", "out.txt"};
        args.insert(args.end(), c.opts.begin(), c.opts.end());
        // The input is present and valid, so a missing out.txt shows that the options are checked
        // before the output is created.
        expect_case(D, {args, "", c.err, 1, {{"out.txt", std::nullopt}}, {sample_in}});
    }
}

TEST_F(Dobrane, TableFormats) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<Row> rows;  // the rows that must be written
        std::string err;        // empty: a complete run
    };
    // Header lines count as such only at the very top: after a blank line or a row, a # is a bad
    // row. Below the header, numbers are grouped by fours across any white space, so line ends do
    // not matter except for the line number in an error.
    const Case cases[] = {
        {"no header", "1 2 3 4\n", {{1, 2, 3, 4}}, ""},
        {"header lines", "#N = 2; a = 0\n#more\n1 2 3 4\n5 6 7 8\n", {{1, 2, 3, 4}, {5, 6, 7, 8}}, ""},
        {"solver layout", "#N = 1\n        0.06\t        0.25\t           0\t       1e-07\n", {{0.06, 0.25, 0, 1e-7}}, ""},
        {"empty file", "", {}, ""},
        {"header only", "#N = 2\n", {}, ""},
        {"header without newline", "#N = 2", {}, ""},
        {"blank lines only", "\n \n\t\n", {}, ""},
        {"rows across lines", "1 2\n3\n4 5 6\n7 8\n", {{1, 2, 3, 4}, {5, 6, 7, 8}}, ""},
        {"no final newline", "1 2 3 4", {{1, 2, 3, 4}}, ""},
        {"trailing blank lines", "1 2 3 4\n\n   \n\n", {{1, 2, 3, 4}}, ""},
        {"leading blank lines", "\n\n1 2 3 4\n", {{1, 2, 3, 4}}, ""},
        {"CRLF line ends", "#h\r\n1 2 3 4\r\n", {{1, 2, 3, 4}}, ""},
        {"non-finite and other forms",
         "nan -nan inf -inf\n0x1p-3 1E2 +5 -0\n",
         {{NAN, -NAN, INFINITY, -INFINITY}, {0.125, 100, 5, -0.0}},
         ""},
        {"text instead of a number", "#h\n1 2 3 4\nx 2 3 4\n5 6 7 8\n", {{1, 2, 3, 4}}, bad_row(3)},
        {"header mark after the first row", "#h\n1 2 3 4\n#late\n5 6 7 8\n", {{1, 2, 3, 4}}, bad_row(3)},
        {"header mark after a blank line", "\n#h\n1 2 3 4\n", {}, bad_row(2)},
        {"short last row", "1 2 3 4\n5 6 7\n", {{1, 2, 3, 4}}, bad_row(2)},
        {"short last row before blank lines", "1 2 3 4\n5 6\n\n\n", {{1, 2, 3, 4}}, bad_row(2)},
        {"short row without newline", "1 2 3", {}, bad_row(1)},
        {"second row short on the first line", "1 2 3 4 5 6\n", {{1, 2, 3, 4}}, bad_row(1)},
        {"bad row named by its first line", "#a\n#b\n1 2 3 4\n\n\n5\n6\nx\n", {{1, 2, 3, 4}}, bad_row(6)},
        {"bad first row", "abc\n", {}, bad_row(1)},
        {"lone sign", "1 2 3 4\n- 2 3 4\n", {{1, 2, 3, 4}}, bad_row(2)},
        {"decimal comma", "1,5 2 3 4\n", {}, bad_row(1)},
        // The fourth number ends where the text starts; the text is the next row.
        {"text glued to a row", "1 2 3 4x\n5 6 7 8\n", {{1, 2, 3, 4}}, bad_row(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output starts with stale contents to show that it is replaced. Rows before a bad one
        // stay written although the status is 1, and the input must come through unchanged.
        expect_case(D, {{"in.txt", "out.txt"}, "", c.err, c.err.empty() ? 0 : 1,
                           {{"out.txt", converted(c.rows)}, {"in.txt", c.input}},
                           {{"in.txt", c.input}, {"out.txt", "stale contents\n"}}});
    }
}

TEST_F(Dobrane, ConvertsASolverTable) {
    ::Run t = run(TARNEL, {"-a", "0.01", "-N", "7", "-o", "tarnel.txt"}, dir);
    ASSERT_EQ(t.status, 0) << t.err;
    std::istringstream table(read_file(at("tarnel.txt")));
    std::string text;
    ASSERT_TRUE(std::getline(table, text));
    ASSERT_EQ(text[0], '#');
    std::vector<Row> rows;
    while (std::getline(table, text)) {
        Row c;
        // The expected values start from the printed decimals, the same text the converter reads,
        // and not from the solver's own more exact numbers.
        ASSERT_EQ(sscanf(text.c_str(), "%lg %lg %lg %lg", &c[0], &c[1], &c[2], &c[3]), 4) << text;
        rows.push_back(c);
    }
    ASSERT_EQ(rows.size(), 7u);

    struct Case {
        std::vector<std::string> opts;
        Units u;
    };
    const Case cases[] = {{{}, {}}, {{"-g", "2", "-d", "1e-3", "-M", "1750"}, {1e-3, 1750, 2}}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"tarnel.txt", "out.txt"};
        args.insert(args.end(), c.opts.begin(), c.opts.end());
        // Both cases run in the directory that holds the solver's table, and the second overwrites
        // the out.txt of the first.
        expect_case_in(dir, D, {args, std::nullopt, "", 0, {{"out.txt", converted(rows, c.u)}}});
        std::string out = read_file(at("out.txt"));
        // One line for each of the 7 rows: the solver's header is not carried over.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 7);
    }
}

TEST_F(Dobrane, SameFileIsRefused) {
    write_file(at("t.txt"), sample_text);
    ASSERT_EQ(link(at("t.txt").c_str(), at("hard.txt").c_str()), 0);
    // The target is relative to the link's own directory, so it names the t.txt beside it.
    ASSERT_EQ(symlink("t.txt", at("soft.txt").c_str()), 0);
    // Needed for sub/../t.txt, which resolves only if sub exists.
    std::filesystem::create_directory(at("sub"));
    const std::vector<std::string> cases[] = {
        {"t.txt", "t.txt"},
        {"./t.txt", "t.txt"},
        {"t.txt", at("t.txt")},
        {"t.txt", "sub/../t.txt"},
        {"t.txt", "hard.txt"},
        {"soft.txt", "t.txt"},
        {"t.txt", "soft.txt", "-d", "1"},
    };
    // The contents are checked as well as the message: opening the output for writing would
    // already have emptied the input.
    for (const auto& args : cases) expect_case_in(dir, D, {args, "", same_file, 1, {{"t.txt", sample_text}}});
}

TEST_F(Dobrane, FileFailures) {
    std::string big = "#N = 2000\n";
    // The converted rows take 43 bytes each, about 86000 in all, more than a usual stdio buffer,
    // so writing fails during the run. The two-row sample fits in the buffer and fails only when
    // the file is closed.
    for (int i = 0; i < 2000; ++i) big += "0.5\t1\t0.25\t0.75\n";
    write_file(at("in.txt"), sample_text);
    write_file(at("big.txt"), big);
    std::filesystem::create_directory(at("sub"));
    struct Case {
        const char* name;
        std::string input, output, err;
    };
    const Case cases[] = {
        {"missing input", "none.txt", "out.txt", "Error: No such file or directory\n"},
        {"output in a missing directory", "in.txt", "nodir/out.txt", "Error: No such file or directory\n"},
        {"directory as input", "sub", "out.txt", "Error: Is a directory\n"},
        {"directory as output", "in.txt", "sub", "Error: Is a directory\n"},
        {"full device, error on close", "in.txt", "/dev/full", "Error: No space left on device\n"},
        {"full device, error on write", "big.txt", "/dev/full", "Error: No space left on device\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory, so out.txt and nodir must stay absent throughout, and
        // both inputs must keep their contents after each failure.
        expect_case_in(dir, D, {{c.input, c.output}, "", c.err, 1,
                                   {{"out.txt", std::nullopt}, {"nodir", std::nullopt}, {"in.txt", sample_text},
                                    {"big.txt", big}}});
    }
}

// A device as OUTPUT is a file of its own, not the input under another name.
TEST_F(Dobrane, DeviceOutputIsNotTheInput) {
    expect_case(D, {{"in.txt", "/dev/null"}, std::nullopt, "", 0, {{"in.txt", sample_text}}, {sample_in}});
}

}  // namespace
