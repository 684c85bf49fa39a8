// A row of a program's table of cases, "arguments → standard output,
// standard error, exit status, files", and the one runner that checks it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "run.h"

struct cli_case {
    std::vector<std::string> args{};
    std::optional<std::string> out{};  // nullopt: not checked
    std::string err{};
    int status = 0;
    // Files the run leaves in its directory: name and content, or nullopt
    // for a file that must not be there.
    std::vector<std::pair<std::string, std::optional<std::string>>> files{};
    // Files written into the directory before the run: name and content.
    std::vector<std::pair<std::string, std::string>> given{};
    // When not empty, standard output goes to this file (e.g. /dev/full)
    // and is not checked.
    std::string stdout_to{};
};

// The row's words as a failure names them.
inline std::string describe(const std::string& prog, const std::vector<std::string>& args) {
    std::string what = prog + " with " + std::to_string(args.size()) + " words";
    for (const auto& a : args) what += " [" + a + "]";
    return what;
}

// Runs prog with the row's words in directory dir, which the caller made
// and keeps, and checks every part of the row; gives what the run printed.
inline Outcome expect_case_in(const std::string& dir, const std::string& prog, const cli_case& c) {
    for (const auto& [name, content] : c.given) write_file(dir + "/" + name, content);
    Outcome r = run(prog, c.args, dir, c.stdout_to);
    const std::string what = describe(prog, c.args);
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.err, c.err) << what;
    if (c.out && c.stdout_to.empty()) {
        EXPECT_EQ(r.out, *c.out) << what;
    }
    for (const auto& [name, content] : c.files) {
        std::string path = dir + "/" + name;
        if (!content) {
            EXPECT_FALSE(file_exists(path)) << what << ": " << name;
        } else {
            EXPECT_EQ(read_file(path), *content) << what << ": " << name;
        }
    }
    return r;
}

// The same in a fresh directory of its own.
inline Outcome expect_case(const std::string& prog, const cli_case& c) {
    std::string dir = temp_dir();
    Outcome r = expect_case_in(dir, prog, c);
    std::filesystem::remove_all(dir);
    return r;
}
