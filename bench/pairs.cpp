// Runs two commands alternately, pair after pair, and reports for each its
// median wall time and largest peak resident memory, and the median of the
// per-pair time ratios A/B. Standard output of the commands is discarded.
// Usage: bench-pairs PAIRS -- COMMAND_A... -- COMMAND_B...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Run {
    double seconds;
    long max_rss_kib;
    int status;
};

Run run(std::vector<char*>& argv) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr, "usage: bench-pairs PAIRS -- COMMAND_A... -- COMMAND_B...\n");
        return 2;
    }
    const int pairs = std::atoi(argv[1]);
    std::vector<char*> a, b;
    int i = 3;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) a.push_back(argv[i]);
    for (++i; i < argc; ++i) b.push_back(argv[i]);
    a.push_back(nullptr);
    b.push_back(nullptr);

    // One run of each first, unmeasured, so that both find the page cache warm.
    run(a);
    run(b);
    std::vector<double> ta, tb, ratio;
    long rss_a = 0, rss_b = 0;
    for (int p = 0; p < pairs; ++p) {
        const Run ra = run(a), rb = run(b);
        if (ra.status != 0 || rb.status != 0) {
            std::fprintf(stderr, "bench-pairs: exit status %d and %d\n", ra.status, rb.status);
            return 1;
        }
        ta.push_back(ra.seconds);
        tb.push_back(rb.seconds);
        ratio.push_back(ra.seconds / rb.seconds);
        rss_a = std::max(rss_a, ra.max_rss_kib);
        rss_b = std::max(rss_b, rb.max_rss_kib);
    }
    std::printf("a_seconds=%.4f a_rss_kib=%ld b_seconds=%.4f b_rss_kib=%ld ratio=%.4f\n", median(ta), rss_a, median(tb),
                rss_b, median(ratio));
    return 0;
}
