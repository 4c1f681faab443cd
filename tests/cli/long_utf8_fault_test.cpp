// SPDX-License-Identifier: ISC
// A UTF-8 fault in decoded bytes too many for tests/vectors/cli.json, through
// the binary: the failure line lists every byte, wherever the bytes came from.
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/minisign.hpp"
#include "support/process.hpp"
#include "support/utf8_fault.hpp"

namespace upverify::test {
namespace {

TEST(LongUtf8Fault, EveryByteIsListed) {
    TempDir dir;
    const std::string key_argument = base64(key_text(KeyParts{}));
    const std::string data = dir.write("update.bin", "the update");
    struct Case {
        const char* what;
        bool in_key;  // else in the signature file
        std::string bytes;
        std::size_t valid_up_to;
        std::optional<unsigned> error_len;
    };
    const Case cases[] = {
        // 90 000 decoded bytes: close to the largest single argument the
        // system passes. The files do not exist: the key argument's faults
        // come before they are opened.
        {"a key text that ends inside a sequence", true, ascii_then(90000, 128, "\xe2"), 89999, std::nullopt},
        {"a signature text with a lead byte before an ASCII one", false, ascii_then(std::size_t{1} << 20, 97, "\xc3("),
         (std::size_t{1} << 20) - 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string encoded = base64(c.bytes);
        const std::vector<std::string> arguments =
            c.in_key ? std::vector<std::string>{encoded, "/no/such/file", "/no/such/signature"}
                     : std::vector<std::string>{key_argument, data, dir.write("update.bin.sig", encoded)};
        if (!can_pass(arguments)) {
            // Windows' command line holds at most 32767 code units.
            std::cout << "skipped here: an argument of " << encoded.size() << " bytes\n";
            continue;
        }
        const Outcome o = run_upverify(arguments);
        EXPECT_EQ(o.exit_status, 1);
        EXPECT_EQ(o.err, utf8_fault_line(c.bytes, c.valid_up_to, c.error_len));
        EXPECT_EQ(o.out, "");
    }
}

}  // namespace
}  // namespace upverify::test
