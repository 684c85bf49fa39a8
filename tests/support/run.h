// Runs a built program as a user would and captures what it says.
#pragma once
#include <string>
#include <vector>

struct Outcome {
    std::string out;  // standard output
    std::string err;  // standard error
    int status = -1;  // exit status; 128 + signal number when killed
};
// Inside a gtest body the name Run is the fixture's method: use Outcome there.
using Run = Outcome;

// A command line's words, and two of them joined: a film's options + a grid's.
using args = std::vector<std::string>;
inline args operator+(args a, const args& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Runs `prog` with `args` in directory `cwd` (empty: the current one), with
// standard input from /dev/null. When `stdout_path` is not empty, standard
// output goes to that file (e.g. /dev/full) instead of being captured.
Outcome run(const std::string& prog, const std::vector<std::string>& args,
        const std::string& cwd = "", const std::string& stdout_path = "");

// A fresh empty directory under the system's temporary directory.
std::string temp_dir();

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
bool file_exists(const std::string& path);
// A text split into its lines, without their newlines.
std::vector<std::string> lines(const std::string& text);
