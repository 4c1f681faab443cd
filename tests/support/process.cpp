// SPDX-License-Identifier: ISC
#include "support/process.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace upverify::test {

namespace {

// Starts a program by fork and exec, gathers its output and reports how it ended. The run
// functions hand a Launch to run_process, which opens the pipes, builds the argument and
// environment arrays, forks, drains the pipes and only then waits for the child. A failed system
// call in the parent throws through `must`, while a failed limit, user change or exec in the child
// ends it with kNotStarted. The words of emulator(), if there are any, go in front of the program,
// here and in shell_command.
void must(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// Reads both pipes to their ends, whichever the child fills first.
void drain(int out_fd, int err_fd, Outcome& outcome) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int open_count = err_fd >= 0 ? 2 : 1;
    // poll skips an entry with a negative descriptor and sets its revents to 0; a finished pipe
    // drops out the same way below.
    if (err_fd < 0) fds[1].fd = -1;
    char chunk[65536];
    while (open_count > 0) {
        if (::poll(fds, 2, -1) < 0) {
            must(errno == EINTR, "poll");
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not POLLIN alone: once the writer is gone poll may report
            // just POLLHUP, and the read of 0 bytes then closes the pipe.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                sinks[i]->append(chunk, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

Outcome run_process(const Launch& launch, bool with_program_name) {
    const StandardError standard_error = launch.standard_error;
    int out_pipe[2];
    int err_pipe[2] = {-1, -1};
    // O_CLOEXEC keeps these descriptors out of the started program; the copies dup2 makes lack the
    // flag and stay open.
    must(::pipe2(out_pipe, O_CLOEXEC) == 0, "pipe");
    if (standard_error == StandardError::Captured || standard_error == StandardError::ReaderGone) {
        must(::pipe2(err_pipe, O_CLOEXEC) == 0, "pipe");
    }
    if (standard_error == StandardError::File) {
        err_pipe[1] = ::open(launch.error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        must(err_pipe[1] >= 0, "open the standard error file");
    }
    if (standard_error == StandardError::ReaderGone) {
        // Nobody can ever read this pipe: a write to it fails with EPIPE.
        ::close(err_pipe[0]);
        err_pipe[0] = -1;
    }

    // The command line, and the environment, of the program or of the
    // emulator that runs it.
    std::vector<std::string> words;
    std::vector<std::string> environment;
    if (emulator().empty()) {
        if (with_program_name) words.push_back(launch.binary);
        environment = launch.environment;
    } else {
        if (!with_program_name) throw std::runtime_error("an empty command line cannot pass through the emulator");
        words = emulator();
        // A setting A=1 becomes the two words -E and A=1 ahead of the binary, while `environment`
        // stays empty.
        for (const std::string& setting : launch.environment) {
            words.push_back("-E");
            words.push_back(setting);
        }
        words.push_back(launch.binary);
    }
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    // Not taken from argv, which has no program name when `with_program_name` is false.
    const std::string executable = emulator().empty() ? std::string(launch.binary) : emulator().front();
    std::vector<char*> argv;
    // argv and envp point into the strings of `words` and `environment`, so neither vector may
    // change before the exec.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    must(pid >= 0, "fork");
    // The child leaves by exec or _exit alone: a plain exit would run the test program's exit
    // handlers and could write its buffered output twice.
    if (pid == 0) {
        // Dispositions that the binary must set itself, not inherit.
        std::signal(SIGPIPE, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL);
        if (launch.close_input_and_output) {
            ::close(STDIN_FILENO);
            ::close(STDOUT_FILENO);
        } else {
            ::dup2(out_pipe[1], STDOUT_FILENO);
        }
        if (standard_error == StandardError::Closed) {
            ::close(STDERR_FILENO);
        } else {
            ::dup2(err_pipe[1], STDERR_FILENO);
        }
        if (launch.address_space) {
            const rlimit limit{static_cast<rlim_t>(*launch.address_space), static_cast<rlim_t>(*launch.address_space)};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(kNotStarted);
        }
        if (launch.file_size) {
            const rlimit limit{static_cast<rlim_t>(*launch.file_size), static_cast<rlim_t>(*launch.file_size)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(kNotStarted);
        }
        if (launch.as_user) {
            const User u = *launch.as_user;
            // Groups, then gid, then uid: giving up root's uid first would take away the right to
            // change the others. Real, effective and saved ids are all set, so none is left to
            // switch back to.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(u.gid, u.gid, u.gid) != 0 ||
                ::setresuid(u.uid, u.uid, u.uid) != 0) {
                ::_exit(kNotStarted);
            }
        }
        // execvpe searches the PATH of this process, not that of `envp`, which has no entries
        // under the emulator.
        if (emulator().empty()) {
            ::execve(executable.c_str(), argv.data(), envp.data());
        } else {
            ::execvpe(executable.c_str(), argv.data(), envp.data());  // found on the PATH, as CMake finds it
        }
        ::_exit(kNotStarted);
    }

    ::close(out_pipe[1]);
    // With a write end still open here, the reads in drain would never see the end of the pipe.
    if (err_pipe[1] >= 0) ::close(err_pipe[1]);
    Outcome outcome;
    // Draining comes before waitpid, since a child blocked on a full pipe would never exit.
    drain(out_pipe[0], standard_error == StandardError::Captured ? err_pipe[0] : -1, outcome);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) must(errno == EINTR, "waitpid");
    if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

}  // namespace

const std::vector<std::string>& emulator() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> parts;
        std::string_view rest = UPVERIFY_EMULATOR;  // its words joined by '|'
        while (!rest.empty()) {
            // "a|b" gives a and b; when no bar is left, substr takes the whole rest and the loop
            // ends.
            const std::size_t bar = rest.find('|');
            parts.emplace_back(rest.substr(0, bar));
            rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        }
        return parts;
    }();
    return words;
}

std::string shell_command(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> words = emulator();
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::string command;
    for (const std::string& word : words) {
        if (!command.empty()) command += ' ';
        command += '\'';
        // The word it's becomes 'it'\''s': the quoting closes, an escaped quote follows, and the
        // quoting opens again.
        for (const char c : word) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += '\'';
    }
    return command;
}

const char* upverify_binary() {
    const char* chosen = std::getenv("UPVERIFY_TEST_BINARY");
    return chosen != nullptr && *chosen != '\0' ? chosen : UPVERIFY_BINARY;
}

Outcome run_upverify(const std::vector<std::string>& arguments, StandardError standard_error,
                     bool with_program_name) {
    return run_process(Launch{.arguments = arguments, .standard_error = standard_error}, with_program_name);
}

Outcome run(const Launch& launch) { return run_process(launch, true); }

bool can_pass(const std::vector<std::string>&) { return true; }

}  // namespace upverify::test
