// SPDX-License-Identifier: ISC
// One thread runs the whole process: the binary starts no other, on a large
// file or otherwise, and the library has no way to start one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/process.hpp"
#include "support/signer.hpp"

namespace upverify::test {
namespace {

// Checks for threads from two sides: what the binary does when it runs, and what it and the shared
// library could call. The first test runs the binary under strace on a 64 MiB file, through one
// success and two refusals, and expects an empty trace. The second lists the undefined dynamic
// symbols with nm and looks for the functions that create threads.
constexpr const char* kStrace = "/usr/bin/strace";

// What a command writes to standard output, run through the shell.
std::string output_of(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    // A shell that cannot be started gives the empty text, as does a command that prints nothing;
    // the caller has to tell this from a real answer.
    if (pipe == nullptr) return out;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    ::pclose(pipe);
    return out;
}

TEST(OneThread, TheBinaryMakesNoCloneCallOnALargeFile) {
    if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << kStrace << " is not installed: apt-get install strace";
    UPVERIFY_SKIP_UNDER_EMULATOR("qemu-user runs threads of its own, which strace would see");
    const TempDir dir;
    const TestKeyPair key = TestKeyPair::from_byte(0x33);
    const TestKeyPair other = TestKeyPair::from_byte(0x34);
    const std::string content = pattern(std::size_t{64} << 20, 3);
    const std::string data = dir.write("large.bin", content);
    // Signs the same content each time, so the cases differ only in the signer and in whether the
    // data is prehashed; false gives the legacy form.
    const auto signature_by = [&](const TestKeyPair& signer, bool prehashed, std::string_view name) {
        return dir.write(name, base64(signature_text(
                                   sign_minisign(signer, bytes_of(content), "trusted comment: large", prehashed))));
    };
    const std::string key_argument = base64(key_text(key.key_parts()));
    const std::string trace = dir.path() + "/trace";
    struct Case {
        const char* what;
        std::string signature;
        int exit_status;
        const char* err;
    };
    const Case cases[] = {
        {"valid", signature_by(key, true, "valid.sig"), 0, ""},
        {"another key", signature_by(other, true, "other.sig"), 1, "Error: UnexpectedKeyId\n"},
        {"legacy", signature_by(key, false, "legacy.sig"), 1, "Error: UnexpectedAlgorithm\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The plain binary: a sanitizer's leak check starts a thread of its
        // own at exit.
        const Outcome o = run(Launch{
            .arguments = {"-f", "-qq", "-o", trace, "-e", "trace=clone,clone3,fork,vfork", kPlainBinary, key_argument,
                          data, c.signature},
            .binary = kStrace});
        // strace exits with the status of the program it traced, so this is the binary's own.
        EXPECT_EQ(o.exit_status, c.exit_status);
        // The -o option sends the trace to a file, which leaves standard error to the binary
        // alone.
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "");
        // With -qq strace adds no notes on attaching or exiting, so any text here is a traced
        // call, from the binary or, through -f, from a child.
        EXPECT_EQ(read_whole(trace), "");
    }
}

TEST(OneThread, NeitherTheBinaryNorTheLibraryCanStartAThread) {
    for (const char* file : {kPlainBinary, UPVERIFY_SHARED_LIBRARY}) {
        SCOPED_TRACE(file);
        const std::string undefined = output_of(std::string(UPVERIFY_NM) + " -D --undefined-only " + file);
        // If nm failed, the text would be empty and both searches below would find nothing and
        // pass.
        ASSERT_NE(undefined.find(" U "), std::string::npos) << "nm gave no symbols";
        // A substring search, so a name with a symbol version after it is found as well.
        EXPECT_EQ(undefined.find("pthread_create"), std::string::npos);
        EXPECT_EQ(undefined.find("thrd_create"), std::string::npos);
    }
}

}  // namespace
}  // namespace upverify::test
