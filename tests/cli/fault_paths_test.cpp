// SPDX-License-Identifier: ISC
// The binary on the paths where the system gets in the way: standard error
// closed or gone, data files that are no regular file of a known size, files
// that change while they are read, access refused, too little address space,
// and calls interrupted by signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/process.hpp"
#include "support/signer.hpp"
#include "support/utf8_fault.hpp"

namespace upverify::test {
namespace {

constexpr const char* kComment = "trusted comment: timestamp:1767052800\tfile:update.bin";
constexpr const char* kOutOfMemory = "Error: Simple { kind: OutOfMemory }\n";

// A signature file of a mebibyte of decoded bytes that are not UTF-8, and the
// failure line that lists every one of them.
struct LongFault {
    std::string signature_file;
    std::string line;
};

LongFault megabyte_not_utf8() {
    // A lead byte that the input ends inside.
    const std::string bytes = ascii_then(std::size_t{1} << 20, 89, "\xf0");
    return {base64(bytes), utf8_fault_line(bytes, bytes.size() - 1, std::nullopt)};
}

void expect_valid(const Outcome& o) {
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.exit_status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "");
}

void expect_failure(const Outcome& o, const std::string& line) {
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.exit_status, 1);
    EXPECT_EQ(o.err, line);
    EXPECT_EQ(o.out, "");
}

class FaultPaths : public ::testing::Test {
protected:
    TempDir dir;
    const TestKeyPair key = TestKeyPair::from_byte(0x5a);
    const std::string key_argument = base64(key_text(key.key_parts()));
    const std::string content = "update payload\n";
    const std::string data = dir.write("update.bin", content);
    const std::string signature = signature_for(content, "update.bin.sig");
    const std::string report = dir.path() + "/shim-report";

    std::string signature_for(std::string_view signed_content, std::string_view name) const {
        return dir.write(name, base64(signature_text(sign_minisign(key, bytes_of(signed_content), kComment))) + "\n");
    }

    // The plain binary with the fault shim preloaded and `settings` in force.
    Launch with_shim(std::vector<std::string> arguments, std::vector<std::string> settings) const {
        settings.push_back(std::string("LD_PRELOAD=") + kFaultShim);
        settings.push_back("UPVERIFY_SHIM_REPORT=" + report);
        return Launch{.arguments = std::move(arguments), .binary = kPlainBinary, .environment = std::move(settings)};
    }

    // What the shim injected in the last run: "open", "read", "write" (the
    // interruptions of each), "partial" (writes cut short), "changed", and
    // what it saw: "standard" (files opened on descriptors 0 to 2) and
    // "allocations" (how many the run asked for). The
    // report is taken away, so that the next run must make its own.
    std::map<std::string, long> injected() const {
        std::istringstream in(read_whole(report));
        std::filesystem::remove(report);
        std::map<std::string, long> counts;
        std::string name;
        long count;
        while (in >> name >> count) counts[name] = count;
        EXPECT_EQ(counts.size(), 7u) << "the shim was not in force";
        return counts;
    }
};

// ---- Standard error -------------------------------------------------------

TEST_F(FaultPaths, AStandardErrorThatTakesNothingChangesOnlyTheLine) {
    // With descriptor 2 closed the line is lost, and reaches neither file.
    // With the reader gone, a long line stops at the first write.
    const LongFault fault = megabyte_not_utf8();
    const std::string long_fault = dir.write("fault.sig", fault.signature_file);
    const std::string other = dir.write("other.bin", "another payload\n");
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int exit_status;
    };
    const Case cases[] = {
        {"valid", {key_argument, data, signature}, 0},
        {"both files read, then the signature fails", {key_argument, other, signature}, 1},
        {"a line of megabytes", {key_argument, data, long_fault}, 1},
    };
    for (const StandardError standard_error : {StandardError::Closed, StandardError::ReaderGone}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (standard_error == StandardError::Closed ? ", closed" : ", reader gone"));
            const std::string data_before = read_whole(c.arguments[1]);
            const std::string signature_before = read_whole(c.arguments[2]);
            const Outcome o = run(Launch{.arguments = c.arguments, .standard_error = standard_error});
            EXPECT_EQ(o.signal, 0);
            EXPECT_EQ(o.exit_status, c.exit_status);
            EXPECT_EQ(o.out, "");
            EXPECT_EQ(read_whole(c.arguments[1]), data_before);
            EXPECT_EQ(read_whole(c.arguments[2]), signature_before);
        }
    }
}

TEST_F(FaultPaths, ClosedStandardDescriptorsNeverHoldTheFiles) {
    // With descriptors 0, 1 and 2 all closed at start, the two files must not
    // be opened on them: the shim counts the files opened there, and both
    // files stay as they were whatever the outcome.
    const std::string other = dir.write("other.bin", "another payload\n");
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{key_argument, data, signature}, 0},
        {{key_argument, other, signature}, 1},
        {{key_argument, data, dir.path() + "/missing.sig"}, 1},
    };
    for (const auto& [arguments, exit_status] : cases) {
        SCOPED_TRACE(arguments[1] + " " + arguments[2]);
        const std::string data_before = read_whole(arguments[1]);
        const std::string signature_before = read_whole(signature);
        Launch launch = with_shim(arguments, {});
        launch.standard_error = StandardError::Closed;
        launch.close_input_and_output = true;
        const Outcome o = run(launch);
        EXPECT_EQ(o.signal, 0);
        EXPECT_EQ(o.exit_status, exit_status);
        EXPECT_EQ(injected().at("standard"), 0);
        EXPECT_EQ(read_whole(arguments[1]), data_before);
        EXPECT_EQ(read_whole(signature), signature_before);
    }
}

TEST_F(FaultPaths, AStandardErrorFileAtTheSizeLimitCutsTheLineNotTheStatus) {
    // Standard error is a regular file that may grow to `limit` bytes: the
    // write beyond it fails (and would raise SIGXFSZ), the line is cut there
    // and the exit status is 1 all the same. A valid run writes nothing and
    // is not disturbed.
    const std::string line = "Error: \"missing public key\"\n";
    const std::string error_file = dir.path() + "/stderr.txt";
    for (const rlim_t limit : {rlim_t{0}, rlim_t{10}}) {
        SCOPED_TRACE(limit);
        const Outcome o = run(Launch{.standard_error = StandardError::File, .file_size = limit, .error_file = error_file});
        EXPECT_EQ(o.signal, 0);
        EXPECT_EQ(o.exit_status, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(read_whole(error_file), line.substr(0, limit));
    }
    const Outcome valid = run(Launch{.arguments = {key_argument, data, signature},
                                     .standard_error = StandardError::File,
                                     .file_size = rlim_t{0},
                                     .error_file = error_file});
    expect_valid(valid);
    EXPECT_EQ(read_whole(error_file), "");
}

TEST_F(FaultPaths, ALongLineIsWrittenWholeThroughPartialAndInterruptedWrites) {
    // Every write takes at most 4093 bytes and is interrupted once before it
    // goes through: the line of megabytes arrives whole and once.
    const LongFault fault = megabyte_not_utf8();
    const Outcome o = run(with_shim({key_argument, data, dir.write("fault.sig", fault.signature_file)},
                                    {"UPVERIFY_SHIM_WRITE_MAX=4093", "UPVERIFY_SHIM_EINTR_WRITE=1"}));
    expect_failure(o, fault.line);
    const auto counts = injected();
    EXPECT_GT(counts.at("partial"), 100);
    EXPECT_GT(counts.at("write"), 100);
}

// ---- Data files that are no regular file of a known size -----------------

TEST_F(FaultPaths, DataWithoutAKnownSizeIsReadToItsEnd) {
    // /dev/null and a /proc file both say size 0; the one is empty, the other
    // is not. Each verifies against a signature of what it holds.
    const std::string proc_file = "/proc/sys/kernel/ostype";
    struct stat st{};
    ASSERT_EQ(::stat(proc_file.c_str(), &st), 0);
    ASSERT_EQ(st.st_size, 0);
    const std::string proc_content = read_whole(proc_file);
    ASSERT_FALSE(proc_content.empty());

    expect_valid(run_upverify({key_argument, "/dev/null", signature_for("", "empty.sig")}));
    expect_valid(run_upverify({key_argument, proc_file, signature_for(proc_content, "proc.sig")}));
    expect_failure(run_upverify({key_argument, "/dev/null", signature}), "Error: InvalidSignature\n");
}

// Runs `launch` while a thread writes `fed` into the FIFO `fifo`. The
// writer's open waits for a reader: if the binary never opens the FIFO, it is
// opened here once the binary has ended, so that the writer never waits for
// ever. `fed` fits the pipe's buffer, so once open the writer never blocks.
Outcome run_feeding_fifo(const Launch& launch, const std::string& fifo, const std::string& fed) {
    std::thread writer([&] {
        // A reader that left early must not end the test by SIGPIPE.
        sigset_t broken_pipe;
        sigemptyset(&broken_pipe);
        sigaddset(&broken_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &broken_pipe, nullptr);
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        std::string_view rest(fed);
        while (!rest.empty()) {
            const ssize_t n = ::write(fd, rest.data(), rest.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        ::close(fd);
    });
    const Outcome o = run(launch);
    const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    if (release >= 0) ::close(release);
    return o;
}

TEST_F(FaultPaths, AFifoIsReadUntilItsWriterCloses) {
    // As from a process substitution: the content arrives through a pipe,
    // with no size, and ends when the writer closes its end.
    const std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string fed = pattern(50000, 7);
    expect_valid(run_feeding_fifo(Launch{.arguments = {key_argument, fifo, signature_for(fed, "fifo.sig")}}, fifo, fed));
    expect_failure(run_feeding_fifo(Launch{.arguments = {key_argument, fifo, signature}}, fifo, fed),
                   "Error: InvalidSignature\n");
    // A writer that closes at once gives an empty file.
    expect_valid(run_feeding_fifo(Launch{.arguments = {key_argument, fifo, signature_for("", "empty.sig")}}, fifo, ""));
}

TEST_F(FaultPaths, AFileThatChangesWhileItIsReadIsTakenAsTheReadsFindIt) {
    // The shim rewrites the data file right after the binary asked its size:
    // the reads find more or less than that size announced, and the
    // signature of what they find verifies.
    struct Case {
        const char* what;
        std::size_t before;
        std::size_t after;
    };
    const Case cases[] = {
        {"grows past its reserve, from the heap into a mapping", 100, (std::size_t{3} << 20) + 5},
        {"grows by one byte past a full buffer", 65536, 65537},
        {"grows as a mapping", std::size_t{3} << 20, (std::size_t{7} << 20) + 1},
        {"shrinks", std::size_t{3} << 20, 1000},
        {"becomes empty", 4096, 0},
        // Large enough to be hashed beside the reading: growing stops that
        // and the digest is made afterwards; shrinking leaves a digest of
        // what was read.
        {"grows while hashed beside the reading", std::size_t{16} << 20, (std::size_t{21} << 20) + 1},
        {"shrinks while hashed beside the reading", std::size_t{24} << 20, (std::size_t{9} << 20) + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string changing = dir.write("changing.bin", pattern(c.before, 1));
        const std::string after = pattern(c.after, 2);
        const Outcome o = run(with_shim({key_argument, changing, signature_for(after, "changing.sig")},
                                        {"UPVERIFY_SHIM_CHANGE_PATH=" + changing,
                                         "UPVERIFY_SHIM_CHANGE_TO=" + dir.write("after.bin", after)}));
        expect_valid(o);
        EXPECT_EQ(injected().at("changed"), 1);
    }
}

// ---- Paths the system refuses ---------------------------------------------

TEST_F(FaultPaths, PathsTheSystemCannotResolveGiveItsError) {
    // Too long as a whole (it would name the data file), too long in one
    // name, and a symbolic link that leads to itself.
    std::string long_path = dir.path();
    while (long_path.size() <= 4096) long_path += "/.";
    const std::string loop = dir.path() + "/loop";
    ASSERT_EQ(::symlink("loop", loop.c_str()), 0);
    const std::string too_long = R"(Error: Os { code: 36, kind: InvalidFilename, message: "File name too long" })"
                                 "\n";
    expect_failure(run_upverify({key_argument, long_path + "/update.bin", signature}), too_long);
    expect_failure(run_upverify({key_argument, dir.path() + "/" + std::string(256, 'n'), signature}), too_long);
    expect_failure(run_upverify({key_argument, loop, signature}),
                   R"(Error: Os { code: 40, kind: FilesystemLoop, message: "Too many levels of symbolic links" })"
                   "\n");
}

// ---- Access refused -------------------------------------------------------

TEST_F(FaultPaths, AFileTheUserMayNotReadIsPermissionDenied) {
    // As root, the binary runs as an unprivileged user, whom the files'
    // modes bind; as anyone else, as that user.
    std::optional<User> user;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || nobody->pw_uid == 0) GTEST_SKIP() << "no unprivileged user to run the binary as";
        user = User{nobody->pw_uid, nobody->pw_gid};
    }
    // The directory is traversable and the binary is copied into it, so that
    // only the files' own modes decide.
    namespace fs = std::filesystem;
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const std::string binary = dir.path() + "/upverify";
    fs::copy_file(UPVERIFY_BINARY, binary);
    // (An emulator reads the binary to run it: then it must be readable.)
    const fs::perms readable = emulator().empty() ? fs::perms::none : fs::perms::group_read | fs::perms::others_read;
    fs::permissions(binary, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec | readable);
    const std::string unreadable_data = dir.write("unreadable.bin", content);
    const std::string unreadable_signature = dir.write("unreadable.sig", read_whole(signature));
    for (const std::string& path : {unreadable_data, unreadable_signature}) {
        fs::permissions(path, fs::perms::none);
    }
    const auto as_user = [&](std::vector<std::string> arguments) {
        return run(Launch{.arguments = std::move(arguments), .binary = binary.c_str(), .as_user = user});
    };
    const std::string denied = "Error: Os { code: 13, kind: PermissionDenied, message: \"Permission denied\" }\n";
    if (user && as_user({}).exit_status == kNotStarted) GTEST_SKIP() << "the ids of nobody cannot be taken here";

    expect_valid(as_user({key_argument, data, signature}));
    expect_failure(as_user({key_argument, unreadable_data, signature}), denied);
    expect_failure(as_user({key_argument, data, unreadable_signature}), denied);
}

// ---- Too little address space ---------------------------------------------

TEST_F(FaultPaths, AnAddressSpaceTooSmallForAFileIsOutOfMemory) {
    UPVERIFY_SKIP_UNDER_EMULATOR("qemu-user does not apply RLIMIT_AS to its guest");
    // 64 MiB of address space is ample for a run (a few MiB) but holds no
    // buffer for a file of a GiB, whether its size is known or only found
    // by reading (/dev/zero never ends). The run ends with the out-of-memory
    // failure, not by a signal.
    constexpr rlim_t kAddressSpace = rlim_t{64} << 20;
    const std::string huge_data = dir.write("huge.bin", "");
    std::filesystem::resize_file(huge_data, std::uintmax_t{1} << 30);
    const std::string huge_signature = dir.write("huge.sig", "");
    std::filesystem::resize_file(huge_signature, std::uintmax_t{1} << 30);
    const auto limited = [&](std::vector<std::string> arguments) {
        return run(Launch{.arguments = std::move(arguments), .binary = kPlainBinary, .address_space = kAddressSpace});
    };

    expect_valid(limited({key_argument, data, signature}));
    expect_failure(limited({key_argument, huge_data, signature}), kOutOfMemory);
    expect_failure(limited({key_argument, "/dev/zero", signature}), kOutOfMemory);
    expect_failure(limited({key_argument, data, huge_signature}), kOutOfMemory);
}

// Wherever memory runs out, however early, the run ends with status 1 and
// its line (the out-of-memory one once memory has run out), or passes when it
// needed nothing it could not have; never by a signal.
class MemoryRunningOut : public FaultPaths {
protected:
    const std::string tampered = dir.write("tampered.bin", "update payload!\n");
    const std::vector<std::string> valid = {key_argument, data, signature};
    const std::vector<std::string> refused = {key_argument, tampered, signature};

    static void ended_well(const Outcome& o, const std::string& line, const std::string& when) {
        EXPECT_EQ(o.signal, 0) << when;
        EXPECT_EQ(o.out, "") << when;
        if (o.exit_status == 0 && line.empty()) {
            EXPECT_EQ(o.err, "") << when;
        } else {
            EXPECT_EQ(o.exit_status, 1) << when;
            EXPECT_TRUE(o.err == line || o.err == kOutOfMemory) << when << ": " << o.err;
        }
    }
};

TEST_F(MemoryRunningOut, AnAllocatorThatFailsFromAnyAllocationOnEndsTheRunWithItsLine) {
    // Allocation N and every later one fail, for every N the run reaches.
    expect_valid(run(with_shim(valid, {})));
    const long allocations = injected().at("allocations");
    ASSERT_GT(allocations, 0);
    for (long n = 0; n <= allocations; ++n) {
        const std::string setting = "UPVERIFY_SHIM_FAIL_ALLOCATION=" + std::to_string(n);
        ended_well(run(with_shim(valid, {setting})), "", setting);
        injected();
        ended_well(run(with_shim(refused, {setting})), "Error: InvalidSignature\n", setting);
        injected();
    }
}

TEST_F(MemoryRunningOut, TooLittleAddressSpaceEndsTheRunWithItsLine) {
    UPVERIFY_SKIP_UNDER_EMULATOR("qemu-user does not apply RLIMIT_AS to its guest");
    // Address space from the least in which the loader starts the binary
    // (below it, the loader fails with status 127 before any code of the
    // command runs) up to 16 MiB. The search starts from 1.5 MiB, where the
    // loader fails: with much less (about 1 MiB for a binary of some 700 KB)
    // the process ends by a signal before the loader can say so.
    const auto limited = [](const std::vector<std::string>& arguments, rlim_t limit) {
        return run(Launch{.arguments = arguments, .binary = kPlainBinary, .address_space = limit});
    };
    constexpr rlim_t kPage = 4096;
    rlim_t loader_fails = rlim_t{3} << 19, starts = rlim_t{16} << 20;
    ASSERT_EQ(limited({}, loader_fails).exit_status, kNotStarted);
    ASSERT_EQ(limited({}, starts).exit_status, 1);
    while (starts - loader_fails > kPage) {
        const rlim_t middle = (loader_fails + starts) / 2 / kPage * kPage;
        (limited({}, middle).exit_status == kNotStarted ? loader_fails : starts) = middle;
    }
    std::vector<rlim_t> limits;
    for (rlim_t limit = starts; limit < starts + (rlim_t{256} << 10); limit += 2 * kPage) limits.push_back(limit);
    for (const int mib : {4, 8, 16}) limits.push_back(rlim_t(mib) << 20);
    for (const rlim_t limit : limits) {
        const std::string when = "address space " + std::to_string(limit);
        ended_well(limited(valid, limit), "", when);
        ended_well(limited(refused, limit), "Error: InvalidSignature\n", when);
        ended_well(limited({}, limit), "Error: \"missing public key\"\n", when);
    }
}

// ---- Interrupted calls ----------------------------------------------------

TEST_F(FaultPaths, InterruptedCallsAreRepeated) {
    // Every open, read and write fails three times with EINTR before it goes
    // through: the outcome is the one of an undisturbed run.
    const std::vector<std::string> interrupted = {"UPVERIFY_SHIM_EINTR_OPEN=3", "UPVERIFY_SHIM_EINTR_READ=3",
                                                  "UPVERIFY_SHIM_EINTR_WRITE=3"};

    expect_valid(run(with_shim({key_argument, data, signature}, interrupted)));
    auto counts = injected();
    EXPECT_EQ(counts.at("open"), 2 * 3);  // each file opened once
    EXPECT_GE(counts.at("read"), 2 * 3);
    EXPECT_EQ(counts.at("write"), 0);     // a valid run writes nothing

    // An interrupted open of a missing file still finds that it is missing.
    expect_failure(run(with_shim({key_argument, dir.path() + "/missing.bin", signature}, interrupted)),
                   "Error: Os { code: 2, kind: NotFound, message: \"No such file or directory\" }\n");
    counts = injected();
    EXPECT_EQ(counts.at("open"), 2 * 3);
    EXPECT_GE(counts.at("write"), 3);
}

}  // namespace
}  // namespace upverify::test
