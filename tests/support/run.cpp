// Process runner for the program-level tests.
#include "run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Starts a program, waits for it and returns its exit status with what it printed. run sends both
// output streams to files in a private temporary directory and reads them back once the child has
// ended, so a large output cannot block on a full pipe. The file helpers serve the tests as well
// as run.
extern char** environ;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool file_exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // A last line without a newline still counts, and empty text gives no lines.
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::string temp_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/msw-test-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

Outcome run(const std::string& prog, const std::vector<std::string>& args,
        const std::string& cwd, const std::string& stdout_path) {
    std::string dir = temp_dir();
    std::string out_path = stdout_path.empty() ? dir + "/stdout" : stdout_path;
    std::string err_path = dir + "/stderr";

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Added after the opens because actions run in order: a relative stdout_path is resolved in
    // the caller's directory, not in cwd.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(prog.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid;
    if (posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + prog);
    posix_spawn_file_actions_destroy(&fa);

    int ws = 0;
    waitpid(pid, &ws, 0);
    Outcome r;
    // A child killed by a signal gets 128 plus the signal number, as in a shell: SIGABRT, 6, gives
    // 134.
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
    if (stdout_path.empty()) r.out = read_file(out_path);
    r.err = read_file(err_path);
    if (stdout_path.empty()) unlink(out_path.c_str());
    unlink(err_path.c_str());
    rmdir(dir.c_str());
    return r;
}
