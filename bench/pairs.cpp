// SPDX-License-Identifier: ISC
// Runs two commands alternately, pair after pair, and reports for each its
// median wall time and largest peak resident memory, A's median user CPU
// time, and the median of the per-pair time ratios A/B. What the commands
// write is discarded (but for B's report, below).
//
// Usage: bench-pairs PAIRS [--a-status=N] [--b-reports] -- COMMAND_A... -- COMMAND_B...
//
//   --a-status=N  A is expected to exit with status N (default 0); B always 0.
//   --b-reports   B times itself: it prints fields NAME_seconds=VALUE on its
//                 standard output, and their sum is its time. The median of
//                 each field is reported as b_NAME_seconds.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Run {
    double seconds;
    double user_seconds;
    long max_rss_kib;
    int status;
    std::map<std::string, double> reported;  // NAME -> VALUE of NAME_seconds=VALUE
};

// NAME_seconds=VALUE fields in what a command printed.
std::map<std::string, double> fields_of(const std::string& output) {
    std::map<std::string, double> fields;
    std::istringstream words(output);
    std::string word;
    while (words >> word) {
        const auto equals = word.find('=');
        if (equals == std::string::npos || equals < 8 || word.compare(equals - 8, 8, "_seconds") != 0) continue;
        fields[word.substr(0, equals - 8)] = std::strtod(word.c_str() + equals + 1, nullptr);
    }
    return fields;
}

Run run(std::vector<char*>& argv, bool reports) {
    int out[2] = {-1, -1};
    if (reports && ::pipe(out) != 0) std::exit(2);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(reports ? out[1] : null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    std::string output;
    if (reports) {
        ::close(out[1]);
        char chunk[4096];
        ssize_t n;
        while ((n = ::read(out[0], chunk, sizeof chunk)) > 0) output.append(chunk, static_cast<std::size_t>(n));
        ::close(out[0]);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double user = static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) * 1e-6;
    Run r{seconds, user, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), {}};
    if (reports) {
        r.reported = fields_of(output);
        r.seconds = 0;
        for (const auto& [name, value] : r.reported) r.seconds += value;
    }
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int usage() {
    std::fprintf(stderr, "usage: bench-pairs PAIRS [--a-status=N] [--b-reports] -- COMMAND_A... -- COMMAND_B...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) return usage();
    const int pairs = std::atoi(argv[1]);
    int a_status = 0;
    bool b_reports = false;
    int i = 2;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strncmp(argv[i], "--a-status=", 11) == 0) {
            a_status = std::atoi(argv[i] + 11);
        } else if (std::strcmp(argv[i], "--b-reports") == 0) {
            b_reports = true;
        } else {
            return usage();
        }
    }
    std::vector<char*> a, b;
    for (++i; i < argc && std::strcmp(argv[i], "--") != 0; ++i) a.push_back(argv[i]);
    for (++i; i < argc; ++i) b.push_back(argv[i]);
    if (pairs < 1 || a.empty() || b.empty()) return usage();
    a.push_back(nullptr);
    b.push_back(nullptr);

    // One run of each first, unmeasured, so that both find the page cache warm.
    run(a, false);
    run(b, b_reports);
    std::vector<double> ta, ua, tb, ratio;
    std::map<std::string, std::vector<double>> reported;
    long rss_a = 0, rss_b = 0;
    for (int p = 0; p < pairs; ++p) {
        const Run ra = run(a, false), rb = run(b, b_reports);
        if (ra.status != a_status || rb.status != 0 || (b_reports && rb.reported.empty())) {
            std::fprintf(stderr, "bench-pairs: exit status %d (expected %d) and %d\n", ra.status, a_status, rb.status);
            return 1;
        }
        ta.push_back(ra.seconds);
        ua.push_back(ra.user_seconds);
        tb.push_back(rb.seconds);
        ratio.push_back(ra.seconds / rb.seconds);
        for (const auto& [name, value] : rb.reported) reported[name].push_back(value);
        rss_a = std::max(rss_a, ra.max_rss_kib);
        rss_b = std::max(rss_b, rb.max_rss_kib);
    }
    std::printf("a_seconds=%.4f a_user_seconds=%.4f a_rss_kib=%ld b_seconds=%.4f b_rss_kib=%ld ratio=%.4f", median(ta),
                median(ua), rss_a, median(tb), rss_b, median(ratio));
    for (const auto& [name, values] : reported) std::printf(" b_%s_seconds=%.4f", name.c_str(), median(values));
    std::printf("\n");
    return 0;
}
