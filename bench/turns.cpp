// Wall time of whole processes, two commands in turns (A B A B ...), so that
// a drift of the machine's speed falls on both alike; the ratio is taken
// pair by pair.
//
// Usage: turns RUNS A [ARG ...] [-- B [ARG ...]]. Both write to /dev/null.
// Prints the medians: A's seconds, B's seconds and B/A (B's given).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double wall(char** argv) {
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0), dup2(null, 1), dup2(null, 2);
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "turns: %s did not run to a clean exit\n", argv[0]);
        exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: turns RUNS A [ARG ...] [-- B [ARG ...]]\n");
        return 2;
    }
    int runs = atoi(argv[1]);
    std::vector<char*> a, b;
    std::vector<char*>* to = &a;
    for (int i = 2; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0 && to == &a) {
            to = &b;
            continue;
        }
        to->push_back(argv[i]);
    }
    a.push_back(nullptr), b.push_back(nullptr);
    bool pair = b.size() > 1;
    // One run of each first, not counted: it brings the programs into memory.
    wall(a.data());
    if (pair) wall(b.data());
    std::vector<double> ta, tb, ratio;
    for (int k = 0; k < runs; ++k) {
        ta.push_back(wall(a.data()));
        if (!pair) continue;
        tb.push_back(wall(b.data()));
        ratio.push_back(tb.back() / ta.back());
    }
    if (pair)
        printf("%.6f %.6f %.3f\n", median(ta), median(tb), median(ratio));
    else
        printf("%.6f\n", median(ta));
    return 0;
}
