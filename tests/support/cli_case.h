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
};

// The row's words as a failure names them.
inline std::string describe(const std::string& prog, const std::vector<std::string>& args) {
    std::string what = prog + " with " + std::to_string(args.size()) + " words";
    for (const auto& a : args) what += " [" + a + "]";
    return what;
}

// Runs prog with the row's words in a fresh directory and checks every part
// of the row; gives what the run printed.
inline Outcome expect_case(const std::string& prog, const cli_case& c) {
    std::string dir = temp_dir();
    Outcome r = run(prog, c.args, dir);
    const std::string what = describe(prog, c.args);
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.err, c.err) << what;
    if (c.out) {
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
    std::filesystem::remove_all(dir);
    return r;
}
